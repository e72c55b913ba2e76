// The stuck panel in the gameplay scene: what it says, when it opens (once for each lost board,
// never on a board that can be won, held back by the other dialogs) and what its buttons do.
#include "puzzle/bottle_controller.hpp"
#include "puzzle/effects.hpp"
#include "puzzle/game_manager.hpp"
#include "puzzle/level_container.hpp"
#include "puzzle/stuck_detector.hpp"
#include "scene_fixture.hpp"

namespace qm::testing {
namespace {

// Levels of tests/data/gameplay/stuck.json (see the detector's tests).
constexpr int kNoPourLeft = 1, kPoursGoNowhere = 2, kHintLoops = 3, kOnePourLoses = 4, kFullBoard = 5;
const std::string kDialog = "Canvas/Stuck/Dialog", kCard = kDialog + "/Card";

class StuckPanel : public SceneTest {
protected:
    void openAt(int level, int unlocked, int tubes = 5) {
        prepare = [=](Store& s) {
            s.setInt("levelvalue1", level);
            s.setInt("unlock", unlocked);
            s.setInt("tubepref", tubes);
        };
        open("gameplay", "gameplay/stuck.json");
        seconds(1);  // the answer comes within a second
    }
    LevelContainer_qm& board() { return *engine->findObjectOfType<LevelContainer_qm>(); }
};

TEST_F(StuckPanel, SaysTheBoardIsStuckAndOffersTheTubeOnlyWhereItSavesTheBoard) {
    struct Case {
        int level, unlocked;
        bool panel, tube;
    } cases[] = {
        {kNoPourLeft, 1, true, false},     // no tube button below level 3
        {kNoPourLeft, 4, true, true},      //
        {kPoursGoNowhere, 4, true, true},  //
        {kFullBoard, 4, true, false},      // the tube step adds no bottle here
        {kHintLoops, 4, false, false},     // can still be won
    };
    for (const Case& c : cases) {
        openAt(c.level, c.unlocked);
        ASSERT_EQ(shown(kDialog), c.panel) << c.level << " " << c.unlocked;
        if (!c.panel) continue;
        EXPECT_EQ(text(kCard + "/TitleStrip/Title"), "Stuck!");
        EXPECT_EQ(text(kCard + "/Text"), "No pours can finish this board.");
        EXPECT_TRUE(shown(kCard + "/Retry"));
        EXPECT_EQ(shown(kCard + "/AddTube"), c.tube) << c.level;
    }
}

// A lost board stays lost whatever is poured, so the panel does not come back after each pour.
TEST_F(StuckPanel, ClosingReturnsToTheBoardAndPoursOnTheLostBoardDoNotReopenIt) {
    openAt(kPoursGoNowhere, 4);
    ASSERT_TRUE(shown(kDialog));
    EXPECT_TRUE(press(kCard + "/Close"));
    EXPECT_FALSE(shown(kDialog));
    auto all = board().boardBottles();
    GameManager& taps = *engine->findObjectOfType<GameManager>();
    taps.handleTap(*all[0]);
    frames(1);
    taps.handleTap(*all[2]);  // [r b b] onto [r b b]: one blue moves
    frames(1);
    ASSERT_TRUE(all[0]->inPour());
    seconds(5);
    StuckDetector& d = *engine->findObjectOfType<StuckDetector>();
    EXPECT_EQ(all[2]->numberofcolorsinbottle, 4);
    EXPECT_TRUE(d.stuck());
    EXPECT_EQ(d.stuckBoards, 1);
    EXPECT_FALSE(shown(kDialog));
    EXPECT_EQ(scene(), "gameplay");
    EXPECT_EQ(stored("tubepref"), 5);
}

TEST_F(StuckPanel, TheTubeButtonSpendsAStoredTubeOrOffersTheVideo) {
    openAt(kNoPourLeft, 4, 2);
    const int bottles = board().TotalBottles;
    ASSERT_TRUE(press(kCard + "/AddTube"));
    EXPECT_FALSE(shown(kDialog));
    EXPECT_EQ(board().TotalBottles, bottles + 1);
    EXPECT_EQ(stored("tubepref"), 1);
    seconds(1);
    EXPECT_EQ(engine->findObjectOfType<StuckDetector>()->verdict, "winnable");
    EXPECT_FALSE(shown(kDialog));

    openAt(kNoPourLeft, 4, 0);
    ASSERT_TRUE(press(kCard + "/AddTube"));
    EXPECT_FALSE(shown(kDialog));
    EXPECT_TRUE(shown("Canvas/WatchtubeAd"));
    EXPECT_EQ(board().TotalBottles, bottles);
}

TEST_F(StuckPanel, RetryReloadsTheLevelWhichIsJudgedAfresh) {
    openAt(kPoursGoNowhere, 4);
    engine->create("SceneMarker");  // gone once the scene has been loaded again
    ASSERT_TRUE(press(kCard + "/Retry"));
    frames(1);
    EXPECT_EQ(scene(), "gameplay");
    EXPECT_EQ(engine->find("SceneMarker"), nullptr);
    seconds(1);
    EXPECT_TRUE(shown(kDialog));  // the same level, lost from its start
}

// The board runs on behind the pause, so a pour that loses it can end there; a seal's burst
// plays out before the panel covers it.
TEST_F(StuckPanel, WaitsWhileThePauseIsUpOrASealStillShows) {
    for (bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "burst");
        openAt(kOnePourLoses, 1);
        ASSERT_FALSE(shown(kDialog));
        auto all = board().boardBottles();
        GameManager& taps = *engine->findObjectOfType<GameManager>();
        taps.handleTap(*all[1]);
        frames(1);
        taps.handleTap(*all[3]);  // the pour that leaves no way to finish
        frames(1);
        ASSERT_TRUE(all[1]->inPour());
        ParticleBurst* burst = nullptr;
        if (paused) {
            ASSERT_TRUE(press("Canvas/Controls/Pause"));
        } else {
            burst = &ParticleBurst::spawn(all[3]->sceneObject(), {0, 0, 0}, Color{1, 1, 1, 1}, 4, 5);
            burst->lifetime = 60;
        }
        seconds(5);
        ASSERT_EQ(engine->findObjectOfType<StuckDetector>()->verdict, "stuck");
        EXPECT_FALSE(shown(kDialog));
        if (paused) {
            ASSERT_TRUE(press("Canvas/Pause/Card/Resume"));
        } else {
            burst->sceneObject().destroy();
        }
        frames(2);
        EXPECT_TRUE(shown(kDialog));
    }
}

}  // namespace
}  // namespace qm::testing
