// Tests of the level tools: the board text form, the solver and the measures against plain
// exhaustive searches through the rules module, the duplicate key, the schedule, the generator,
// validate's checks of the climb, the curve, the palette and the shipped catalogue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "levels/colour_science.hpp"
#include "levels/curve.hpp"
#include "levels/generator.hpp"
#include "levels/measure.hpp"
#include "levels/palette.hpp"
#include "levels/schedule.hpp"
#include "levels/validate.hpp"
#include "puzzle/rules/level_catalogue.hpp"
#include "puzzle/rules/rules.hpp"
#include "solver/board.hpp"
#include "solver/solver.hpp"
#include "support/files.hpp"
#include "support/programs.hpp"
#include "support/readme.hpp"

namespace qm::levels {
namespace {

// Checks the level tools against independent evidence. Solver answers are compared with a
// breadth-first search that uses only the rules module, and the returned moves are replayed
// through sealsAfter, so a wrong verdict, a wrong length and a refused pour show up separately.
// Boards come from short texts, data files or an Rng whose fixed seed is put in the trace. Other
// tests take the duplicate key, generator, band table, palette and shipped assets directly, while
// the LevelsTool tests run the built program and look at its exit code and output.
const std::string kData = std::string(QM_TEST_DATA) + "/puzzle/";
const std::string kAssets = QM_ASSETS_DIR;

std::string readFile(const std::string& path) { return test::slurp(path); }

using ToolRun = test::ProgramRun;

// Fewest pours to `fill` seals by breadth-first search over exact boards, using nothing of the
// solver: -1 when no pour sequence gets there.
int fewestPoursByBreadthFirst(const Board& board, int fill) {
    using Bottles = std::vector<rules::Bottle>;
    Bottles start(board.bottles.size());
    for (std::size_t b = 0; b < start.size(); ++b)
        for (int c : board.bottles[b]) start[b].layers[static_cast<std::size_t>(start[b].count++)] = c;
    auto key = [](const Bottles& s) {
        std::string k;
        for (const auto& b : s) {
            k += static_cast<char>('0' + b.count * 2 + b.sealed);
            for (int i = 0; i < b.count; ++i)
                k += static_cast<char>('a' + b.layers[static_cast<std::size_t>(i)]);
        }
        return k;
    };
    std::set<std::string> seen{key(start)};
    std::deque<std::pair<Bottles, int>> queue{{start, 0}};
    while (!queue.empty()) {
        auto [s, depth] = queue.front();
        queue.pop_front();
        for (std::size_t i = 0; i < s.size(); ++i)
            for (std::size_t j = 0; j < s.size(); ++j) {
                Bottles next = s;
                if (i == j || rules::pourInPlace(next[i], next[j]) == 0) continue;
                int seals = 0;
                for (const auto& b : next) seals += b.sealed;
                if (seals == fill) return depth + 1;
                if (seen.insert(key(next)).second) queue.push_back({next, depth + 1});
            }
    }
    return -1;
}

// Every reachable board of `board` by exhaustive search through the rules module, none of the
// measure's code: boards equal up to bottle order are one (their bottles' texts sorted), a board
// with `fill` seals ends the game. Gives the figures the measures must match, and the exact chance
// that the novice loses within `maxPours` pours.
struct Exhaustive {
    using Bottles = std::vector<rules::Bottle>;
    std::vector<Bottles> boards;
    std::vector<std::vector<int>> next;  // every legal pour's result, one entry a pour
    std::vector<bool> finished, canFinish;
    std::vector<int> depth;
    int fill = 0;
    std::map<std::string, int> index;

    static std::string keyOf(const Bottles& s) {
        std::vector<std::string> parts;
        for (const auto& b : s) {
            std::string p = b.sealed ? "S" : std::to_string(b.count);
            for (int i = 0; i < b.count; ++i)
                p += static_cast<char>('a' + b.layers[static_cast<std::size_t>(i)]);
            parts.push_back(p);
        }
        std::sort(parts.begin(), parts.end());
        std::string k;
        for (const auto& p : parts) k += p + "|";
        return k;
    }

    Exhaustive(const Board& board, int fillTarget) : fill(fillTarget) {
        Bottles start(board.bottles.size());
        for (std::size_t b = 0; b < start.size(); ++b)
            for (int c : board.bottles[b]) start[b].layers[static_cast<std::size_t>(start[b].count++)] = c;
        index.emplace(keyOf(start), 0);
        boards.push_back(start);
        depth.push_back(0);
        for (std::size_t n = 0; n < boards.size(); ++n) {
            int seals = 0;
            for (const auto& b : boards[n]) seals += b.sealed;
            finished.push_back(seals >= fill);
            next.emplace_back();
            if (finished[n]) continue;
            for (std::size_t i = 0; i < boards[n].size(); ++i)
                for (std::size_t j = 0; j < boards[n].size(); ++j) {
                    Bottles s = boards[n];
                    if (i == j || rules::pourInPlace(s[i], s[j]) == 0) continue;
                    auto [it, added] = index.emplace(keyOf(s), static_cast<int>(boards.size()));
                    if (added) {
                        boards.push_back(s);
                        depth.push_back(depth[n] + 1);
                    }
                    next[n].push_back(it->second);
                }
        }
        // A board can finish when one of its successors can: repeat until nothing changes.
        canFinish = finished;
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t n = 0; n < boards.size(); ++n)
                for (int m : next[n])
                    if (!canFinish[n] && canFinish[static_cast<std::size_t>(m)])
                        canFinish[n] = changed = true;
        }
    }

    std::uint32_t doomed() const {
        return static_cast<std::uint32_t>(std::count(canFinish.begin(), canFinish.end(), false));
    }
    int shortest() const {
        int best = -1;
        for (std::size_t n = 0; n < boards.size(); ++n)
            if (finished[n] && (best < 0 || depth[n] < best)) best = depth[n];
        return best;
    }

    // The novice's choices on board n: the results of pours onto a matching colour, or if there
    // are none, of pours into an empty bottle (not those that only move a bottle whole).
    std::vector<int> noviceChoices(std::size_t n) const {
        std::vector<int> onto, intoEmpty;
        const Bottles& s = boards[n];
        for (std::size_t i = 0; i < s.size(); ++i)
            for (std::size_t j = 0; j < s.size(); ++j) {
                Bottles t = s;
                if (i == j || rules::pourInPlace(t[i], t[j]) == 0) continue;
                const auto& a = s[i];
                if (s[j].count == 0 && rules::topRun(a.layers, a.count) == a.count && a.count < 4) continue;
                const int m = index.at(keyOf(t));
                (s[j].count == 0 ? intoEmpty : onto).push_back(m);
            }
        return onto.empty() ? intoEmpty : onto;
    }
    // The chance of reaching a board that cannot finish within `maxPours` pours.
    double noviceLoss(int maxPours) const {
        std::vector<std::vector<int>> choices(boards.size());
        for (std::size_t n = 0; n < boards.size(); ++n)
            if (!finished[n] && canFinish[n]) choices[n] = noviceChoices(n);
        std::vector<double> lost(boards.size());
        for (std::size_t n = 0; n < boards.size(); ++n) lost[n] = canFinish[n] ? 0.0 : 1.0;
        for (int t = 0; t < maxPours; ++t) {
            std::vector<double> after = lost;
            for (std::size_t n = 0; n < boards.size(); ++n) {
                if (choices[n].empty()) continue;
                double sum = 0;
                for (int m : choices[n]) sum += lost[static_cast<std::size_t>(m)];
                after[n] = sum / static_cast<double>(choices[n].size());
            }
            lost = after;
        }
        return lost[0];
    }
};

