// The finishing touches as a player meets them on the real scenes: the help buttons dimmed as
// themselves while they cannot be pressed, the reward bar's needle pointing at the band it pays
// without crossing a label, a "Collect 50" button that stands out on its card, and the splash's
// bottles in the game's glass, held back until their pictures are there.
#include <algorithm>
#include <cmath>

#include "platform/later_files.hpp"
#include "puzzle/bottle_skins.hpp"
#include "scene_fixture.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/scene_kit.hpp"
#include "screens/contrast_probe.hpp"
#include "screens/level_complete_reward.hpp"
#include "screens/ui_manager.hpp"

namespace qm::testing {
namespace {

// The hue in degrees (0 to 360) of an opaque colour.
float hue(Color c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
    if (d <= 0) return 0;
    float h = hi == c.r   ? std::fmod((c.g - c.b) / d, 6.0f)
              : hi == c.g ? (c.b - c.r) / d + 2
                          : (c.r - c.g) / d + 4;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class GameplayLooks : public SceneTest {
protected:
    void SetUp() override {
        prepare = [](Store& s) {
            s.setInt("levelvalue1", 12);
            s.setInt("unlock", 12);
        };
        open("gameplay");
    }
};

TEST_F(GameplayLooks, AHelpButtonThatCannotBePressedIsItselfDimmedNotASeeThroughDisc) {
    for (const char* name : {"Hint", "AddTube"}) {
        SCOPED_TRACE(name);
        const std::string at = std::string("Canvas/Controls/") + name;
        ASSERT_TRUE(shown(at));
        Button& button = part<Button>(at);
        const Image& face = part<Image>(at + "/Face");
        const Image& icon = part<Image>(at + "/Face/Icon");
        const Image& count = part<Image>(at + "/Count");
        // The image the renderer greys out with the button is the clear one that takes presses.
        EXPECT_EQ(part<Image>(at).color.a, 0);
        EXPECT_EQ(face.color, kit::kOrange);
        EXPECT_EQ(icon.color.a, 1);

        button.interactable = false;
        frames(1);
        EXPECT_EQ(face.color.a, 1) << "opaque: nothing shows through";
        EXPECT_NE(face.color, kit::kOrange);
        EXPECT_LT(std::fabs(hue(face.color) - hue(kit::kOrange)), 15) << "still the orange control";
        EXPECT_LT(relativeLuminance(face.color), relativeLuminance(kit::kOrange));
        EXPECT_LT(icon.color.a, 1) << "its icon dims with it";
        EXPECT_LT(count.color.a, 1) << "and its badge";

        button.interactable = true;
        frames(1);
        EXPECT_EQ(face.color, kit::kOrange);
        EXPECT_EQ(icon.color.a, 1);
        EXPECT_EQ(count.color.a, 1);
    }
    // Spending a hint makes the button wait for the next pour: it shows dimmed at once.
    ASSERT_TRUE(press("Canvas/Controls/Hint"));
    EXPECT_FALSE(part<Button>("Canvas/Controls/Hint").interactable);
    EXPECT_NE(part<Image>("Canvas/Controls/Hint/Face").color, kit::kOrange);
}

TEST_F(GameplayLooks, TheRewardBarsNeedlePointsAtTheBandItPaysAndCrossesNoLabel) {
    UIManager_qm::instance->LevelCompelete();
    frames(1);
    const std::string bar = "Canvas/LevelComplete/Card/RewardPanel/Bar/";
    Slider& slider = part<Slider>(bar + "Slider");
    part<Animation>(bar + "Slider").setEnabled(false);  // the sweep, held to set the value by hand
    const char* bands[] = {"x2", "x3", "x5", "x3#2", "x2#2"};
    for (int step = 0; step <= 40; ++step) {
        const float v = static_cast<float>(step) / 40;
        SCOPED_TRACE(v);
        slider.setValue(v);
        frames(1);
        const int paid = std::stoi(text("Canvas/LevelComplete/Card/RewardPanel/Amount"));
        for (const char* tip : {"Pointer", "PointerBelow"}) {
            const Rect r = part<Image>(bar + "Slider/Handle/" + tip).screenRect();
            const float x = r.x + r.w / 2;
            for (const char* band : bands) {
                const std::string b = bar + band;
                EXPECT_FALSE(overlap(r, part<Text>(b + "/Face/Label").screenRect())) << tip << " on " << band;
                const Rect face = part<Image>(b + "/Face").screenRect();
                // A block's face and half the gap either side are its own.
                if (x >= face.x - 4 && x <= face.x + face.w + 4) {
                    const std::string label = text(b + "/Face/Label");
                    EXPECT_EQ(paid, 50 * std::stoi(label.substr(1))) << tip << " over " << band;
                }
            }
        }
    }
}

TEST_F(GameplayLooks, CollectFiftyStandsOutOnItsCard) {
    UIManager_qm::instance->LevelCompelete();
    frames(1);
    const Color card = part<Image>("Canvas/LevelComplete/Card").color;
    const Color fill = part<Image>("Canvas/LevelComplete/Card/RewardPanel/Collect").color;
    EXPECT_GE(contrastRatio(fill, card), 3.0) << "a control's edge against what is around it";
    EXPECT_EQ(text("Canvas/LevelComplete/Card/RewardPanel/Collect/Label"), "Collect 50");
}

// The splash's bottles are the first skin's glass over its liquid, filled by the board's own
// liquid painter; while the pictures are still on their way (the browser) they stay hidden.
TEST(SplashBottles, AreTheGamesGlassAndWaitForTheirPictures) {
    EngineConfig cfg;
    cfg.assets = QM_ASSETS_DIR;
    Engine engine(std::move(cfg));
    setUpGame(engine, {});
    LaterFiles& later = engine.attach(std::make_unique<LaterFiles>());
    engine.loadSceneNow(std::string(kLaunchScene));
    test::frames(engine, 2);
    const BottleSkin& skin = shippedSkins(QM_ASSETS_DIR).front();
    SceneObject* shelf = engine.find("Shelf");
    ASSERT_NE(shelf, nullptr);
    ASSERT_EQ(shelf->children().size(), 4u);
    for (const auto& b : shelf->children()) EXPECT_FALSE(b->activeSelf()) << "hidden until the pictures come";
    later.arrived = true;
    test::frames(engine, 1);
    for (const auto& b : shelf->children()) {
        EXPECT_TRUE(b->activeSelf());
        EXPECT_EQ(b->get<SpriteRenderer>()->sprite.name, skin.glass.name);
        const SpriteRenderer* liquid = b->find("Liquid")->get<SpriteRenderer>();
        EXPECT_EQ(liquid->sprite.name, skin.mask.name);
        EXPECT_EQ(liquid->material.shader, skin.shader);
        EXPECT_GT(liquid->material.getFloat("_fillamount"), 0);
    }
}

}  // namespace
}  // namespace qm::testing
