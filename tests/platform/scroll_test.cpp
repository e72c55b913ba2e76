// The scrolling list in motion: a release with speed glides on, slows down and stops, never
// past an end; a press catches a moving list; a sent list eases to its place; and the
// position that brings an item into view.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "support/frames.hpp"

namespace qm {
namespace {

using Kind = PointerEvent::Kind;

// A list 800 pixels tall across the screen's middle (y 560 to 1360) over 10800 pixels of
// content that takes presses, so 10000 pixels to scroll.
class ScrollTest : public ::testing::Test {
protected:
    ScrollTest() {
        SceneObject& canvas = engine.create("Canvas");
        canvas.add<Canvas>();
        SceneObject& view = canvas.createChild("List");
        list = &view.add<ScrollView>();
        list->size = {1080, 800};
        list->contentHeight = 10800;
        SceneObject& content = view.createChild("Content");
        content.add<Image>().size = {1080, 10800};
        content.add<Button>().addListener([this] { ++clicks; });
        list->content = Ref<SceneObject>(content);
        frames(1);
    }
    void frames(int n) { test::frames(engine, n); }
    void push(PointerEvent e) {
        engine.input().push(e);
        frames(1);
    }
    // A press at y, then `steps` frames that each move the finger by dy, released in the last.
    void swipe(float y, float dy, int steps) {
        push({Kind::Down, {540, y}});
        for (int i = 1; i <= steps; ++i) push({i == steps ? Kind::Up : Kind::Move, {540, y + dy * i}});
    }
    float scrolled() const { return (1 - list->normalizedPosition) * list->scrollRange(); }
    void scrollTo(float pixels) { list->normalizedPosition = 1 - pixels / list->scrollRange(); }
    // The pixels the list moves in each of the next `n` frames.
    std::vector<float> steps(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            float before = scrolled();
            frames(1);
            out.push_back(scrolled() - before);
        }
        return out;
    }

