// The background appliers on small objects built here: the equipped background and its
// layer, the fixed gameplay picture, the scroll reset and the spinning decoration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "progress/background_appliers.hpp"
#include "support/frames.hpp"

namespace qm {
namespace {

// Each test builds its components inside a build scope, changes a stored value or the state of a
// view, runs frames and then reads the picture, layer, position or rotation that results. Sprites
// are told apart by name alone, "bg0" for index 0 and so on, so an expected name states which
// index was chosen. One engine and one store serve a whole test, so a loop that creates an object
// per pass destroys it and runs a frame before the next pass.
std::vector<Sprite> pictures(int n) {
    std::vector<Sprite> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)].name = "bg" + std::to_string(i);
    return out;
}

class Appliers : public ::testing::Test {
protected:
    void frames(int n) { test::frames(engine, n); }
    // Fields are set on the returned object after the build scope has closed, so they must be set
    // before the first frame is run. Tests that need their fields in place earlier use buildScope
    // directly.
    template <class T>
    T& make(const char* name) {
        T* made = nullptr;
        engine.buildScope([&] { made = &engine.create(name).add<T>(); });
        return *made;
    }
    Engine engine;
};

TEST_F(Appliers, BgmenuDrawsTheEquippedBackgroundEachFrameWithTheLayerOverAllButTheFirst) {
    bgmenu* menu = nullptr;
    engine.buildScope([&] {
        SceneObject& o = engine.create("Background");
        menu = &o.add<bgmenu>();
        menu->gameplaybg = pictures(8);
        menu->background = &o.add<Image>();
        menu->layer = &o.createChild("Layer");
    });
    // Eight pictures give the valid indices 0 to 7. Both 12 and -1 fall back to "bg0", and the
    // layer is then off just as it is for a stored 0.
    struct Case {
        int stored;
        const char* picture;
        bool layer;
    } cases[] = {
        {0, "bg0", false}, {5, "bg5", true}, {7, "bg7", true}, {12, "bg0", false}, {-1, "bg0", false}};
    for (const Case& c : cases) {
        engine.store().setInt("backgroundvalue", c.stored);
        frames(1);
        EXPECT_EQ(menu->background->sprite.name, c.picture) << c.stored;
        EXPECT_EQ(menu->layer->activeSelf(), c.layer) << c.stored;
        EXPECT_EQ(engine.store().getInt("backgroundvalue"), c.stored) << "never rewritten";
    }
}

TEST_F(Appliers, BgChangerShowsTheThirdPictureOnAFreshInstallAndTheFirstForAnIndexPastItsList) {
    // -100 means that nothing is stored. It has to come first, because the later passes leave
    // gameplaybgvalue in the shared store.
    for (int stored : {-100, 2, 9}) {
        if (stored != -100) engine.store().setInt("gameplaybgvalue", stored);
        bgChanger* changer = nullptr;
        SpriteRenderer* renderer = nullptr;
        engine.buildScope([&] {
            SceneObject& o = engine.create("Board");
            renderer = &o.add<SpriteRenderer>();
            changer = &o.add<bgChanger>();
            changer->bg1 = pictures(3);
        });
        frames(1);
        EXPECT_EQ(renderer->sprite.name, stored == 9 ? "bg0" : "bg2") << stored;
        // bgvalue keeps the stored 9 even though the picture falls back to "bg0".
        EXPECT_EQ(changer->bgvalue, stored == -100 ? 2 : stored);
        changer->sceneObject().destroy();
        frames(1);
    }
}

TEST_F(Appliers, AScrollViewShownAgainIsBackAtTheTop) {
    ScrollView* view = nullptr;
    engine.buildScope([&] {
        SceneObject& o = engine.create("List");
        view = &o.add<ScrollView>();
        view->contentHeight = 4000;
        o.add<setscrollreacttoabove>();
    });
    frames(1);
    view->normalizedPosition = 0.5f;
    frames(1);
    view->sceneObject().setActive(false);
    frames(1);
    EXPECT_EQ(view->normalizedPosition, 0.5f) << "hiding leaves it where it was";
    view->sceneObject().setActive(true);
    // Read with no frame in between, so the reset has to happen during the activation itself.
    EXPECT_EQ(view->normalizedPosition, 1.0f);

    // Hidden while it glides or is on its way somewhere, it stays at the top once shown.
    for (bool glide : {true, false}) {
        SCOPED_TRACE(glide ? "gliding" : "sent");
        view->normalizedPosition = 0.5f;
        if (glide)
            view->fling(3000);
        else
            view->scrollTo(0, 1);
        frames(3);
        // If the view were already at rest, the check after showing it again would pass without
        // testing the glide.
        ASSERT_TRUE(view->moving());
        view->sceneObject().setActive(false);
        frames(1);
        view->sceneObject().setActive(true);
        // Thirty frames give any leftover movement time to carry the view away from the top.
        frames(30);
        EXPECT_EQ(view->normalizedPosition, 1.0f);
    }
}

TEST_F(Appliers, RotatescriptTurnsBySpeedDegreesEachFrameWhateverTheFrameTime) {
    for (float speed : {0.0f, 2.0f, -3.0f}) {
        rotatescript& spin = make<rotatescript>("Spinner");
        spin.speed = speed;
        frames(10);
        engine.tick(0.5);  // a long frame turns no further than a short one
        // Ten frames and the one long tick make 11 turns: speed 2 ends at 22 degrees and speed -3
        // at -33.
        EXPECT_FLOAT_EQ(spin.sceneObject().localRotation(), 11 * speed) << speed;
        spin.sceneObject().destroy();
        frames(1);
    }
}

}  // namespace
}  // namespace qm