// Small boards of 2 to 4 colours in every kind of shape, some that cannot be finished and some
// with fewer seals asked than the colours allow.
std::vector<std::pair<Board, int>> smallBoards() {
    std::vector<std::pair<Board, int>> boards = {
        {parseBoard("abab\nabab\n-\n"), 2},  // the old first level: one doomed state
        {parseBoard("abab\nbaba\n-\n"), 2},  // none
        {parseBoard(test::slurp(kData + "unsolvable.txt")), 4},
        {parseBoard("abc\nbca\ncab\nabc\n"), 3},  // no empty bottle
        {parseBoard("aabb\nbbaa\n-\n"), 1},       // one seal is enough
    };
    Rng rng(4321);
    const Shape shapes[] = {{2, 0, 0, 2}, {3, 0, 2, 1}, {3, 2, 1, 1},
                            {4, 0, 4, 0}, {4, 4, 0, 1}, {3, 0, 0, 1}};
    for (int round = 0; round < 3; ++round)
        for (const Shape& shape : shapes) {
            Board b = shapedBoard(rng, shape);
            boards.push_back({b, sealableCount(b)});
        }
    return boards;
}

TEST(Measures, AgreeWithAnExhaustiveSearchOfEveryReachableBoard) {
    int withDoomed = 0, unsolvable = 0;
    for (const auto& [board, fill] : smallBoards()) {
        SCOPED_TRACE(formatBoard(board) + "fill " + std::to_string(fill));
        const Exhaustive truth(board, fill);
        MeasureOptions options;
        options.fill = fill;
        options.games = 0;
        const Measures m = measure(board, options);
        ASSERT_FALSE(m.overCap);
        EXPECT_EQ(m.states, truth.boards.size());
        EXPECT_EQ(m.doomed, truth.doomed());
        EXPECT_EQ(m.shortest, truth.shortest());
        withDoomed += m.doomed > 0;
        unsolvable += m.shortest < 0;
    }
    EXPECT_GE(withDoomed, 5);  // the fixtures do test the doomed count
    EXPECT_GE(unsolvable, 1);
}

// The novice's loss rate over many games stays within a few standard errors of the exact chance
// that its choices reach a doomed board; the same seed plays the same games.
TEST(Measures, NoviceLossRateMatchesTheExactChanceAndRepeatsForASeed) {
    int checked = 0;
    auto boards = smallBoards();
    Rng rng(99);
    for (const Shape& shape : {Shape{6, 0, 0, 2}, Shape{7, 0, 0, 2}, Shape{6, 4, 0, 1}, Shape{7, 2, 3, 0}}) {
        const Board b = shapedBoard(rng, shape);
        boards.push_back({b, sealableCount(b)});
    }
    for (const auto& [board, fill] : boards) {
        const Exhaustive truth(board, fill);
        if (truth.shortest() < 0) continue;
        SCOPED_TRACE(formatBoard(board));
        MeasureOptions options;
        options.fill = fill;
        options.games = 3000;
        options.maxPours = 60;
        const double exact = truth.noviceLoss(options.maxPours);
        const Measures m = measure(board, options);
        const double sigma = std::sqrt(std::max(exact * (1 - exact), 1e-4) / options.games);
        EXPECT_NEAR(m.lossRate(), exact, 4.5 * sigma + 1e-9);
        EXPECT_EQ(measure(board, options), m);
        if (truth.doomed() == 0) {
            EXPECT_EQ(m.lostGames, 0u);
        }
        checked += exact > 0.05 && exact < 0.95;
    }
    EXPECT_GE(checked, 3);  // boards where the novice sometimes loses and sometimes not
}

TEST(Measures, StopAtTheCapAndSayOverTheCap) {
    const Board board = parseBoard("abcd\nbcda\ncdab\ndabc\n-\n-\n");
    MeasureOptions options;
    const Measures whole = measure(board, options);
    ASSERT_FALSE(whole.overCap);
    options.stateCap = whole.states;
    EXPECT_FALSE(measure(board, options).overCap);
    options.stateCap = whole.states - 1;
    const Measures capped = measure(board, options);
    EXPECT_TRUE(capped.overCap);
    EXPECT_FALSE(capped.solvable());
    EXPECT_EQ(describe(capped, options.stateCap),
              "over the cap of " + std::to_string(whole.states - 1) + " states");
}

// A copy with its colours renamed measures the same; one with its bottles reordered too has the
// same states (the novice's dice may fall on other pours).
TEST(Measures, SameForTheSameBoardUpToColourNamesAndBottleOrder) {
    Rng rng(17);
    for (int trial = 0; trial < 6; ++trial) {
        const Board board = shapedBoard(rng, {5, 2, 1, 1});
        SCOPED_TRACE(formatBoard(board));
        Board copy = board;
        std::vector<int> rename{3, 0, 4, 1, 2};
        for (Bottle& b : copy.bottles)
            for (int& c : b) c = rename[static_cast<std::size_t>(c)];
        const Measures m = measure(board);
        EXPECT_EQ(measure(copy), m);
        rng.shuffle(copy.bottles);
        const Measures reordered = measure(copy);
        EXPECT_EQ(reordered.states, m.states);
        EXPECT_EQ(reordered.doomed, m.doomed);
        EXPECT_EQ(reordered.shortest, m.shortest);
    }
}
TEST(BoardText, ReadsLettersDashesAndComments) {
    const Board board = parseBoard("# comment\nab ab\n\nbaba\n-\n");
    const Board expected{{{0, 1, 0, 1}, {1, 0, 1, 0}, {}}};
    EXPECT_EQ(board, expected);
    EXPECT_EQ(parseBoard(formatBoard(board)), board);
}

TEST(BoardText, RefusesWhatTheSolverCannotHoldNamingTheLine) {
    // The first two faults belong to one line and name it, counting from 1. The last two appear
    // only when the board is taken as a whole, so their messages start with "board": the letters a
    // to p make 16 colours, one over the limit.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"ab\nabcde\n", "line 2: 5 layers (at most 4)"},
        {"a1\n", "line 1: '1' is not a colour letter"},
        {"abcd\nefgh\nijkl\nmnop\n", "board: 16 colours (at most 15)"},
        {"-\n-\n-\n-\n-\n-\n-\n-\n-\n-\n-\n-\n-\n-\n-\n-\n-\n", "board: 17 bottles (at most 16)"},
    };
    for (const auto& c : cases) {
        try {
            parseBoard(c.text);
            // Reached only when parseBoard returns instead of throwing. Without it, text that is
            // wrongly accepted would pass the test.
            ADD_FAILURE() << "read " << c.text;
        } catch (const BoardError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Solver, SolutionReplayedThroughTheRulesCompletesTheBoard) {
    const Board board = parseBoard(readFile(kData + "two_colours.txt"));
    // The fast search and the shortest search are both held to the same checks.
    for (bool shortest : {false, true}) {
        SolveOptions options;
        options.shortest = shortest;
        const SolveResult r = solve(board, options);
        ASSERT_EQ(r.status, SolveStatus::Solved);
        EXPECT_EQ(sealsAfter(board, r.moves), sealableCount(board));
        // Needs at least one move, which is why the status is asserted before this. Any prefix of
        // a playable sequence is itself playable, so the optional from sealsAfter holds a value on
        // the next line.
        std::vector<Move> allButLast(r.moves.begin(), r.moves.end() - 1);
        EXPECT_LT(*sealsAfter(board, allButLast), sealableCount(board));  // completes on the last pour
    }
}

TEST(Solver, ProvesAnUnsolvableBoard) {
    const Board board = parseBoard(readFile(kData + "unsolvable.txt"));
    // Confirms the data file first: if its board could make four seals after all, the test stops
    // here and does not blame the solver.
    ASSERT_EQ(fewestPoursByBreadthFirst(board, 4), -1);
    EXPECT_EQ(solve(board).status, SolveStatus::Unsolvable);
    SolveOptions shortest;
    shortest.shortest = true;
    EXPECT_EQ(solve(board, shortest).status, SolveStatus::Unsolvable);
}

TEST(Solver, RefusedMoveIsNotReplayed) {
    const Board board = parseBoard("ab\nba\n-\n");
    // An empty optional means a move was refused, which differs from 0, a legal sequence that
    // sealed nothing. The third check is that second case: b goes into the empty bottle and no
    // bottle is complete.
    EXPECT_EQ(sealsAfter(board, {{0, 1}}), std::nullopt);  // b onto a
    EXPECT_EQ(sealsAfter(board, {{2, 0}}), std::nullopt);  // nothing to pour
    EXPECT_EQ(sealsAfter(board, {{0, 2}}), 0);
}

// Small random boards, some with part-filled bottles and some that cannot be completed: the
// shortest solution and the verdict agree with breadth-first search.
TEST(Solver, ShortestMatchesBreadthFirstSearch) {
    const std::uint64_t seed = 20240611;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Rng rng(seed);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // The sizes stay small because the breadth-first search keeps a key for each exact board
        // it meets, and that number climbs steeply with more colours and bottles.
        Board board = randomBoard(rng, 2 + rng.below(3), 1 + rng.below(2));
        if (trial % 3 == 0) {  // move a top layer over, so not every bottle starts full
            board.bottles.back().push_back(board.bottles[0].back());
            board.bottles[0].pop_back();
        }
        // Shuffled after the layer is moved, so the part-filled bottles do not always sit first
        // and last.
        rng.shuffle(board.bottles);
        const int fill = sealableCount(board);
        const int expected = fewestPoursByBreadthFirst(board, fill);
        SolveOptions options;
        options.shortest = true;
        const SolveResult r = solve(board, options);
        // Folds verdict and length into one number to match the breadth-first result. Any status
        // but Solved counts as -1, so a missed solution and an invented one both fail.
        EXPECT_EQ(r.status == SolveStatus::Solved ? static_cast<int>(r.moves.size()) : -1, expected)
            << formatBoard(board);
        if (r.status == SolveStatus::Solved) {
            // A correct length alone does not show that the moves are legal, so they are replayed
            // as well.
            EXPECT_EQ(sealsAfter(board, r.moves), fill);
        }
    }
}

