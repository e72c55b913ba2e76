// The stuck detector on the real gameplay scene: its verdict on boards that are lost, lost but won
// with an extra tube, and won (one of them a board that the hint's first-pour reading never
// finishes), after a pour that loses the board, at completion, and in slices across frames.
#include "puzzle/stuck_detector.hpp"

#include <string>

#include "gameplay_fixture.hpp"

namespace qm::testing {
namespace {

// tests/data/gameplay/stuck.json, by level number.
enum Level {
    kNoPourLeft = 1,      // [r b] [b r r r] [r b b r]: no legal pour; a tube saves it
    kPoursGoNowhere = 2,  // [r b b] [r r] [r b b]: pours exist, none finishes; a tube saves it
    kHintLoops = 3,       // [] [b r r] [b] [r r b b]: won, though the first legal pour each time loops
    kOnePourLoses = 4,    // [b b g r] [r b b r] [g] [g g r]: won, until bottle 2 pours onto bottle 4
    kFullBoard = 5,       // sixteen full bottles, no pour: a tube has no slot
    kTooFewLayers = 6,    // two reds, two blues, target 2: no seal can be made, with a tube or not
};

class Stuck : public Gameplay {
protected:
    void openAt(int level, int unlocked) {
        prepare = [unlocked](Store& s) { s.setInt("unlock", unlocked); };
        open(level, "gameplay/stuck.json");
    }
    StuckDetector& detector() { return *engine->findObjectOfType<StuckDetector>(); }
    // Frames until the detector has an answer on the settled board, at most a second.
    std::string answer() {
        for (int i = 0; i < 60 && (detector().verdict == "searching" || detector().verdict == "pouring"); ++i)
            frames(1);
        return detector().verdict;
    }
};

TEST_F(Stuck, JudgesEachBoardAtTheStartAndOffersTheTubeOnlyWhereItIsShownAndSavesTheBoard) {
    struct Case {
        int level, unlocked;
        const char* verdict;
    } cases[] = {
        {kNoPourLeft, 1, "stuck"},                // the tube button is not shown below level 3
        {kNoPourLeft, 3, "stuck-tube-wins"},      //
        {kPoursGoNowhere, 2, "stuck"},            // legal pours are no way out
        {kPoursGoNowhere, 5, "stuck-tube-wins"},  //
        {kHintLoops, 1, "winnable"},              // a greedy reading of the pours would say lost
        {kHintLoops, 5, "winnable"},              //
        {kOnePourLoses, 1, "winnable"},           //
        {kFullBoard, 5, "stuck"},                 // the tube step adds no bottle to 16
        {kTooFewLayers, 5, "stuck"},              // the tube would be placed but cannot help
    };
    for (const Case& c : cases) {
        openAt(c.level, c.unlocked);
        EXPECT_EQ(answer(), c.verdict) << "level " << c.level << ", unlocked " << c.unlocked;
        EXPECT_EQ(detector().stuckBoards, detector().stuck() ? 1 : 0) << c.level;
    }
}

TEST_F(Stuck, APourThatLosesTheBoardIsJudgedOnceItHasEnded) {
    openAt(kOnePourLoses, 1);
    ASSERT_EQ(answer(), "winnable");
    tap(bottle(1));
    tap(bottle(3));  // [r b b r] onto [g g r]: one red moves, and nothing can be poured any more
    frames(2);
    EXPECT_EQ(detector().verdict, "pouring");
    int pourFrames = 0;
    while (detector().verdict == "pouring" && pourFrames < 600) frames(1), ++pourFrames;
    EXPECT_GT(pourFrames, 30);  // the whole pour, not a frame of it
    EXPECT_EQ(answer(), "stuck");
    EXPECT_LE(detector().searchFrames, 60);
    EXPECT_EQ(detector().stuckBoards, 1);
}

TEST_F(Stuck, ExtraTubeMakesTheBoardWinnableAgainAndCompletionEndsTheJudging) {
    openAt(kNoPourLeft, 3);
    ASSERT_EQ(answer(), "stuck-tube-wins");
    board().Addcube();
    frames(1);
    EXPECT_EQ(answer(), "winnable");
    // [r b] [b r r r] [r b b r] []: the pours that win it with the tube.
    const int pours[][2] = {{0, 3}, {2, 0}, {2, 3}, {2, 0}, {1, 2}, {1, 3}, {0, 2}};
    for (const auto& p : pours) {
        tap(bottle(p[0]));
        tap(bottle(p[1]));
        settle();
        if (board().CurrentfilledBottles < board().TotalFillingBottles) {
            EXPECT_EQ(answer(), "winnable") << p[0] << " -> " << p[1];
        }
    }
    EXPECT_EQ(board().CurrentfilledBottles, 2);
    EXPECT_EQ(detector().verdict, "complete");
    EXPECT_EQ(detector().stuckBoards, 1);
}

TEST_F(Stuck, ASearchLongerThanASliceGoesOnOverLaterFramesToTheSameAnswer) {
    for (int level : {kOnePourLoses, kPoursGoNowhere}) {
        openAt(level, 5);
        const std::string whole = answer();
        StuckDetector& d = detector();
        const int states = d.searched;
        d.sliceStates = 1;
        d.restart();
        frames(1);
        EXPECT_EQ(d.verdict, "searching") << level;
        for (int i = 0; i < 600 && d.verdict == "searching"; ++i) frames(1);
        EXPECT_EQ(d.verdict, whole) << level;
        EXPECT_EQ(d.searched, states) << level;
        EXPECT_GE(d.searchFrames, states) << level;  // one state a frame
    }
}

}  // namespace
}  // namespace qm::testing
