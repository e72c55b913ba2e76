// The stuck detector's costs on 16-bottle boards: the solver's search in the game's 3 ms slices
// (how many slices, the longest one, the whole search), and the gameplay frames while the
// detector judges the board (the longest frame, the frames until the answer). Boards: one of
// 14 colours + 2 empty bottles of bench/boards and 14 shuffled full bottles of the palette's 12
// colours + 2 empty (won), and the lost board whose proof takes the most states of those that
// seeded random walks of pours end on. And the detector's verdicts over seeded random play on the
// catalogue's last levels (the hardest band): every settled board judged in 3 ms slices, with how
// often the answer was "unknown", the longest slice and the longest wait from a pour to its answer;
// and the same over every board the last six levels can reach (the shapes rotate level by level).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench_catalogue.hpp"
#include "platform/engine.hpp"
#include "puzzle/level_container.hpp"
#include "puzzle/rules/rules.hpp"
#include "puzzle/stuck_detector.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/scene_data.hpp"
#include "solver/solver.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using levels::Board;

constexpr double kSliceMs = 3;  // the detector's default slice

Board benchBoard(const std::string& name) {
    std::ifstream in(fs::path(QM_ASSETS_DIR) / ".." / "bench" / "boards" / "shortest_14_2" / name);
    std::stringstream text;
    text << in.rdbuf();
    return levels::parseBoard(text.str());
}

// `full` full bottles of the palette's twelve colours (colour b % 12 fills four layers for
// bottle b, so past twelve bottles a colour makes two seals), shuffled, then empty bottles to 16.
Board shuffledBoard(std::mt19937& rng, int full) {
    std::vector<int> layers;
    for (int b = 0; b < full; ++b) layers.insert(layers.end(), 4, b % 12);
    std::shuffle(layers.begin(), layers.end(), rng);
    Board board;
    for (int b = 0; b < 16; ++b)
        board.bottles.push_back(b < full ? levels::Bottle(layers.begin() + 4 * b, layers.begin() + 4 * b + 4)
                                         : levels::Bottle{});
    return board;
}

// The board after pouring `m` by the rules (the move is legal).
Board poured(Board board, levels::Move m) {
    auto& from = board.bottles[static_cast<std::size_t>(m.from)];
    auto& to = board.bottles[static_cast<std::size_t>(m.to)];
    int run = 1;
    while (run < static_cast<int>(from.size()) && from[from.size() - 1 - run] == from.back()) ++run;
    for (int k = std::min<int>(run, 4 - static_cast<int>(to.size())); k > 0; --k) {
        to.push_back(from.back());
        from.pop_back();
    }
    return board;
}

// Seeded random walks of pours that seal nothing from shuffled boards of 15 full bottles and one
// empty, each board judged by the solver with the detector's state limit; of the lost boards
// they end on, the one whose proof takes the most states. The same board on every run.
const Board& hardestLost() {
    static const Board result = [] {
        Board hardest;
        std::mt19937 rng(20261225);
        levels::SolveOptions options;
        options.stateLimit = StuckDetector::kStateLimit;
        std::uint64_t most = 0;
        for (int attempt = 0; attempt < 30; ++attempt) {
            Board board = shuffledBoard(rng, 15);
            for (int pour = 0; pour < 120; ++pour) {
                std::vector<levels::Move> legal;
                const int n = static_cast<int>(board.bottles.size());
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j)
                        if (i != j && levels::sealsAfter(board, {{i, j}}) == 0) legal.push_back({i, j});
                if (legal.empty()) break;
                board = poured(board, legal[rng() % legal.size()]);
                const levels::SolveResult r = levels::solve(board, options);
                if (r.status == levels::SolveStatus::Solved) continue;
                if (r.status == levels::SolveStatus::Unsolvable && r.stats.expanded > most) {
                    most = r.stats.expanded;
                    hardest = board;
                }
                break;
            }
        }
        return hardest;
    }();
    return result;
}

// The whole search in slices of kSliceMs, as the detector runs it between frames.
void BM_SearchIn3msSlices(benchmark::State& state, const Board& board) {
    if (board.bottles.empty()) {
        state.SkipWithError("the walks ended on no lost board");
        return;
    }
    levels::SolveOptions options;
    options.stateLimit = StuckDetector::kStateLimit;
    double longest = 0, total = 0;
    int slices = 0;
    levels::SolveResult result;
    for (auto _ : state) {
        levels::SteppedSolve search(board, options);
        longest = total = 0;
        slices = 0;
        bool done = false;
        while (!done) {
            const auto start = Clock::now();
            done = search.step(start + std::chrono::microseconds(static_cast<int>(kSliceMs * 1000)));
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            longest = std::max(longest, ms);
            total += ms;
            ++slices;
        }
        result = search.result();
    }
    state.counters["slices"] = slices;
    state.counters["longest_slice_ms"] = longest;
    state.counters["search_ms"] = total;
    state.counters["expanded"] = static_cast<double>(result.stats.expanded);
    // What the detector's state limit costs at most, at this rate: limit x microseconds a state.
    state.counters["us_per_state"] =
        total * 1000 / static_cast<double>(std::max<std::uint64_t>(result.stats.expanded, 1));
    state.counters["solved"] = result.status == levels::SolveStatus::Solved;
    state.counters["proved_lost"] = result.status == levels::SolveStatus::Unsolvable;
}

