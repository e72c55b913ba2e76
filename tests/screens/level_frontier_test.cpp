// The level list's frontier button on the authored scene, pressed where a finger would: it
// brings the player's level into the list wherever that lies, goes back to the top from
// there, and hides while neither would move the list.
#include <gtest/gtest.h>

#include "scene_fixture.hpp"

namespace qm::testing {
namespace {

const std::string kList = "Canvas/Scroll", kJump = "Canvas/FrontierButton";

class FrontierTest : public SceneTest {
protected:
    void openAt(int unlock) {
        prepare = [unlock](Store& s) { s.setInt("unlock", unlock); };
        open("LevelSelection");
    }
    ScrollView& list() { return part<ScrollView>(kList); }
    static std::string button(int level) {
        return kList + "/SpawnArea/LevelButton" + (level > 1 ? "#" + std::to_string(level) : "");
    }
    // Wholly inside the list's window; the frontier's pulse aside.
    bool inList(int level) { return list().showsWhole(part<Image>(button(level))); }
    void tapJump() {
        Vec2 at = part<Image>(kJump).screenRect().center();
        engine->input().push({PointerEvent::Kind::Down, at});
        engine->input().push({PointerEvent::Kind::Up, at});
        frames(1);
    }
    // "My level v", "Top ^" (the arrow shown), or "hidden".
    std::string jump() {
        if (!shown(kJump)) return "hidden";
        return text(kJump + "/Label") + (shown(kJump + "/Badge/ArrowDown") ? " v" : " ^");
    }
};

TEST_F(FrontierTest, ThePlayersLevelComesIntoTheListAndTheSecondPressGoesBackToTheTop) {
    const int last = test::shippedLevelCount();
    struct Case {
        const char* name;
        int unlock;
        int frontier;  // the button brought into the list
        float awayAt;  // where the list is put first; 1 leaves it at the top
        std::string before, after;
        float endsAt;  // the list's position after the first press; -1: anywhere
    } cases[] = {
        {"far down the list", 950, 950, 1, "My level v", "Top ^", -1},
        {"beyond the list: its last button", last + 1000, last, 1, "My level v", "Top ^", 0},
        {"near the top, scrolled away from", 3, 3, 0.5f, "My level ^", "hidden", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openAt(c.unlock);
        EXPECT_EQ(list().normalizedPosition, 1) << "the list opens at its top";
        list().normalizedPosition = c.awayAt;
        frames(2);
        EXPECT_FALSE(inList(c.frontier));
        EXPECT_EQ(jump(), c.before);

        tapJump();
        seconds(0.1);
        EXPECT_TRUE(list().moving()) << "the list moves over a fraction of a second";
        EXPECT_FALSE(inList(c.frontier));
        seconds(0.4);
        EXPECT_FALSE(list().moving());
        EXPECT_TRUE(inList(c.frontier));
        if (c.endsAt >= 0) {
            EXPECT_EQ(list().normalizedPosition, c.endsAt);
        }
        EXPECT_EQ(jump(), c.after);

        if (c.after == "hidden") continue;
        tapJump();
        seconds(0.5);
        EXPECT_EQ(list().normalizedPosition, 1);
        EXPECT_EQ(jump(), c.before);
    }
}

// At the top with the player's level in view there is nowhere to go; a notch down the list,
// the level still in view, brings the button back, now to return.
TEST_F(FrontierTest, TheButtonHidesWhileItWouldMoveNothing) {
    openAt(8);  // the second row
    EXPECT_EQ(jump(), "hidden");
    engine->input().push({PointerEvent::Kind::Wheel, {540, 960}, -1});
    frames(2);
    EXPECT_EQ(jump(), "Top ^");
    tapJump();
    seconds(0.5);
    EXPECT_EQ(list().normalizedPosition, 1);
    EXPECT_EQ(jump(), "hidden");
}

// Within half a pixel of its top the list is at its top: the button stays hidden (a press would
// move the list by less than a pixel). Any farther down it offers the way back, and a press takes
// the list exactly to its top.
TEST_F(FrontierTest, WithinHalfAPixelOfItsTopTheListIsAtTheTop) {
    struct Case {
        float below;  // reference pixels from the top
        std::string shown;
    } cases[] = {
        {0, "hidden"}, {0.2f, "hidden"}, {0.45f, "hidden"}, {0.55f, "Top ^"}, {1, "Top ^"}, {4, "Top ^"},
    };
    openAt(8);  // the second row, in view however the list lies here
    const float range = list().scrollRange();
    ASSERT_GT(range, 10000) << "a long list: a pixel is a small step of its position";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.below) + " pixels down");
        list().normalizedPosition = 1 - c.below / range;
        frames(2);
        ASSERT_TRUE(inList(8));
        EXPECT_EQ(jump(), c.shown);
        if (c.shown == "hidden") continue;
        tapJump();
        seconds(0.5);
        EXPECT_EQ(list().normalizedPosition, 1);
        EXPECT_EQ(jump(), "hidden");
    }
}

// The last row scrolls clear of the button floating over the list's foot.
TEST_F(FrontierTest, AtTheListsEndTheLastRowLiesAboveTheButton) {
    openAt(1);
    list().normalizedPosition = 0;
    frames(2);
    Rect jumpRect = part<Image>(kJump).screenRect();
    const int last = test::shippedLevelCount();
    for (int level = last - 4; level <= last; ++level) {
        Rect r = part<Image>(button(level)).screenRect();
        EXPECT_LT(r.y + r.h, jumpRect.y) << level;
        EXPECT_TRUE(inList(level)) << level;
    }
}

}  // namespace
}  // namespace qm::testing