// The fast search run in slices, one state a slice or one batch past its deadline, reaches the
// answer of the whole search with the same effort; its verdict agrees with breadth-first search,
// and it gives up at the same state limit.
TEST(Solver, SearchInSlicesAgreesWithTheWholeSearch) {
    const std::uint64_t seed = 99;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Rng rng(seed);
    std::vector<std::pair<Board, SolveOptions>> cases{{parseBoard(readFile(kData + "unsolvable.txt")), {}}};
    SolveOptions tight;
    // Low enough that the search of two_colours.txt stops before it has an answer.
    tight.stateLimit = 5;
    cases.push_back({parseBoard(readFile(kData + "two_colours.txt")), tight});
    for (int trial = 0; trial < 24; ++trial) {
        Board board = randomBoard(rng, 2 + rng.below(3), 1 + rng.below(2));
        if (trial % 2 == 0) {
            board.bottles.back().push_back(board.bottles[0].back());
            board.bottles[0].pop_back();
        }
        cases.push_back({board, {}});
    }
    // A deadline that has already passed, so a slice limited by the clock is late from its start.
    const auto past = SteppedSolve::Clock::now() - std::chrono::seconds(1);
    for (const auto& [board, options] : cases) {
        SCOPED_TRACE(formatBoard(board));
        const SolveResult whole = solve(board, options);
        // The limited case is recognised by its limit value, so the default stateLimit must not
        // also be 5.
        if (options.stateLimit == tight.stateLimit) {
            EXPECT_EQ(whole.status, SolveStatus::GaveUp);
        } else {
            const bool solvable = fewestPoursByBreadthFirst(board, sealableCount(board)) >= 0;
            EXPECT_EQ(whole.status, solvable ? SolveStatus::Solved : SolveStatus::Unsolvable);
        }
        for (bool byCount : {true, false}) {
            SteppedSolve sliced(board, options);
            int slices = 0;
            // step returns true once the search has finished. Each mode disables the other limit:
            // counted slices get one state and a deadline that never comes, while timed slices get
            // an unlimited count and the past deadline. The bound on slices turns a search that
            // makes no progress into a failure instead of a hang.
            while (!sliced.step(byCount ? SteppedSolve::Clock::time_point::max() : past,
                                byCount ? 1 : UINT64_MAX))
                ASSERT_LT(++slices, 100000);
            EXPECT_EQ(sliced.result().status, whole.status);
            EXPECT_EQ(sliced.result().moves, whole.moves);
            // Equal effort shows that pausing neither repeats nor skips states. Equal moves alone
            // could hide that.
            EXPECT_EQ(sliced.result().stats.expanded, whole.stats.expanded);
            if (byCount) {
                // A slice of one state can expand at most one, so there must be at least as many
                // steps as expansions.
                EXPECT_GE(static_cast<std::uint64_t>(sliced.steps()), whole.stats.expanded);
            }
        }
    }
}

// A full bottle of one colour poured into an empty one seals it: the one pour that completes
// `aaaa / -`, though it only moves a bottle whole.
TEST(Solver, FullOneColourBottleIntoAnEmptyOneIsAPour) {
    const Board board = parseBoard("aaaa\n-\n");
    for (bool shortest : {false, true}) {
        SolveOptions options;
        options.shortest = shortest;
        options.fill = 1;
        const SolveResult r = solve(board, options);
        ASSERT_EQ(r.status, SolveStatus::Solved) << "shortest " << shortest;
        EXPECT_EQ(r.moves, (std::vector<Move>{{0, 1}}));
    }
}

// With fewer seals to make than the board's colours allow, the shortest proof still agrees with
// breadth-first search: the bound for whole boards must not be used there.
TEST(Solver, ShortestAtAFillBelowTheSealableColoursMatchesBreadthFirstSearch) {
    const std::uint64_t seed = 7;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Rng rng(seed);
    for (int trial = 0; trial < 24; ++trial) {
        const Board board = randomBoard(rng, 3 + rng.below(2), 1 + rng.below(2));
        // Stops short of the full count, which ShortestMatchesBreadthFirstSearch covers. A board
        // with three sealable colours is tried at fills 1 and 2.
        for (int fill = 1; fill < sealableCount(board); ++fill) {
            SCOPED_TRACE("fill " + std::to_string(fill) + "\n" + formatBoard(board));
            SolveOptions options;
            options.shortest = true;
            options.fill = fill;
            const SolveResult r = solve(board, options);
            const int expected = fewestPoursByBreadthFirst(board, fill);
            EXPECT_EQ(r.status == SolveStatus::Solved ? static_cast<int>(r.moves.size()) : -1, expected);
            if (r.status == SolveStatus::Solved) {
                EXPECT_GE(sealsAfter(board, r.moves), fill);
            }
        }
    }
}

// A target of no seals is never met, since completion is counted when a seal is made; nor is one
// above what the colours can seal. Both searches prove it without searching.
TEST(Solver, ATargetOfNoSealsOrBeyondTheColoursIsUnsolvable) {
    const Board board = parseBoard("aaab\nbbba\n-\n");
    for (int fill : {0, 3}) {
        for (bool shortest : {false, true}) {
            SCOPED_TRACE("fill " + std::to_string(fill) + (shortest ? ", shortest" : ""));
            SolveOptions options;
            options.shortest = shortest;
            options.fill = fill;
            const SolveResult r = solve(board, options);
            EXPECT_EQ(r.status, SolveStatus::Unsolvable);
            EXPECT_TRUE(r.moves.empty());
            EXPECT_EQ(r.stats.expanded, 0u);
        }
    }
}