// A catalogue of one level holding `board`, its colours told apart by their text form.
fs::path writeLevel(const Board& board) {
    // One file a board: the game keeps a catalogue it has read by its path.
    auto file = fs::temp_directory_path() /
                ("qm-bench-stuck16-" + std::to_string(std::hash<std::string>{}(levels::formatBoard(board))) +
                 ".json");
    std::ofstream out(file);
    out << R"({"Levels": [{"Levelname": "1", "FillingBottles": )" << levels::sealableCount(board)
        << R"(, "TotalNumberofBottles": [)";
    for (std::size_t b = 0; b < board.bottles.size(); ++b) {
        out << (b ? "," : "") << R"({"Name": "b", "ColorsInBottle": [)";
        for (std::size_t l = 0; l < board.bottles[b].size(); ++l) {
            const int c = board.bottles[b][l];
            out << (l ? "," : "") << "[" << (c % 3) / 2.0 << "," << (c / 3 % 3) / 2.0 << "," << (c / 9) / 2.0
                << ",1]";
        }
        out << "]}";
    }
    out << "]}]}";
    return file;
}

// Gameplay frames on the board, the detector pacing by the clock as in the window: each
// iteration judges the board afresh and runs frames until the answer.
void BM_GameplayFramesWhileJudging16Bottles(benchmark::State& state, const Board& board) {
    if (board.bottles.empty()) {
        state.SkipWithError("the walks ended on no lost board");
        return;
    }
    EngineConfig cfg;
    cfg.assets = QM_ASSETS_DIR;
    auto engine = std::make_unique<Engine>(std::move(cfg));
    setUpGame(*engine, writeLevel(board));
    paceStuckSearchByClock(*engine);
    engine->store().setInt("unlock", 1);
    engine->loadSceneNow("gameplay");
    for (int i = 0; i < 120; ++i) engine->tick(1.0 / 60);
    StuckDetector& detector = *engine->findObjectOfType<StuckDetector>();
    double longest = 0;
    int frames = 0;
    for (auto _ : state) {
        detector.restart();
        longest = 0;
        frames = 0;
        do {
            const auto start = Clock::now();
            engine->tick(1.0 / 60);
            longest =
                std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            ++frames;
        } while (detector.verdict == "searching" && frames < 6000);
    }
    state.counters["bottles"] =
        static_cast<double>(engine->findObjectOfType<LevelContainer_qm>()->TotalBottles);
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames_to_answer"] = frames;
    state.counters["stuck"] = detector.stuck();
}

const Board& won12() {
    static const Board board = [] {
        std::mt19937 rng(7);
        return shuffledBoard(rng, 14);
    }();
    return board;
}

// A player who pours at random: each settled board is judged as the detector judges it, by the
// clock in 3 ms slices (a frame each, at 60 frames a second) and again by count as headless runs
// pace it. A lost board the tube saves gets the tube, while the board has room for one, and play
// goes on; a lost board ends the game, as does completion or 300 pours.
struct RandomPlay {
    int boards = 0, games = 0, completed = 0, unknown = 0, tubeUnproven = 0, stuck = 0, tubeWins = 0;
    double longestSliceMs = 0, longestSliceCpuMs = 0, longestSearchMs = 0;
    int mostFrames = 0, mostFramesByCount = 0, mostSearched = 0;
};

using Bottles = std::vector<rules::Bottle>;

// This thread's processor time: a slice's own cost, whatever else the machine runs meanwhile.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string judgeBy(const Board& board, int fill, bool tube, bool byClock, RandomPlay& out) {
    StuckJudge judge(board, fill, tube, StuckDetector::kStateLimit);
    int frames = 0;
    double total = 0;
    while (!judge.done()) {
        ++frames;
        const double cpu = threadCpuMs();
        const auto start = Clock::now();
        if (byClock)
            judge.step(start + std::chrono::microseconds(static_cast<int>(kSliceMs * 1000)), UINT64_MAX);
        else
            judge.step(StuckJudge::Clock::time_point::max(), 400);  // the detector's sliceStates
        if (!byClock) continue;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        out.longestSliceMs = std::max(out.longestSliceMs, ms);
        out.longestSliceCpuMs = std::max(out.longestSliceCpuMs, threadCpuMs() - cpu);
        total += ms;
    }
    if (byClock) {
        out.mostFrames = std::max(out.mostFrames, frames);
        out.longestSearchMs = std::max(out.longestSearchMs, total);
        out.mostSearched = std::max(out.mostSearched, judge.searched());
        out.tubeUnproven += judge.tubeUnproven();
    } else {
        out.mostFramesByCount = std::max(out.mostFramesByCount, frames);
    }
    return judge.verdict();
}

