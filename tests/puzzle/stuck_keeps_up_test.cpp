// The stuck detector's judge on its own: its verdicts, its slices, what it says when a search
// reaches its state limit; and on the shipped catalogue: every level's start and every board of
// seeded random play on the last levels gets an answer, never "unknown", and a tube is offered
// only where a search has shown that it saves the board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "puzzle/catalogue_cache.hpp"
#include "puzzle/rules/rules.hpp"
#include "puzzle/stuck_detector.hpp"
#include "scenes/scene_data.hpp"
#include "solver/board.hpp"
#include "solver/solver.hpp"

namespace qm::testing {
namespace {

using levels::Board;

struct Judged {
    std::string verdict;
    int searched = 0, steps = 0;
    bool tubeUnproven = false;
};

// The judge run to its answer, `perStep` states a step (as headless runs pace it).
Judged judge(const Board& board, int fill, bool tube, int stateLimit = StuckDetector::kStateLimit,
             std::uint64_t perStep = UINT64_MAX) {
    StuckJudge j(board, fill, tube, stateLimit);
    Judged out;
    while (!j.done() && out.steps < 1'000'000) {
        ++out.steps;
        j.step(StuckJudge::Clock::time_point::max(), perStep);
    }
    out.verdict = j.verdict();
    out.searched = j.searched();
    out.tubeUnproven = j.tubeUnproven();
    return out;
}

struct Case {
    const char* name;
    const char* board;  // the level tools' text form, a bottle a line, bottom first
    int fill;
    bool tube;
    const char* verdict;
};
const Case kCases[] = {
    {"no pour left", "rb\nbrrr\nrbbr", 2, false, "stuck"},
    {"no pour left, a tube", "rb\nbrrr\nrbbr", 2, true, "stuck-tube-wins"},
    {"pours go nowhere", "rbb\nrr\nrbb", 2, false, "stuck"},
    {"pours go nowhere, a tube", "rbb\nrr\nrbb", 2, true, "stuck-tube-wins"},
    {"the first pour loops", "-\nbrr\nb\nrrbb", 2, true, "winnable"},
    {"two of each colour", "rr\nbb", 2, true, "stuck"},  // no seal can be made, tube or not
    {"already one pour from done", "rrr\nr", 1, true, "winnable"},
};

TEST(StuckJudge, AnswersEachBoardAndAsksAboutTheTubeOnlyOnceTheBoardIsProvedLost) {
    for (const Case& c : kCases) {
        const Judged whole = judge(levels::parseBoard(c.board), c.fill, c.tube);
        EXPECT_EQ(whole.verdict, c.verdict) << c.name;
        EXPECT_FALSE(whole.tubeUnproven) << c.name;
        // The same answer in slices of one state, after as many states, and one step at least
        // for each state expanded: no step runs past its count.
        const Judged sliced =
            judge(levels::parseBoard(c.board), c.fill, c.tube, StuckDetector::kStateLimit, 1);
        EXPECT_EQ(sliced.verdict, whole.verdict) << c.name;
        EXPECT_EQ(sliced.searched, whole.searched) << c.name;
        EXPECT_GE(sliced.steps, whole.searched) << c.name;
    }
}

// The proof that the board is lost and the tube's search are two steps even when both are short:
// a step that has finished one search never starts the next within its slice.
TEST(StuckJudge, TheTubesSearchStartsOnTheStepAfterTheProof) {
    StuckJudge j(levels::parseBoard("rbb\nrr\nrbb"), 2, true, StuckDetector::kStateLimit);
    EXPECT_FALSE(j.step(StuckJudge::Clock::time_point::max(), UINT64_MAX));
    EXPECT_EQ(j.verdict(), "searching");
    const int proof = j.searched();
    EXPECT_GT(proof, 0);
    EXPECT_TRUE(j.step(StuckJudge::Clock::time_point::max(), UINT64_MAX));
    EXPECT_EQ(j.verdict(), "stuck-tube-wins");
    EXPECT_GT(j.searched(), proof);
}

// At the state limit: the board's own search has no answer ("unknown"); the tube's search leaves
// the board "stuck" without offering a tube no search has shown to save it, and says so.
TEST(StuckJudge, ASearchAtItsStateLimitNeverOffersAnUnprovenTube) {
    const Board noPourLeft = levels::parseBoard("rb\nbrrr\nrbbr");  // proved lost on its one state
    const Judged tight = judge(noPourLeft, 2, true, 1);
    EXPECT_EQ(tight.verdict, "stuck");
    EXPECT_TRUE(tight.tubeUnproven);
    const Judged roomy = judge(noPourLeft, 2, true, 1000);
    EXPECT_EQ(roomy.verdict, "stuck-tube-wins");
    EXPECT_FALSE(roomy.tubeUnproven);
    const Judged unknown = judge(levels::parseBoard("-\nbrr\nb\nrrbb"), 2, true, 1);
    EXPECT_EQ(unknown.verdict, "unknown");
    EXPECT_FALSE(unknown.tubeUnproven);
}

// The catalogue the autoplay shards play: QM_SHIPPED_LEVELS, else the shipped one.
std::shared_ptr<const levelseditor> catalogue() {
    const char* file = std::getenv("QM_SHIPPED_LEVELS");
    return gameCatalogue(QM_ASSETS_DIR, file && *file ? std::filesystem::path(file) : std::filesystem::path(),
                         shippedPalette(QM_ASSETS_DIR).size());
}

TEST(StuckJudgeOnTheCatalogue, EveryLevelStartsWinnable) {
    const auto levels = catalogue();
    for (std::size_t l = 0; l < levels->Levels.size(); ++l) {
        const leveldata& level = levels->Levels[l];
        EXPECT_EQ(judge(levels::boardOfLevel(level), level.FillingBottles, true).verdict, "winnable")
            << "level " << l + 1;
    }
}

// A player pouring at random on the last 100 levels, two seeded games each: every settled board
// is judged as the detector judges it; a board the tube saves gets the tube (while the board has
// room for one) and play goes on; a lost board, completion or 300 pours ends the game.
TEST(StuckJudgeOnTheCatalogue, RandomPlayOnTheLastLevelsAlwaysGetsAnAnswer) {
    const auto levels = catalogue();
    const std::size_t count = levels->Levels.size(), first = count > 100 ? count - 100 : 0;
    int boards = 0, tubes = 0;
    for (std::size_t l = first; l < count; ++l)
        for (int game = 0; game < 2; ++game) {
            const leveldata& level = levels->Levels[l];
            const Board start = levels::boardOfLevel(level);
            std::vector<rules::Bottle> bottles(start.bottles.size());
            for (std::size_t b = 0; b < bottles.size(); ++b) {
                bottles[b].count = static_cast<int>(start.bottles[b].size());
                std::copy(start.bottles[b].begin(), start.bottles[b].end(), bottles[b].layers.begin());
            }
            std::mt19937 rng(static_cast<std::uint32_t>(l * 2 + game));
            for (int pour = 0; pour <= 300; ++pour) {
                Board board;
                int sealed = 0;
                for (const auto& b : bottles)
                    if (b.sealed)
                        ++sealed;
                    else
                        board.bottles.emplace_back(b.layers.begin(), b.layers.begin() + b.count);
                if (sealed >= level.FillingBottles) break;
                const Judged j = judge(levels::numberedByFirstUse(board), level.FillingBottles - sealed,
                                       bottles.size() < 16);
                ++boards;
                ASSERT_NE(j.verdict, "unknown")
                    << "level " << l + 1 << ", game " << game << ", pour " << pour << "\n"
                    << levels::formatBoard(board);
                ASSERT_FALSE(j.tubeUnproven) << "level " << l + 1 << ", game " << game << ", pour " << pour;
                if (j.verdict == "stuck") break;
                if (j.verdict == "stuck-tube-wins") bottles.emplace_back(), ++tubes;
                std::vector<std::pair<std::size_t, std::size_t>> legal;
                for (std::size_t i = 0; i < bottles.size(); ++i)
                    for (std::size_t k = 0; k < bottles.size(); ++k) {
                        auto from = bottles[i], to = bottles[k];
                        if (i != k && rules::pourInPlace(from, to) > 0) legal.emplace_back(i, k);
                    }
                ASSERT_FALSE(legal.empty()) << "a board judged " << j.verdict << " with no pour";
                const auto [i, k] = legal[rng() % legal.size()];
                rules::pourInPlace(bottles[i], bottles[k]);
            }
        }
    EXPECT_GT(boards, 1000);
    EXPECT_GT(tubes, 0);  // the tube's search took part
}

}  // namespace
}  // namespace qm::testing