// Layers are four bits with 0 meaning none, so the solver holds colours 0 to 14: a 16th colour
// is refused by both searches, not folded into a neighbouring layer.
TEST(Solver, ASixteenthColourIsRefusedAndAFifteenthIsNot) {
    for (int colours : {15, 16}) {
        SCOPED_TRACE(std::to_string(colours) + " colours");
        Board board;
        for (int c = 0; c < colours; ++c) board.bottles.push_back({c});
        Board single{{{colours - 1, colours - 1, colours - 1, colours - 1}, {}}};  // only the highest
        for (const Board& b : {board, single}) {
            for (bool shortest : {false, true}) {
                SolveOptions options;
                options.shortest = shortest;
                if (colours == 16) {
                    EXPECT_THROW(solve(b, options), BoardError) << formatBoard(b);
                    EXPECT_THROW(SteppedSolve(b, options), BoardError);
                } else {
                    EXPECT_NO_THROW(solve(b, options)) << formatBoard(b);
                }
            }
        }
        SolveOptions one;
        one.fill = 1;
        if (colours == 15) {
            const SolveResult r = solve(single, one);
            EXPECT_EQ(r.status, SolveStatus::Solved);
            EXPECT_EQ(sealsAfter(single, r.moves), 1);
        }
    }
}

// A slice paced by the clock ends at its deadline: one small batch of expansions past it, however
// many it was allowed, and the search goes on at the next slice.
TEST(Solver, AClockPacedSliceStopsAtItsDeadline) {
    const Board board = parseBoard(readFile(kData + "unsolvable.txt"));  // searched to the end
    const SolveResult whole = solve(board);
    ASSERT_EQ(whole.status, SolveStatus::Unsolvable);
    ASSERT_GT(whole.stats.expanded, 3u * 16u);  // more than the three slices below reach
    SteppedSolve sliced(board);
    const auto past = SteppedSolve::Clock::now() - std::chrono::seconds(1);
    std::uint64_t before = 0;
    for (int slice = 1; slice <= 3; ++slice) {
        EXPECT_FALSE(sliced.step(past)) << "slice " << slice;
        const std::uint64_t expanded = sliced.result().stats.expanded;
        EXPECT_GT(expanded, before) << "each slice searches";
        EXPECT_LE(expanded - before, 16u) << "slice " << slice << " ran past its deadline";
        before = expanded;
    }
    EXPECT_EQ(sliced.steps(), 3);
    EXPECT_FALSE(sliced.done());
    while (!sliced.step(SteppedSolve::Clock::now() + std::chrono::hours(1))) {
    }
    EXPECT_EQ(sliced.result().status, whole.status);
    EXPECT_EQ(sliced.result().stats.expanded, whole.stats.expanded);
}

// Colours that do not come in whole fours: each four layers of a colour make one seal, the rest
// stay. Boards like these have no bound of the whole-board kind, so the shortest proof, at the
// seals the colours allow, must still agree with breadth-first search.
TEST(Solver, BoardsWithPartColourSetsCountTheirSealsAndSolveShortest) {
    const struct {
        const char* text;
        int sealable;
    } counted[] = {
        {"aaa\nbbb\n-\n", 0},         {"aaab\nbbba\na\n", 2},       {"aaaa\naaa\n-\n", 1},
        {"aaaa\naaaa\n-\n", 2},       {"abab\nbab\n-\n", 1},        {"aabb\nccaa\nbbcc\nb\n", 3},
        {"abcd\nabcd\nabc\nab\n", 2}, {"aaab\nbbbc\ncccd\n-\n", 2},
    };
    for (const auto& c : counted) EXPECT_EQ(sealableCount(parseBoard(c.text)), c.sealable) << c.text;

    const std::uint64_t seed = 31;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Rng rng(seed);
    int solved = 0, unsolvable = 0;
    for (int trial = 0; trial < 40; ++trial) {
        // Two or three colours of 3 to 6 layers each, dealt into bottles of three or four, with
        // one or two empty bottles.
        std::vector<int> layers;
        const int colours = 2 + rng.below(2);
        for (int c = 0; c < colours; ++c)
            for (int n = 3 + rng.below(4); n > 0; --n) layers.push_back(c);
        rng.shuffle(layers);
        Board board;
        for (std::size_t i = 0; i < layers.size();) {
            Bottle bottle;
            for (int n = 3 + rng.below(2); n > 0 && i < layers.size(); --n) bottle.push_back(layers[i++]);
            board.bottles.push_back(bottle);
        }
        for (int e = 1 + rng.below(2); e > 0; --e) board.bottles.emplace_back();
        SCOPED_TRACE(formatBoard(board));
        const int fill = sealableCount(board);
        const int expected = fill > 0 ? fewestPoursByBreadthFirst(board, fill) : -1;
        for (bool shortest : {true, false}) {
            SolveOptions options;
            options.shortest = shortest;
            const SolveResult r = solve(board, options);
            ASSERT_NE(r.status, SolveStatus::GaveUp);
            EXPECT_EQ(r.status == SolveStatus::Solved, expected >= 0) << "shortest " << shortest;
            if (r.status != SolveStatus::Solved) continue;
            EXPECT_EQ(sealsAfter(board, r.moves), fill);
            if (shortest) {
                EXPECT_EQ(static_cast<int>(r.moves.size()), expected);
            }
        }
        (expected >= 0 ? solved : unsolvable) += 1;
    }
    EXPECT_GT(solved, 5);
    EXPECT_GT(unsolvable, 0);
}

// The same board with colours renamed and bottles reordered.
Board disguised(const Board& board, Rng& rng) {
    // Starts as the identity and is then shuffled, so it remains one to one and two colours can
    // never merge. It spans kMaxColours, so the copy may use letters the board did not have. Layer
    // order inside a bottle is left alone.
    std::vector<int> rename(kMaxColours);
    for (int c = 0; c < kMaxColours; ++c) rename[static_cast<std::size_t>(c)] = c;
    rng.shuffle(rename);
    Board out = board;
    for (Bottle& b : out.bottles)
        for (int& c : b) c = rename[static_cast<std::size_t>(c)];
    rng.shuffle(out.bottles);
    return out;
}

TEST(Duplicates, RenamedAndReorderedBoardIsTheSameOtherwiseNot) {
    const std::uint64_t seed = 99;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Rng rng(seed);
    for (int trial = 0; trial < 20; ++trial) {
        const Board board = randomBoard(rng, 3 + rng.below(10), 2);
        const Board copy = disguised(board, rng);
        EXPECT_EQ(canonicalKey(copy), canonicalKey(board)) << formatBoard(board) << "vs\n"
                                                           << formatBoard(copy);
        Board changed = board;  // two layers of different colours swapped between bottles
        for (std::size_t b = 1; b < changed.bottles.size(); ++b)
            if (changed.bottles[b][3] != changed.bottles[0][3]) {
                // Index 3 is the top of a full bottle. Equal tops are passed over, because
                // swapping them would leave the board as it was and the key would rightly match.
                std::swap(changed.bottles[b][3], changed.bottles[0][3]);
                break;
            }
        EXPECT_NE(canonicalKey(changed), canonicalKey(board)) << formatBoard(board);
    }
    int sameAs = 0;
    const Board a = parseBoard("abab\nbaab\n-\n"), b = parseBoard("abba\nabab\n-\n");
    // The result is the position of the later board counted from 1, with 0 for none, and sameAs
    // receives the position of the earlier one. Board b is not a disguise of a: swapping the
    // colours of a gives baba / abba, while b is abba / abab.
    EXPECT_EQ(firstDuplicate({a, b, disguised(a, rng)}, sameAs), 3);
    EXPECT_EQ(sameAs, 1);
    EXPECT_EQ(firstDuplicate({a, b}, sameAs), 0);
}