void playOneGame(const leveldata& level, std::mt19937& rng, RandomPlay& out) {
    const Board start = levels::boardOfLevel(level);
    Bottles bottles(start.bottles.size());
    for (std::size_t b = 0; b < bottles.size(); ++b) {
        bottles[b].count = static_cast<int>(start.bottles[b].size());
        std::copy(start.bottles[b].begin(), start.bottles[b].end(), bottles[b].layers.begin());
    }
    ++out.games;
    for (int pour = 0; pour <= 300; ++pour) {
        int sealed = 0;
        Board board;
        for (const auto& b : bottles) {
            if (b.sealed) {
                ++sealed;
                continue;
            }
            board.bottles.emplace_back(b.layers.begin(), b.layers.begin() + b.count);
        }
        if (sealed >= level.FillingBottles) {
            ++out.completed;
            return;
        }
        board = levels::numberedByFirstUse(board);
        // The tube's place: a board of 16 bottles has none (the extra tube's slot rule).
        const bool tube = bottles.size() < 16;
        ++out.boards;
        const std::string verdict = judgeBy(board, level.FillingBottles - sealed, tube, true, out);
        judgeBy(board, level.FillingBottles - sealed, tube, false, out);
        out.unknown += verdict == "unknown";
        if (verdict == "stuck") {
            ++out.stuck;
            return;
        }
        if (verdict == "stuck-tube-wins") {
            ++out.tubeWins;
            bottles.emplace_back();
        }
        std::vector<std::pair<std::size_t, std::size_t>> legal;
        for (std::size_t i = 0; i < bottles.size(); ++i)
            for (std::size_t j = 0; j < bottles.size(); ++j) {
                rules::Bottle from = bottles[i], to = bottles[j];
                if (i != j && rules::pourInPlace(from, to) > 0) legal.emplace_back(i, j);
            }
        if (legal.empty()) return;  // cannot happen: the judge said the board can be won
        const auto [i, j] = legal[rng() % legal.size()];
        rules::pourInPlace(bottles[i], bottles[j]);
    }
}

