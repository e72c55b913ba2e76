// The stuck detector's costs on 16-bottle boards: the solver's search in the game's 3 ms slices
// (how many slices, the longest one, the whole search), and the gameplay frames while the
// detector judges the board (the longest frame, the frames until the answer). Boards: the
// 14 colours + 2 empty bottles of bench/boards (won), and one lost board reached from such a
// board by a seeded random walk of pours, each checked by the solver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "puzzle/level_container.hpp"
#include "puzzle/stuck_detector.hpp"
#include "scenes/game_scenes.hpp"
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

// Random pours that seal nothing, from a won board, until the solver proves the board lost
// within the detector's state limit; the same board on every run.
Board lostBoard() {
    std::mt19937 rng(20261225);
    levels::SolveOptions options;
    options.stateLimit = 400'000;
    for (int attempt = 0; attempt < 200; ++attempt) {
        Board board = benchBoard("board_0" + std::to_string(1 + attempt % 9) + ".txt");
        for (int pour = 0; pour < 60; ++pour) {
            std::vector<levels::Move> legal;
            const int n = static_cast<int>(board.bottles.size());
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    Board next = board;
                    if (i != j && levels::sealsAfter(next, {{i, j}}) == 0) legal.push_back({i, j});
                }
            if (legal.empty()) break;
            const levels::Move m = legal[rng() % legal.size()];
            auto& from = board.bottles[static_cast<std::size_t>(m.from)];
            auto& to = board.bottles[static_cast<std::size_t>(m.to)];
            int run = 1;
            while (run < static_cast<int>(from.size()) && from[from.size() - 1 - run] == from.back()) ++run;
            for (int k = std::min<int>(run, 4 - static_cast<int>(to.size())); k > 0; --k) {
                to.push_back(from.back());
                from.pop_back();
            }
            const levels::SolveStatus s = levels::solve(board, options).status;
            if (s == levels::SolveStatus::Unsolvable) return board;
            if (s == levels::SolveStatus::GaveUp) break;
        }
    }
    return {};
}

const Board& lost() {
    static const Board board = lostBoard();
    return board;
}

// The whole search in slices of kSliceMs, as the detector runs it between frames.
void BM_SearchIn3msSlices(benchmark::State& state, const Board& board) {
    if (board.bottles.empty()) {
        state.SkipWithError("no lost board found");
        return;
    }
    levels::SolveOptions options;
    options.stateLimit = 400'000;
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
    state.counters["solved"] = result.status == levels::SolveStatus::Solved;
    state.counters["proved_lost"] = result.status == levels::SolveStatus::Unsolvable;
}

// A catalogue of one level holding `board`, its colours told apart by their text form.
fs::path writeLevel(const Board& board) {
    auto file = fs::temp_directory_path() / "qm-bench-stuck16.json";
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
        state.SkipWithError("no lost board found");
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

const bool registered = [] {
    static const Board won = benchBoard("board_01.txt");
    benchmark::RegisterBenchmark("SearchIn3msSlices/won16", BM_SearchIn3msSlices, won)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SearchIn3msSlices/lost16", [](benchmark::State& s) {
        BM_SearchIn3msSlices(s, lost());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GameplayFramesWhileJudging/won16", BM_GameplayFramesWhileJudging16Bottles,
                                 won)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GameplayFramesWhileJudging/lost16", [](benchmark::State& s) {
        BM_GameplayFramesWhileJudging16Bottles(s, lost());
    })->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace qm