// The order of layers inside a bottle is part of the board: these two are different levels.
TEST(Duplicates, BoardsDifferingOnlyInLayerOrderAreNotDuplicates) {
    const Board a = parseBoard("abab\naabb\n-\n-\n"), b = parseBoard("abba\naabb\n-\n-\n");
    EXPECT_NE(canonicalKey(a), canonicalKey(b));
    int sameAs = 0;
    EXPECT_EQ(firstDuplicate({a, b}, sameAs), 0);
}

// Per-level figures for the climb's checks: a doomed share per level, shapes all different
// unless the case says otherwise.
std::vector<LevelReport> reportsOf(const std::vector<double>& doomed) {
    std::vector<LevelReport> out;
    for (std::size_t l = 0; l < doomed.size(); ++l) {
        LevelReport r;
        r.measures.states = 1000;
        r.measures.doomed = static_cast<std::uint32_t>(std::lround(doomed[l] * 1000));
        r.measures.shortest = 10;
        r.shape = "shape " + std::to_string(l);
        out.push_back(r);
    }
    return out;
}

std::string joined(const std::vector<Problem>& problems) {
    std::string s;
    for (const Problem& p : problems) s += p.what + "\n";
    return s;
}

TEST(Schedule, ColoursClimbAndLevelsOneToThreeTeach) {
    EXPECT_EQ(coloursFor(1), 2);
    const Shape first = shapeFor(1);
    EXPECT_EQ(first.colours, 2);
    EXPECT_EQ(first.empties, 1);
    EXPECT_EQ(first.bottles(), 3);
    EXPECT_EQ(shapeFor(2).bottles(), 5);
    EXPECT_EQ(shapeFor(2).empties, 2);
    EXPECT_GE(coloursFor(60), 10);
    EXPECT_EQ(coloursFor(100), kMostColours);
    EXPECT_EQ(coloursFor(20000), kMostColours);
    int lastNew = 1;
    for (int level = 2; level <= 200; ++level) {
        ASSERT_GE(coloursFor(level), coloursFor(level - 1)) << level;
        if (coloursFor(level) > coloursFor(level - 1)) {
            if (coloursFor(level) <= 10) {
                EXPECT_LE(level - lastNew, 8) << "colour " << coloursFor(level) << " at level " << level;
            }
            lastNew = level;
        }
    }
    for (int level : {1, 2, 3}) EXPECT_EQ(targetDoomedShare(level), 0.0);
    double before = 0;
    for (int level = 4; level <= 20000; ++level) {
        const double t = targetDoomedShare(level);
        const bool bandStarts = level > kTeachingLevels && (level - kTeachingLevels - 1) % kBandLevels == 0;
        if (level <= kTeachingLevels || bandStarts) {
            ASSERT_GT(t, before) << level;  // rising through the teaching stretch and band over band
        } else {
            ASSERT_EQ(t, before) << level;  // one figure a band
        }
        ASSERT_LE(t - before, 0.015) << level;  // no jump, at the teaching stretch's end either
        before = t;
    }
    EXPECT_GE(targetDoomedShare(4750), 0.45);
}

// Every level's shape has at most 15 bottles, four layers a colour, and never one empty bottle
// with every other full; a band of 250 uses several shapes.
TEST(Schedule, ShapesFitTheBoardAndRotate) {
    std::set<std::pair<int, int>> seen;  // (threes * 10 + twos, empties) in levels 351-600
    for (int level = 1; level <= 2000; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Shape s = shapeFor(level);
        EXPECT_EQ(s.colours, coloursFor(level));
        EXPECT_LE(s.bottles(), kMostStartBottles);
        EXPECT_EQ(4 * s.fullBottles() + 3 * s.threes + 2 * s.twos, 4 * s.colours);
        if (level > 1) {  // the tutorial's 2 colours in 3 bottles
            EXPECT_FALSE(s.empties == 1 && s.threes == 0 && s.twos == 0);
        }
        if (level >= 351 && level <= 600) seen.insert({s.threes * 10 + s.twos, s.empties});
    }
    EXPECT_GE(seen.size(), 6u);
}