// The catalogue's last 250 levels (all of a shorter one), 8 seeded games each: the catalogue rises,
// so these are its hardest boards. QM_BENCH_LEVELS names another catalogue.
void BM_StuckVerdictsOverRandomPlay(benchmark::State& state) {
    const fs::path file =
        bench::catalogueFile().empty() ? fs::path(QM_ASSETS_DIR) / "levels.json" : bench::catalogueFile();
    const levelseditor catalogue = loadCatalogue(file, shippedPalette(QM_ASSETS_DIR).size());
    const std::size_t count = catalogue.Levels.size();
    const std::size_t first = count > 250 ? count - 250 : 0;
    RandomPlay play;
    for (auto _ : state) {
        play = {};
        for (std::size_t l = first; l < count; ++l)
            for (int game = 0; game < 8; ++game) {
                std::mt19937 rng(static_cast<std::uint32_t>(l * 8 + game));
                playOneGame(catalogue.Levels[l], rng, play);
            }
    }
    state.counters["levels"] = static_cast<double>(count - first);
    state.counters["games"] = play.games;
    state.counters["completed"] = play.completed;
    state.counters["boards"] = play.boards;
    state.counters["stuck"] = play.stuck;
    state.counters["tube_wins"] = play.tubeWins;
    state.counters["unknown"] = play.unknown;
    state.counters["tube_unproven"] = play.tubeUnproven;
    state.counters["longest_slice_ms"] = play.longestSliceMs;
    state.counters["longest_slice_cpu_ms"] = play.longestSliceCpuMs;
    state.counters["longest_search_ms"] = play.longestSearchMs;
    state.counters["most_searched"] = play.mostSearched;
    // Frames from the board's settling to its answer: by the clock (a second is 60) and by count.
    state.counters["most_frames"] = play.mostFrames;
    state.counters["most_frames_by_count"] = play.mostFramesByCount;
}
BENCHMARK(BM_StuckVerdictsOverRandomPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every board the catalogue's last six levels can reach without a tube (bottle order aside,
// at most 250,000 a level), each judged as the detector judges it on settling, by the clock
// and by count: the worst a player can meet on those levels, not only what random play meets.
void BM_StuckVerdictsOnEveryBoardOfTheLastLevels(benchmark::State& state) {
    const fs::path file =
        bench::catalogueFile().empty() ? fs::path(QM_ASSETS_DIR) / "levels.json" : bench::catalogueFile();
    const levelseditor catalogue = loadCatalogue(file, shippedPalette(QM_ASSETS_DIR).size());
    const std::size_t count = catalogue.Levels.size();
    RandomPlay worst;
    int capped = 0;
    for (auto _ : state) {
        worst = {};
        for (std::size_t l = count > 6 ? count - 6 : 0; l < count; ++l) {
            const leveldata& level = catalogue.Levels[l];
            const Board start = levels::boardOfLevel(level);
            Bottles first(start.bottles.size());
            for (std::size_t b = 0; b < first.size(); ++b) {
                first[b].count = static_cast<int>(start.bottles[b].size());
                std::copy(start.bottles[b].begin(), start.bottles[b].end(), first[b].layers.begin());
            }
            // A board's key: its bottles' layers and seals, sorted.
            auto keyOf = [](const Bottles& bottles) {
                std::vector<std::string> parts;
                for (const auto& b : bottles) {
                    std::string part(b.sealed ? "s" : "o");
                    for (int i = 0; i < b.count; ++i) part += static_cast<char>('a' + b.layers[i]);
                    parts.push_back(std::move(part));
                }
                std::sort(parts.begin(), parts.end());
                std::string key;
                for (const auto& part : parts) key += part + "|";
                return key;
            };
            std::unordered_set<std::string> seen{keyOf(first)};
            std::vector<Bottles> queue{first};
            for (std::size_t q = 0; q < queue.size(); ++q) {
                const Bottles bottles = queue[q];
                int sealed = 0;
                Board board;
                for (const auto& b : bottles)
                    if (b.sealed)
                        ++sealed;
                    else
                        board.bottles.emplace_back(b.layers.begin(), b.layers.begin() + b.count);
                if (sealed >= level.FillingBottles) continue;
                board = levels::numberedByFirstUse(board);
                ++worst.boards;
                const std::string verdict = judgeBy(board, level.FillingBottles - sealed, true, true, worst);
                judgeBy(board, level.FillingBottles - sealed, true, false, worst);
                worst.unknown += verdict == "unknown";
                worst.stuck += verdict == "stuck";
                worst.tubeWins += verdict == "stuck-tube-wins";
                for (std::size_t i = 0; i < bottles.size(); ++i)
                    for (std::size_t j = 0; j < bottles.size(); ++j) {
                        Bottles next = bottles;
                        if (i == j || rules::pourInPlace(next[i], next[j]) == 0) continue;
                        if (seen.size() >= 250'000) {
                            ++capped;
                            continue;
                        }
                        if (seen.insert(keyOf(next)).second) queue.push_back(std::move(next));
                    }
            }
        }
    }
    state.counters["boards"] = worst.boards;
    state.counters["capped_levels"] = capped > 0;
    state.counters["stuck"] = worst.stuck;
    state.counters["tube_wins"] = worst.tubeWins;
    state.counters["unknown"] = worst.unknown;
    state.counters["tube_unproven"] = worst.tubeUnproven;
    state.counters["longest_slice_ms"] = worst.longestSliceMs;
    state.counters["longest_slice_cpu_ms"] = worst.longestSliceCpuMs;
    state.counters["longest_search_ms"] = worst.longestSearchMs;
    state.counters["most_searched"] = worst.mostSearched;
    state.counters["most_frames"] = worst.mostFrames;
    state.counters["most_frames_by_count"] = worst.mostFramesByCount;
}
BENCHMARK(BM_StuckVerdictsOnEveryBoardOfTheLastLevels)->Iterations(1)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    // The game's colours are the palette's twelve: the 14-colour board is searched only.
    static const Board won14 = benchBoard("board_01.txt");
    benchmark::RegisterBenchmark("SearchIn3msSlices/won_14colours", BM_SearchIn3msSlices, won14)
        ->Unit(benchmark::kMillisecond);
    const std::pair<const char*, const Board& (*)()> boards[] = {{"won_12colours", won12},
                                                                 {"lost", hardestLost}};
    for (const auto& [name, pick] : boards) {
        benchmark::RegisterBenchmark((std::string("SearchIn3msSlices/") + name).c_str(),
                                     [pick](benchmark::State& s) { BM_SearchIn3msSlices(s, pick()); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            (std::string("GameplayFramesWhileJudging/") + name).c_str(),
            [pick](benchmark::State& s) { BM_GameplayFramesWhileJudging16Bottles(s, pick()); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace qm
