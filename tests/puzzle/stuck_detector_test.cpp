// The stuck detector on the real gameplay scene: its verdict on boards that are lost, lost but won
// with an extra tube, and won (one of them a board that the hint's first-pour reading never
// finishes), after a pour that loses the board, at completion, and in slices across frames.
#include "puzzle/stuck_detector.hpp"

#include <string>

#include "gameplay_fixture.hpp"
#include "screens/stuck_panel.hpp"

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
    // [r r r] [g b b y] [g g b y] [g b y r] [], target 2: lost; sealing the red leaves an empty
    // bottle, and no blue or green seal can be made (y has three layers).
    kSealLeavesAnEmpty = 7,
    // [r r r r] [y b b g] [y g g b] [y g b] [], target 2 of the 3 its colours could seal: won, also
    // after the red is poured into the empty bottle; never with all three sealed.
    kTargetBelowColours = 8,
    kLongSearch = 9,  // [b r b g] [y y r g] [y g b r] [y r b g] []: lost, after 73 states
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

// Paced by the clock, a frame's search ends at the slice's deadline: with no time at all, each
// frame searches one small batch, and the answer comes over many frames, the same as by count.
TEST_F(Stuck, ASliceByTheClockEndsAtItsDeadline) {
    for (int unlocked : {1, 5}) {  // without the tube's search, and with it
        SCOPED_TRACE("unlocked " + std::to_string(unlocked));
        openAt(kLongSearch, unlocked);
        const std::string whole = answer();
        StuckDetector& d = detector();
        const int states = d.searched;
        ASSERT_GT(states, 3 * 16);
        paceStuckSearchByClock(*engine);
        d.sliceMilliseconds = 0;
        d.restart();
        frames(1);
        EXPECT_EQ(d.verdict, "searching");
        for (int i = 0; i < 600 && d.verdict == "searching"; ++i) frames(1);
        EXPECT_EQ(d.verdict, whole);
        EXPECT_EQ(d.searched, states);
        EXPECT_GE(d.searchFrames * 16, states) << "at most a batch of 16 states a frame";
    }
}

// A sealed bottle is out of play: the search must not pour it again. Here that pour (into the
// bottle the seal emptied) would make the one seal still missing, and call a lost board won.
TEST_F(Stuck, ASealedBottleStaysOutOfTheSearch) {
    openAt(kSealLeavesAnEmpty, 1);
    ASSERT_EQ(answer(), "stuck");
    engine->findObjectOfType<StuckPanel_qm>()->CloseClick();
    tap(bottle(3));
    tap(bottle(0));  // the red onto [r r r]: sealed
    settle();
    ASSERT_TRUE(bottle(0).filled);
    ASSERT_EQ(board().CurrentfilledBottles, 1);
    ASSERT_EQ(layers(3).size(), 3u);
    EXPECT_EQ(answer(), "stuck");
    EXPECT_EQ(detector().stuckBoards, 1) << "still the same lost board";
}

// The level's target, not every seal its colours allow, and only the seals still missing.
TEST_F(Stuck, TheSearchAimsAtTheSealsTheLevelStillNeeds) {
    openAt(kTargetBelowColours, 1);
    EXPECT_EQ(answer(), "winnable") << "two of the three colours are enough";
    tap(bottle(0));
    tap(bottle(4));  // [r r r r] into the empty bottle: one seal made, one to go
    settle();
    ASSERT_EQ(board().CurrentfilledBottles, 1);
    EXPECT_EQ(answer(), "winnable") << "one more seal, not two";
    EXPECT_EQ(detector().stuckBoards, 0);
}

// A search that reaches its state limit has no answer: "unknown", which opens no panel. When the
// board was already proven lost and only the search with the extra tube gives up, it is lost.
TEST_F(Stuck, ASearchAtItsStateLimitAnswersUnknownUnlessOnlyTheTubeSearchGaveUp) {
    struct Case {
        int level, unlocked;
        const char* verdict;
    } cases[] = {
        {kNoPourLeft, 3, "stuck"},        // proven lost at once; the tube's search gives up
        {kNoPourLeft, 1, "stuck"},        // no tube to ask about
        {kPoursGoNowhere, 5, "unknown"},  // the first search gives up
        {kOnePourLoses, 1, "unknown"},    //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", unlocked " + std::to_string(c.unlocked));
        openAt(c.level, c.unlocked);
        const std::string whole = answer();
        ASSERT_NE(whole, "unknown");
        detector().stateLimit = 1;
        detector().restart();
        frames(1);
        EXPECT_EQ(answer(), c.verdict);
        EXPECT_EQ(detector().stuck(), std::string(c.verdict) == "stuck");
        const int stuckBefore = whole == "winnable" ? 0 : 1;
        EXPECT_EQ(detector().stuckBoards, stuckBefore)
            << "unknown is not lost, nor is a lost board lost twice";
    }
}

}  // namespace
}  // namespace qm::testing