TEST(Schedule, BandsOfTwoHundredFiftyAfterTheTeachingStretch) {
    const struct {
        int count;
        std::vector<std::pair<int, int>> bands;
    } cases[] = {
        {60, {{1, 60}}},
        {100, {{1, 100}}},
        {200, {{1, 100}, {101, 200}}},
        {600, {{1, 100}, {101, 350}, {351, 600}}},
        {700, {{1, 100}, {101, 350}, {351, 700}}},  // a short last band joins the one before
        {850, {{1, 100}, {101, 350}, {351, 600}, {601, 850}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> got;
        for (const Band& b : bandsOf(c.count)) got.push_back({b.first, b.last});
        EXPECT_EQ(got, c.bands) << c.count;
    }
}

TEST(Schedule, ShapeKeyIsTheCountsAndTheSetOfPatterns) {
    const Board a = parseBoard("abab\ncdcd\nacbd\n-\n"), b = parseBoard("cdcd\nbaba\ndbca\n-\n");
    EXPECT_EQ(shapeKey(a), shapeKey(b));
    EXPECT_EQ(shapeKey(a), "4c4b 1x0 3x4 - abab abcd");
    EXPECT_NE(shapeKey(a), shapeKey(parseBoard("abab\ncddc\nacbd\n-\n")));     // another pattern
    EXPECT_NE(shapeKey(a), shapeKey(parseBoard("abab\ncdcd\nacbd\n-\n-\n")));  // another count
}

// Small runs of the generator: the first levels of a longer run are the levels of a shorter one,
// whatever the threads; the teaching levels follow the schedule; no two levels are the same
// board and none shares a shape with one of the 49 before.
TEST(Generator, LongerRunsAppendAndTheTeachingLevelsFollowTheSchedule) {
    GenerateOptions options;
    options.seed = 5;
    SCOPED_TRACE("seed 5");
    options.count = 40;
    options.candidates = 6;
    options.threads = 3;
    const auto shorter = generateLevels(options);
    options.count = 56;
    options.threads = 1;
    const auto longer = generateLevels(options);
    ASSERT_EQ(shorter.size(), 40u);
    ASSERT_EQ(longer.size(), 56u);
    std::vector<Board> boards;
    std::map<std::string, int> shapeAt;
    for (std::size_t l = 0; l < longer.size(); ++l) {
        const int level = static_cast<int>(l + 1);
        SCOPED_TRACE("level " + std::to_string(level));
        const Board& board = longer[l].board;
        if (l < shorter.size()) {
            EXPECT_EQ(board, shorter[l].board);
            EXPECT_EQ(longer[l].measures, shorter[l].measures);
        }
        boards.push_back(board);
        EXPECT_EQ(colourCount(board), coloursFor(level));
        const SolveResult r = solve(board);
        ASSERT_EQ(r.status, SolveStatus::Solved);
        EXPECT_EQ(sealsAfter(board, r.moves), colourCount(board));
        EXPECT_EQ(longer[l].measures, measure(board));
        for (const Bottle& b : board.bottles) EXPECT_FALSE(rules::isSealedSet(b, static_cast<int>(b.size())));
        if (level <= 3) {
            EXPECT_EQ(longer[l].measures.doomed, 0u);
        }
        auto [it, added] = shapeAt.emplace(shapeKey(board), level);
        if (!added) {
            EXPECT_GE(level - it->second, kShapeWindow) << shapeKey(board);
        }
        it->second = level;
    }
    const Board& first = longer[0].board;
    EXPECT_EQ(colourCount(first), 2);
    EXPECT_TRUE(first.bottles.size() == 3u || first.bottles.size() == 4u);
    EXPECT_TRUE(
        std::any_of(first.bottles.begin(), first.bottles.end(), [](const Bottle& b) { return b.empty(); }));
    EXPECT_EQ(longer[1].board.bottles.size(), 5u);
    int sameAs = 0;
    EXPECT_EQ(firstDuplicate(boards, sameAs), 0);
    // The doomed share climbs: the last ten are harder than levels 4-13 by their medians.
    std::vector<double> early, late;
    for (int l = 3; l < 13; ++l) early.push_back(longer[static_cast<std::size_t>(l)].measures.doomedShare());
    for (int l = 46; l < 56; ++l) late.push_back(longer[static_cast<std::size_t>(l)].measures.doomedShare());
    EXPECT_LT(median(early), median(late));
}

// With one candidate a level, small boards soon repeat a board or a recent shape, and levels 2
// and 3 soon draw one that can be lost: the generator draws more until it has a new one, the
// same draws whatever the threads.
TEST(Generator, DrawsMoreWhenItsFirstCandidateIsTaken) {
    GenerateOptions options;
    options.seed = 1;
    options.count = 40;
    options.candidates = 1;
    options.threads = 2;
    const auto levels = generateLevels(options);
    options.threads = 5;  // the extra draws do not depend on the threads either
    const auto again = generateLevels(options);
    ASSERT_EQ(again.size(), levels.size());
    for (std::size_t l = 0; l < levels.size(); ++l) EXPECT_EQ(again[l].board, levels[l].board) << l + 1;
    std::vector<Board> boards;
    std::map<std::string, int> shapeAt;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const int level = static_cast<int>(l + 1);
        boards.push_back(levels[l].board);
        EXPECT_TRUE(levels[l].measures.solvable()) << level;
        if (level <= 3) {
            EXPECT_EQ(levels[l].measures.doomed, 0u) << level;
        }
        auto [it, added] = shapeAt.emplace(shapeKey(levels[l].board), level);
        if (!added) {
            EXPECT_GE(level - it->second, kShapeWindow) << level << ": " << it->first;
        }
        it->second = level;
    }
    int sameAs = 0;
    EXPECT_EQ(firstDuplicate(boards, sameAs), 0);
}

// With bands of 20 after 10 teaching levels, each band is laid out by rising doomed share, the
// bands climb and no level stands out above the 50 after it; a run that ends inside a band gives
// the same levels as a longer one.
TEST(Generator, BandsAreLaidOutRisingWithoutSpikes) {
    GenerateOptions options;
    options.seed = 3;
    options.count = 70;
    options.threads = 4;
    options.candidates = 6;
    options.teachingLevels = 10;
    options.bandLevels = 20;
    const auto levels = generateLevels(options);
    options.count = 55;  // inside the band 51-70
    const auto shorter = generateLevels(options);
    ASSERT_EQ(levels.size(), 70u);
    ASSERT_EQ(shorter.size(), 55u);
    for (std::size_t l = 0; l < shorter.size(); ++l) EXPECT_EQ(shorter[l].board, levels[l].board) << l + 1;
    std::vector<LevelReport> reports;
    std::vector<Board> boards;
    for (const GeneratedLevel& l : levels) {
        LevelReport r;
        r.measures = l.measures;
        r.shape = shapeKey(l.board);
        reports.push_back(r);
        boards.push_back(l.board);
    }
    for (int first = 11; first <= 70; first += 20) {
        int falls = 0;
        for (int l = first; l < first + 19; ++l)
            falls += reports[static_cast<std::size_t>(l)].measures.doomedShare() <
                     reports[static_cast<std::size_t>(l - 1)].measures.doomedShare();
        EXPECT_LE(falls, 2) << "band from " << first;  // a shape too close may swap neighbours
    }
    std::vector<int> spikes;
    EXPECT_EQ(joined(climbProblems(reports, bandsOf(70, 10, 20), spikes)), "");
    int sameAs = 0;
    EXPECT_EQ(firstDuplicate(boards, sameAs), 0);
}

TEST(Generator, ShapedBoardsHaveTheirShapeAndLookUnsorted) {
    Rng rng(3);
    for (const Shape& shape : shapesOf(7)) {
        for (int trial = 0; trial < 10; ++trial) {
            const Board b = shapedBoard(rng, shape);
            std::map<std::size_t, int> bySize;
            std::map<int, int> layers;
            for (const Bottle& bottle : b.bottles) {
                ++bySize[bottle.size()];
                for (int c : bottle) ++layers[c];
                for (std::size_t i = 2; i < bottle.size(); ++i)
                    EXPECT_FALSE(bottle[i] == bottle[i - 1] && bottle[i] == bottle[i - 2]) << formatBoard(b);
            }
            EXPECT_EQ(bySize[0], shape.empties);
            EXPECT_EQ(bySize[2], shape.twos);
            EXPECT_EQ(bySize[3], shape.threes);
            EXPECT_EQ(bySize[4], shape.fullBottles());
            EXPECT_EQ(layers.size(), 7u);
            for (auto [c, n] : layers) EXPECT_EQ(n, 4);
            EXPECT_TRUE(b.bottles.back().empty() || shape.empties == 0);
        }
    }
}

TEST(Generator, CatalogueIdentitiesAreTheColourListInOrder) {
    const std::vector<Color> identities = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    // Across the three boards the letters first appear in the order a, b, c, d: two in the first
    // board, then c, then d. That is the order in which the colour list must name the identities.
    const std::vector<Board> boards = {parseBoard("abab\nbaba\n-\n"), parseBoard("abca\ncabc\nbcab\n-\n"),
                                       parseBoard("dcba\nabcd\ncdab\nbadc\n-\n")};
    const levelseditor catalogue = catalogueOf(boards, identities, 3);
    std::vector<std::string> expected;
    for (const Color& c : identities) expected.push_back(rules::colourText(c));
    EXPECT_EQ(colourList(catalogue), expected);
    // Keys are compared, so other colour numbers or another bottle order would pass, but a changed
    // layer would not.
    for (std::size_t l = 0; l < boards.size(); ++l)
        EXPECT_EQ(canonicalKey(boardOfLevel(catalogue.Levels[l])), canonicalKey(boards[l]));
}

TEST(Validate, ClimbChecksNameTheBandTheSpikesAndTheShape) {
    // 1-10 teach, then bands of 20 (11-30, 31-50, 51-70), on a steady rise.
    std::vector<double> rising;
    for (int l = 0; l < 70; ++l) rising.push_back(0.002 * l);
    const std::vector<Band> bands = bandsOf(70, 10, 20);
    ASSERT_EQ(bands.size(), 4u);
    std::vector<int> spikes;
    EXPECT_EQ(joined(climbProblems(reportsOf(rising), bands, spikes)), "");
    EXPECT_TRUE(spikes.empty());

    std::vector<double> fallen = rising;  // band 31-50 below band 11-30
    for (int l = 30; l < 50; ++l) fallen[static_cast<std::size_t>(l)] = 0.030;
    const std::string fall = joined(climbProblems(reportsOf(fallen), bands, spikes));
    EXPECT_NE(fall.find("levels 31-50: median doomed share 0.030, below 0.039 of levels 11-30"),
              std::string::npos)
        << fall;

    // The teaching stretch may be harder than the band after it; only bands of 250 are judged.
    std::vector<double> hardTeaching = rising;
    for (int l = 0; l < 10; ++l) hardTeaching[static_cast<std::size_t>(l)] = 0.05;
    spikes.clear();
    EXPECT_EQ(joined(climbProblems(reportsOf(hardTeaching), bands, spikes)).find("median"),
              std::string::npos);

    // Spikes: 70 levels allow none (1% rounds down); one level above the 50 after it is one.
    std::vector<double> spiky = rising;
    spiky[5] = 0.5;
    const std::string spike = joined(climbProblems(reportsOf(spiky), bands, spikes));
    EXPECT_EQ(spikes, std::vector<int>{6});
    EXPECT_NE(spike.find(
                  "1 spikes (levels harder than the 90th percentile of the 50 after them), more than 1% (0)"),
              std::string::npos)
        << spike;
    // A level as hard as the 90th percentile of the 50 after it is no spike.
    std::vector<double> level = rising;
    level[5] = percentile(std::vector<double>(rising.begin() + 6, rising.begin() + 56), 0.9);
    EXPECT_EQ(joined(climbProblems(reportsOf(level), bands, spikes)), "");

    auto shapes = reportsOf(rising);
    shapes[60].shape = shapes[11].shape;  // 49 levels apart
    EXPECT_NE(joined(climbProblems(shapes, bands, spikes)).find("level 61: the same shape as level 12"),
              std::string::npos);
    shapes = reportsOf(rising);
    shapes[61].shape = shapes[11].shape;  // 50 apart: allowed
    EXPECT_EQ(joined(climbProblems(shapes, bands, spikes)), "");
}

// A generated catalogue written to a temporary file, with its cache beside it.
struct TempCatalogue {
    std::string path;
    explicit TempCatalogue(const std::string& name)
        : path(::testing::TempDir() + "levels_" + name + "_" + std::to_string(getpid()) + ".json") {}
    ~TempCatalogue() {
        std::remove(path.c_str());
        std::remove(cachePathFor(path).c_str());
    }
    void write(const std::vector<Board>& boards) const {
        std::vector<Color> identities;
        for (const Rgb& c : parsePalette(test::slurp(kAssets + "/palette.json")))
            identities.push_back(
                {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1});
        std::ofstream(path, std::ios::trunc) << writeCompactCatalogue(catalogueOf(boards, identities, 1));
    }
};

std::vector<Board> generatedBoards(int count) {
    GenerateOptions options;
    options.seed = 11;
    options.count = count;
    options.candidates = 6;
    std::vector<Board> boards;
    for (const GeneratedLevel& l : generateLevels(options)) boards.push_back(l.board);
    return boards;
}

// validate through the program, on 70 generated levels in bands of 20 after 10 teaching ones:
// it passes as generated and fails, naming the band, with one band moved before the one it
// followed; it writes the cache and fails when the cache lies about a sampled level.
TEST(Validate, FailsOnACatalogueWithABandReversedAndOnALyingCache) {
    const std::vector<Board> boards = generatedBoards(70);
    const std::string bands = " --teaching 10 --band 20 ";
    TempCatalogue good("climbing");
    good.write(boards);
    ToolRun run =
        test::runCommand(std::string(QM_LEVELS_BINARY) + " validate" + bands + "--write-cache " + good.path);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("wrote " + cachePathFor(good.path)), std::string::npos) << run.output;
    run = test::runCommand(std::string(QM_LEVELS_BINARY) + " validate" + bands + good.path);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("measured 1 (1 of them again against the cache), 69 from the cache"),
              std::string::npos)
        << run.output;

    // Levels 31-50 swapped with 11-30: the band 31-50 is now the easier one after a harder one.
    std::vector<Board> swapped = boards;
    std::swap_ranges(swapped.begin() + 10, swapped.begin() + 30, swapped.begin() + 30);
    TempCatalogue reversed("reversed");
    reversed.write(swapped);
    run = test::runCommand(std::string(QM_LEVELS_BINARY) + " validate" + bands + reversed.path);
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("levels 31-50: median doomed share"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("of levels 11-30"), std::string::npos) << run.output;

    // Every cached doomed count one higher: level 1 is measured again and disagrees.
    auto cache = nlohmann::json::parse(test::slurp(cachePathFor(good.path)));
    for (auto& [key, v] : cache["Levels"].items()) v[1] = v[1].get<int>() + 1;
    std::ofstream(cachePathFor(good.path), std::ios::trunc) << cache.dump();
    run = test::runCommand(std::string(QM_LEVELS_BINARY) + " validate" + bands + good.path);
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("level 1: the measures cache says"), std::string::npos) << run.output;
}

