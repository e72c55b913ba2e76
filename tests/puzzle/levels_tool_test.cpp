// Tests of the level tools: the board text form, the solver against a plain breadth-first search
// through the rules module, the duplicate key, the generator, the band table, the palette and the
// shipped catalogue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "levels/colour_science.hpp"
#include "levels/generator.hpp"
#include "levels/palette.hpp"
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

const std::string kData = std::string(QM_TEST_DATA) + "/puzzle/";
const std::string kAssets = QM_ASSETS_DIR;

std::string readFile(const std::string& path) { return test::slurp(path); }

// Fewest pours to `fill` seals by breadth-first search over exact boards, using nothing of the
// solver: -1 when no pour sequence gets there.
int fewestPoursByBreadthFirst(const Board& board, int fill) {
    using Bottles = std::vector<rules::BottleState<int>>;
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
                if (i == j || rules::pour(next[i], next[j]) == 0) continue;
                int seals = 0;
                for (const auto& b : next) seals += b.sealed;
                if (seals == fill) return depth + 1;
                if (seen.insert(key(next)).second) queue.push_back({next, depth + 1});
            }
    }
    return -1;
}

TEST(BoardText, ReadsLettersDashesAndComments) {
    const Board board = parseBoard("# comment\nab ab\n\nbaba\n-\n");
    const Board expected{{{0, 1, 0, 1}, {1, 0, 1, 0}, {}}};
    EXPECT_EQ(board, expected);
    EXPECT_EQ(parseBoard(formatBoard(board)), board);
}

TEST(BoardText, RefusesWhatTheSolverCannotHoldNamingTheLine) {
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
            ADD_FAILURE() << "read " << c.text;
        } catch (const BoardError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Solver, SolutionReplayedThroughTheRulesCompletesTheBoard) {
    const Board board = parseBoard(readFile(kData + "two_colours.txt"));
    for (bool shortest : {false, true}) {
        SolveOptions options;
        options.shortest = shortest;
        const SolveResult r = solve(board, options);
        ASSERT_EQ(r.status, SolveStatus::Solved);
        EXPECT_EQ(sealsAfter(board, r.moves), sealableCount(board));
        std::vector<Move> allButLast(r.moves.begin(), r.moves.end() - 1);
        EXPECT_LT(*sealsAfter(board, allButLast), sealableCount(board));  // completes on the last pour
    }
}

TEST(Solver, ProvesAnUnsolvableBoard) {
    const Board board = parseBoard(readFile(kData + "unsolvable.txt"));
    ASSERT_EQ(fewestPoursByBreadthFirst(board, 4), -1);
    EXPECT_EQ(solve(board).status, SolveStatus::Unsolvable);
    SolveOptions shortest;
    shortest.shortest = true;
    EXPECT_EQ(solve(board, shortest).status, SolveStatus::Unsolvable);
}