    Engine engine;
    ScrollView* list = nullptr;
    int clicks = 0;
};

TEST_F(ScrollTest, ASwipeGlidesOnSlowingDownUntilItStops) {
    swipe(1300, -40, 10);  // the finger goes up 400 pixels at 2400 pixels a second
    EXPECT_NEAR(scrolled(), 400, 0.01) << "the release frame shows where the finger let go";
    EXPECT_TRUE(list->moving());
    std::vector<float> glide = steps(240);
    ASSERT_GT(glide[0], 0) << "the list goes on the way the finger went";
    float travelled = 0;
    std::size_t moved = 0;
    for (std::size_t i = 0; i < glide.size(); ++i) {
        travelled += glide[i];
        if (glide[i] > 0) moved = i + 1;
        if (i > 0 && glide[i] > 0) {
            EXPECT_LT(glide[i], glide[i - 1]) << "frame " << i;
        }
    }
    EXPECT_GT(travelled, 240) << "further than the finger's last tenth of a second";
    EXPECT_LT(travelled, 2400) << "less than a second at the release speed";
    EXPECT_LT(moved, 180u) << "at rest within three seconds";
    EXPECT_FALSE(list->moving());
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollTest, AGlideStopsAtAnEndAndStaysThere) {
    struct Case {
        const char* name;
        float from, dy;  // the pixels scrolled before, the finger's move per frame
        float end;       // the normalised position of the end it meets
    } cases[] = {{"towards the end", 9800, -60, 0}, {"towards the top", 200, 60, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scrollTo(c.from);
        frames(1);
        swipe(c.dy < 0 ? 1300 : 620, c.dy, 3);
        ASSERT_TRUE(list->moving());
        for (int i = 0; i < 120; ++i) {
            frames(1);
            ASSERT_GE(list->normalizedPosition, 0);
            ASSERT_LE(list->normalizedPosition, 1);
        }
        EXPECT_EQ(list->normalizedPosition, c.end);
        EXPECT_FALSE(list->moving());
        // The content's edge meets the window's: its end at the bottom, its top at the top.
        float y = list->content->localPosition().y;
        EXPECT_FLOAT_EQ(c.end == 0 ? y - 10800 / 2.0f : y + 10800 / 2.0f, c.end == 0 ? -400 : 400);
    }
}

// A press on a moving list catches it: it stops at once, and what lies under the finger is
// not pressed. On a list at rest the same tap presses it.
TEST_F(ScrollTest, APressCatchesAMovingListWithoutPressingWhatIsUnderIt) {
    for (bool glide : {true, false}) {
        SCOPED_TRACE(glide ? "gliding" : "sent");
        scrollTo(2000);
        frames(1);
        if (glide)
            swipe(1300, -50, 6);
        else
            list->scrollTo(0.2f, 1);
        frames(5);
        ASSERT_TRUE(list->moving());
        float caught = scrolled();
        push({Kind::Down, {540, 900}});
        EXPECT_FLOAT_EQ(scrolled(), caught);
        push({Kind::Up, {540, 900}});
        frames(10);
        EXPECT_FLOAT_EQ(scrolled(), caught);
        EXPECT_FALSE(list->moving());
        EXPECT_EQ(clicks, 0);
    }
    push({Kind::Down, {540, 900}});
    push({Kind::Up, {540, 900}});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, AFingerThatRestsBeforeLettingGoLeavesTheListStill) {
    push({Kind::Down, {540, 1300}});
    for (int i = 1; i <= 5; ++i) push({Kind::Move, {540, 1300 - 60.0f * i}});
    frames(12);  // held still for a fifth of a second
    push({Kind::Up, {540, 1000}});
    EXPECT_NEAR(scrolled(), 300, 0.01);
    EXPECT_FALSE(list->moving());
    frames(30);
    EXPECT_NEAR(scrolled(), 300, 0.01);
}

TEST_F(ScrollTest, ASentListEasesToItsPlaceAndTheWheelStopsIt) {
    list->scrollTo(0.25f, 0.5f);  // 7500 pixels down in half a second
    std::vector<float> motion = steps(30);
    EXPECT_FLOAT_EQ(list->normalizedPosition, 0.25f);
    EXPECT_FALSE(list->moving());
    EXPECT_LT(motion.front(), motion[15] / 4) << "it sets off gently";
    EXPECT_LT(motion.back(), motion[15] / 4) << "and arrives gently";
    float sum = 0;
    for (float m : motion) sum += m;
    EXPECT_NEAR(sum, 7500, 0.5);

    list->scrollTo(0.9f, 0.5f);
    frames(10);
    float at = scrolled();
    push({Kind::Wheel, {540, 960}, -1});  // one notch towards the player: 160 pixels on
    EXPECT_NEAR(scrolled(), at + 160, 0.01);
    frames(30);
    EXPECT_NEAR(scrolled(), at + 160, 0.01) << "the wheel stopped the motion";

    list->scrollTo(0.5f, 0);
    EXPECT_FLOAT_EQ(list->normalizedPosition, 0.5f) << "no time: at once";
    EXPECT_FALSE(list->moving());
}

// One column of 50 cells, 100 pixels each with 20 between, and room for 150 pixels of
// something floating over the list's foot.
TEST_F(ScrollTest, ThePositionCentringAnItemShowsItWhole) {
    list->contentHeight = 0;  // from the grid
    list->endPadding = 150;
    SceneObject& grid = engine.create("Grid", &list->sceneObject());
    auto& g = grid.add<GridLayout>();
    g.cellSize = {100, 100};
    g.spacing = {20, 20};
    g.constraintCount = 1;
    std::vector<Image*> cells;
    for (int i = 0; i < 50; ++i) {
        cells.push_back(&grid.createChild("Cell").add<Image>());
        cells.back()->size = {100, 100};
    }
    list->content = Ref<SceneObject>(grid);
    frames(1);
    auto top = [&](int i) { return cells[static_cast<std::size_t>(i)]->screenRect().y; };
    EXPECT_TRUE(list->showsWhole(*cells[5]));  // 600 to 700 below the list's top
    EXPECT_FALSE(list->showsWhole(*cells[6])) << "720 to 820: cut by the list's foot";
    cells[0]->sceneObject().setLocalScale({1.2f, 1.2f, 1});
    EXPECT_TRUE(list->showsWhole(*cells[0])) << "a passing scale is not its place";

    struct Case {
        int item;
        float position;  // -1: any inside
        float itemTop;   // on the screen
    } cases[] = {
        {25, -1, 960 - 50},         // centred in the list
        {2, 1, 560 + 2 * 120},      // near the top: the list stays at its top
        {49, 0, 1360 - 150 - 100},  // the last: the list at its end, clear of the padding
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Image& cell = *cells[static_cast<std::size_t>(c.item)];
        list->scrollTo(list->positionCentring(cell.sceneObject()), 0);
        frames(1);
        if (c.position >= 0) {
            EXPECT_FLOAT_EQ(list->normalizedPosition, c.position);
        }
        EXPECT_NEAR(top(c.item), c.itemTop, 0.05);
        EXPECT_TRUE(list->showsWhole(cell));
    }
}

}  // namespace
}  // namespace qm