TEST(Validate, FailsOnAnUnsolvableLevelADuplicateAndALevelOverTheStateCap) {
    const std::vector<Board> boards = {parseBoard("abab\nbaba\n-\n-\n"),
                                       parseBoard(test::slurp(kData + "unsolvable.txt")),
                                       parseBoard("baba\nabab\n-\n-\n")};
    TempCatalogue bad("bad_levels");
    bad.write(boards);
    ToolRun run = test::runCommand(std::string(QM_LEVELS_BINARY) + " validate " + bad.path);
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("level 2: cannot be completed without an extra tube"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("level 3: the same board as level 1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("first bad level: 2"), std::string::npos) << run.output;

    ValidateOptions options;
    options.measure.stateCap = 10;
    levelseditor catalogue = loadCatalogue(bad.path, 12);
    const Validation v = validateCatalogue(catalogue, options);
    EXPECT_NE(joined(v.problems).find("level 1: more than 10 reachable states without the tube"),
              std::string::npos)
        << joined(v.problems);
}

TEST(Curve, DrawsAPictureOfTheMeasures) {
    EXPECT_EQ(movingMedian({1, 9, 2, 8, 3}, 1), (std::vector<double>{5, 2, 8, 3, 5.5}));
    const std::vector<Board> boards = generatedBoards(30);
    TempCatalogue catalogue("curve");
    catalogue.write(boards);
    const std::string png = catalogue.path + ".png";
    const ToolRun run = test::runCommand(std::string(QM_LEVELS_BINARY) + " curve --teaching 10 --band 10 " +
                                         catalogue.path + " " + png);
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string bytes = test::slurp(png);
    std::remove(png.c_str());
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_GE(be32(16), 800);  // width
    EXPECT_GE(be32(20), 900);  // height: three panels
}

// Reference pairs from Sharma, Wu and Dalal (2005).
TEST(Palette, Ciede2000MatchesPublishedPairs) {
    const struct {
        Lab x, y;
        double expected;
    } pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
    };
    // The expected values have four decimals, hence the tolerance.
    for (const auto& p : pairs) EXPECT_NEAR(deltaE2000(p.x, p.y), p.expected, 1e-4);
}

// What the shipped palette reaches: a palette searched again must be at least as far apart in
// every vision, and never below what each vision needs.
TEST(Palette, ShippedPaletteKeepsItsSeparations) {
    const std::vector<Rgb> palette = parsePalette(readFile(kAssets + "/palette.json"));
    ASSERT_GE(palette.size(), 12u);
    const auto report = paletteReport(palette);
    const struct {
        Vision vision;
        double reached, needs;
    } floors[] = {
        {Vision::Normal, 20.7, kNormalSeparation},
        {Vision::Protanopia, 7.8, kDichromatSeparation},
        {Vision::Deuteranopia, 7.8, kDichromatSeparation},
        {Vision::Tritanopia, 7.9, kDichromatSeparation},
    };
    for (const auto& f : floors) {
        // The report is indexed by the value of the Vision enum, so the two orders must stay in
        // step.
        const double smallest = report[static_cast<std::size_t>(f.vision)];
        EXPECT_GE(smallest, f.reached) << visionName(f.vision);
        EXPECT_GE(smallest, f.needs) << visionName(f.vision);
    }
}

// The game shows colour identity j as palette entry j; the shipped catalogue names those colours.
TEST(Palette, ShippedCatalogueNamesThePaletteItShows) {
    const std::vector<Rgb> palette = parsePalette(readFile(kAssets + "/palette.json"));
    // The palette size is also the loader's colour limit, so a catalogue with too many colours is
    // refused here. The size check below catches one with too few.
    const std::vector<std::string> list = colourList(loadCatalogue(kAssets + "/levels.json", palette.size()));
    ASSERT_EQ(list.size(), palette.size());
    for (std::size_t j = 0; j < list.size(); ++j) {
        // Both sides are compared as colour text, with alpha 1 and three decimals, so smaller
        // rounding differences do not count. Changing a colour in only one of the two assets fails
        // here.
        const Color shown{static_cast<float>(palette[j].r), static_cast<float>(palette[j].g),
                          static_cast<float>(palette[j].b), 1};
        EXPECT_EQ(list[j], rules::colourText(shown)) << "colour " << j;
    }
}

TEST(Palette, RecolouringKeepsTheLevelsAndRenamesByListPosition) {
    const levelseditor before = parseCatalogue(
        R"({"Colours": [[0, 0, 1, 1], [1, 0, 0, 1]],
            "Levels": [{"FillingBottles": 1, "Bottles": [[0, 1], [], [0, 0, 1]]}]})",
        3);
    const std::vector<Rgb> palette{{0.25, 0.5, 0.75}, {1, 0.5, 0}, {0, 1, 0}};
    const levelseditor after = recoloured(before, palette);
    ASSERT_EQ(after.Levels.size(), 1u);
    // Despite its name, TotalNumberofBottles is the list of bottles, not a count.
    const auto& bottles = after.Levels[0].TotalNumberofBottles;
    ASSERT_EQ(bottles.size(), 3u);
    // These components are exact in binary, so narrowing them from double to float loses nothing
    // and exact comparison works.
    const Color first{0.25f, 0.5f, 0.75f, 1}, second{1, 0.5f, 0, 1};
    EXPECT_EQ(bottles[0].ColorsInBottle, (std::vector<Color>{first, second}));
    EXPECT_TRUE(bottles[1].ColorsInBottle.empty());
    EXPECT_EQ(bottles[2].ColorsInBottle, (std::vector<Color>{first, first, second}));
    EXPECT_EQ(after.Levels[0].FillingBottles, 1);
    // Two colours are in use and the palette has one entry, so the second has nothing to become.
    EXPECT_THROW(recoloured(before, {palette[0]}), std::runtime_error);
}