TEST(Solver, RefusedMoveIsNotReplayed) {
    const Board board = parseBoard("ab\nba\n-\n");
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
        Board board = randomBoard(rng, 2 + rng.below(3), 1 + rng.below(2));
        if (trial % 3 == 0) {  // move a top layer over, so not every bottle starts full
            board.bottles.back().push_back(board.bottles[0].back());
            board.bottles[0].pop_back();
        }
        rng.shuffle(board.bottles);
        const int fill = sealableCount(board);
        const int expected = fewestPoursByBreadthFirst(board, fill);
        SolveOptions options;
        options.shortest = true;
        const SolveResult r = solve(board, options);
        EXPECT_EQ(r.status == SolveStatus::Solved ? static_cast<int>(r.moves.size()) : -1, expected)
            << formatBoard(board);
        if (r.status == SolveStatus::Solved) {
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
    const auto past = SteppedSolve::Clock::now() - std::chrono::seconds(1);
    for (const auto& [board, options] : cases) {
        SCOPED_TRACE(formatBoard(board));
        const SolveResult whole = solve(board, options);
        if (options.stateLimit == tight.stateLimit) {
            EXPECT_EQ(whole.status, SolveStatus::GaveUp);
        } else {
            const bool solvable = fewestPoursByBreadthFirst(board, sealableCount(board)) >= 0;
            EXPECT_EQ(whole.status, solvable ? SolveStatus::Solved : SolveStatus::Unsolvable);
        }
        for (bool byCount : {true, false}) {
            SteppedSolve sliced(board, options);
            int slices = 0;
            while (!sliced.step(byCount ? SteppedSolve::Clock::time_point::max() : past,
                                byCount ? 1 : UINT64_MAX))
                ASSERT_LT(++slices, 100000);
            EXPECT_EQ(sliced.result().status, whole.status);
            EXPECT_EQ(sliced.result().moves, whole.moves);
            EXPECT_EQ(sliced.result().stats.expanded, whole.stats.expanded);
            if (byCount) {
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
                std::swap(changed.bottles[b][3], changed.bottles[0][3]);
                break;
            }
        EXPECT_NE(canonicalKey(changed), canonicalKey(board)) << formatBoard(board);
    }
    int sameAs = 0;
    const Board a = parseBoard("abab\nbaab\n-\n"), b = parseBoard("abba\nabab\n-\n");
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

TEST(Generator, ReproducibleSolvableDistinctAndRising) {
    GenerateOptions options;
    options.seed = 5;
    SCOPED_TRACE("seed 5");
    options.count = 60;
    options.candidates = 8;
    options.threads = 3;
    const auto levels = generateLevels(options);
    options.threads = 1;
    const auto again = generateLevels(options);
    ASSERT_EQ(levels.size(), 60u);
    std::vector<Board> boards;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        SCOPED_TRACE("level " + std::to_string(l + 1));
        const Board& board = levels[l].board;
        EXPECT_EQ(board, again[l].board);
        boards.push_back(board);
        const SolveResult r = solve(board);
        ASSERT_EQ(r.status, SolveStatus::Solved);
        EXPECT_EQ(sealsAfter(board, r.moves), colourCount(board));
        for (const Bottle& b : board.bottles) EXPECT_FALSE(rules::isSealedSet(b, static_cast<int>(b.size())));
    }
    EXPECT_EQ(levels[0].facts.colours, 2);
    EXPECT_LT(levels[9].facts.colours, levels.back().facts.colours);
    EXPECT_LT(levels[9].facts.shortest, levels.back().facts.shortest);
    EXPECT_EQ(levels[0].board.bottles.size(), 3u);
    int sameAs = 0;
    EXPECT_EQ(firstDuplicate(boards, sameAs), 0);
}

TEST(Generator, CatalogueIdentitiesAreTheColourListInOrder) {
    const std::vector<Color> identities = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    const std::vector<Board> boards = {parseBoard("abab\nbaba\n-\n"), parseBoard("abca\ncabc\nbcab\n-\n"),
                                       parseBoard("dcba\nabcd\ncdab\nbadc\n-\n")};
    const levelseditor catalogue = catalogueOf(boards, identities, 3);
    std::vector<std::string> expected;
    for (const Color& c : identities) expected.push_back(rules::colourText(c));
    EXPECT_EQ(colourList(catalogue), expected);
    for (std::size_t l = 0; l < boards.size(); ++l)
        EXPECT_EQ(canonicalKey(boardOfLevel(catalogue.Levels[l])), canonicalKey(boards[l]));
}

TEST(Validate, BandTableSaysWhereAMedianStopsRising) {
    std::vector<LevelFacts> facts;
    for (int l = 0; l < 150; ++l) {
        const int band = l / kBandSize;
        facts.push_back(
            {3 + band, 5 + band, band == 2 ? 10 : 10 + band, static_cast<std::uint64_t>(20 + band), 0, 0});
    }
    std::ostringstream out;
    printBandTable(facts, out);
    EXPECT_NE(out.str().find("colours: never falls band over band"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("shortest: does not rise at band 3"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("difficulty: rises band over band"), std::string::npos) << out.str();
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
        const double smallest = report[static_cast<std::size_t>(f.vision)];
        EXPECT_GE(smallest, f.reached) << visionName(f.vision);
        EXPECT_GE(smallest, f.needs) << visionName(f.vision);
    }
}

// The game shows colour identity j as palette entry j; the shipped catalogue names those colours.
TEST(Palette, ShippedCatalogueNamesThePaletteItShows) {
    const std::vector<Rgb> palette = parsePalette(readFile(kAssets + "/palette.json"));
    const std::vector<std::string> list = colourList(loadCatalogue(kAssets + "/levels.json", palette.size()));
    ASSERT_EQ(list.size(), palette.size());
    for (std::size_t j = 0; j < list.size(); ++j) {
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
    const auto& bottles = after.Levels[0].TotalNumberofBottles;
    ASSERT_EQ(bottles.size(), 3u);
    const Color first{0.25f, 0.5f, 0.75f, 1}, second{1, 0.5f, 0, 1};
    EXPECT_EQ(bottles[0].ColorsInBottle, (std::vector<Color>{first, second}));
    EXPECT_TRUE(bottles[1].ColorsInBottle.empty());
    EXPECT_EQ(bottles[2].ColorsInBottle, (std::vector<Color>{first, first, second}));
    EXPECT_EQ(after.Levels[0].FillingBottles, 1);
    EXPECT_THROW(recoloured(before, {palette[0]}), std::runtime_error);
}

using ToolRun = test::ProgramRun;

// Runs quillmere-levels with `args` (shell words), `input` on stdin.
ToolRun runTool(const std::string& args, const std::string& input = "") {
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
    for (const char* command : {"generate", "solve", "validate", "colors", "palette", "boards"})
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
    ASSERT_GE(catalogue.Levels.size(), 1000u);
    for (std::size_t l = 0; l < catalogue.Levels.size(); ++l) {
        SCOPED_TRACE("level " + std::to_string(l + 1));
        const Board board = boardOfLevel(catalogue.Levels[l]);
        const int colours = colourCount(board);
        EXPECT_EQ(catalogue.Levels[l].FillingBottles, colours);
        EXPECT_LE(board.bottles.size(), 14u);
        std::map<int, int> layers;
        int empty = 0;
        for (const Bottle& b : board.bottles) {
            empty += b.empty();
            for (int c : b) ++layers[c];
            EXPECT_FALSE(rules::isSealedSet(b, static_cast<int>(b.size())));
        }
        EXPECT_TRUE(empty == 1 || empty == 2);
        for (auto [colour, n] : layers) EXPECT_EQ(n, 4);
    }
    const Board first = boardOfLevel(catalogue.Levels[0]);
    EXPECT_EQ(colourCount(first), 2);
    EXPECT_EQ(first.bottles.size(), 3u);
    EXPECT_EQ(colourCount(boardOfLevel(catalogue.Levels.back())), 12);
}

}  // namespace
}  // namespace qm::levels