// Runs quillmere-levels with `args` (shell words), `input` on stdin.
ToolRun runTool(const std::string& args, const std::string& input = "") {
    // The arguments are pasted into the command unquoted, so a path containing spaces would split
    // into several words.
    return test::runCommand(std::string(QM_LEVELS_BINARY) + " " + args, input);
}

TEST(LevelsTool, EveryExitCodeTheReadmeListsHappensWhenItSays) {
    const std::string notJson =
        ::testing::TempDir() + "levels_tool_not_json_" + std::to_string(getpid()) + ".json";
    std::ofstream(notJson, std::ios::trunc) << "{\"Levels\": [";
    const struct {
        std::string args, input;
        int code;
        const char* says;
    } cases[] = {
        {"--help", "", 0, "Exit status"},
        {"solve", "aaaa\n-\n", 0, "1 -> 2"},
        {"solve " + kData + "unsolvable.txt", "", 1, "unsolvable"},
        {"validate " + notJson, "", 1, "does not load"},
        {"solve --bogus", "", 2, "unknown option --bogus"},
        {"solve --fill x", "abab\nbaba\n-\n", 2, "--fill needs a whole number"},
        {"solve --fill 0", "aaaa\n-\n", 1, "unsolvable"},
        {"solve --fill -1", "aaaa\n-\n", 2, "--fill needs a whole number"},
        {"solve", "aaaab\n", 2, "line 1: 5 layers"},
        {"solve", "aaab\nbbb\n-\n", 0, "1 -> 2"},  // the one seal its colours allow
        {"solve " + kData + "no_such_board.txt", "", 2, "cannot read"},
        {"frobnicate", "", 2, "unknown command"},
        {"solve --limit 5", "abcd\nbcda\ncdab\ndabc\n-\n-\n", 3, "gave up after 5 states"},
        {"measure", "abab\nbaba\n-\n", 0, "states 16  doomed 0.000  shortest 7  loss 0.000"},
        {"measure " + kData + "unsolvable.txt", "", 1, "doomed 1.000  shortest -1"},
        {"measure --cap 5", "abcd\nbcda\ncdab\ndabc\n-\n-\n", 3, "over the cap of 5 states"},
        {"generate --write-cache --count 3", "", 2, "--write-cache needs --out FILE"},
        {"curve " + notJson, "", 2, "curve takes a catalogue and an output file"},
    };
    std::set<int> seen;
    for (const auto& c : cases) {
        const ToolRun run = runTool(c.args, c.input);
        EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
        seen.insert(c.code);
    }
    const std::set<int> listed = test::tableCodes(test::readmeSection("## Level tools"));
    EXPECT_EQ(listed, seen) << "the README's exit codes and the codes checked here differ";
}

TEST(LevelsTool, HelpOnEveryCommandPrintsItsUsageAndSucceeds) {
    for (const char* command :
         {"generate", "solve", "validate", "measure", "curve", "colors", "palette", "boards"})
        for (const char* flag : {"--help", "-h"}) {
            const ToolRun run = runTool(std::string(command) + " --out /nonexistent/x " + flag);
            EXPECT_EQ(run.code, 0) << command << " " << flag << "\n" << run.output;
            EXPECT_EQ(run.output.rfind("Usage:\n  quillmere-levels " + std::string(command) + " ", 0), 0u)
                << run.output;
        }
}

TEST(ShippedCatalogue, LoadsAndKeepsTheLevelRules) {
    const std::size_t paletteSize = parsePalette(readFile(kAssets + "/palette.json")).size();
    const levelseditor catalogue = loadCatalogue(kAssets + "/levels.json", paletteSize);
    ASSERT_GE(catalogue.Levels.size(), 5000u);
    const std::vector<Band> bands = bandsOf(static_cast<int>(catalogue.Levels.size()));
    for (std::size_t l = 0; l < catalogue.Levels.size(); ++l) {
        SCOPED_TRACE("level " + std::to_string(l + 1));
        const Board board = boardOfLevel(catalogue.Levels[l]);
        const int colours = colourCount(board);
        EXPECT_EQ(catalogue.Levels[l].FillingBottles, colours);
        EXPECT_LE(static_cast<int>(board.bottles.size()), kMostStartBottles);
        std::map<int, int> layers;
        int empty = 0, partial = 0;
        for (const Bottle& b : board.bottles) {
            empty += b.empty();
            partial += !b.empty() && b.size() < 4;
            for (int c : b) ++layers[c];
            EXPECT_FALSE(rules::isSealedSet(b, static_cast<int>(b.size())));
        }
        EXPECT_FALSE(empty == 1 && partial == 0 && l > 0) << "one empty bottle with every other full";
        for (auto [colour, n] : layers) EXPECT_EQ(n, 4);
        if (l > 0) {
            const bool sameBand = std::any_of(bands.begin(), bands.end(), [&](const Band& b) {
                return b.first <= static_cast<int>(l) && static_cast<int>(l) + 1 <= b.last;
            });
            if (sameBand) {
                EXPECT_GE(colours, colourCount(boardOfLevel(catalogue.Levels[l - 1])));
            }
        }
    }
    const Board first = boardOfLevel(catalogue.Levels[0]);
    EXPECT_EQ(colourCount(first), 2);
    EXPECT_TRUE(first.bottles.size() == 3u || first.bottles.size() == 4u);
    EXPECT_TRUE(first.bottles.back().empty());
    EXPECT_GE(colourCount(boardOfLevel(catalogue.Levels[59])), 10);
    EXPECT_EQ(colourCount(boardOfLevel(catalogue.Levels.back())), 12);
}

// Levels 1-3 teach: none of them has a state from which it cannot be finished.
TEST(ShippedCatalogue, TheFirstLevelsCannotBeLost) {
    const levelseditor catalogue = loadCatalogue(kAssets + "/levels.json", 12);
    for (std::size_t l = 0; l < 3; ++l)
        EXPECT_EQ(measure(boardOfLevel(catalogue.Levels[l])).doomed, 0u) << l + 1;
}

}  // namespace
}  // namespace qm::levels
