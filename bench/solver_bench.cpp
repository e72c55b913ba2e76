// Benchmarks of the level tools' solver on the boards in bench/boards (made by `quillmere-levels
// boards`): proven shortest solutions of 14 colours + 2 empty bottles, any solution of 13 + 3,
// and validating the shipped catalogue. The *All runs report the median and worst board.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/validate.hpp"
#include "solver/solver.hpp"

namespace qm::levels {
namespace {

namespace fs = std::filesystem;

// Board files become benchmarks during static initialisation: the lambda at the end reads two
// folders through boardsIn, then registers one solveOne run per board, a solveAll run per folder
// and the catalogue check. This path must stay defined above that lambda, because namespace-scope
// variables in one file are initialised in order of definition.
const fs::path kBoards = fs::path(QM_ASSETS_DIR) / ".." / "bench" / "boards";

struct NamedBoard {
    std::string name;
    Board board;
};

// A folder that can't be opened gives an empty list instead of an exception, through the
// error_code overload. Directory order is unspecified, so sorting by name keeps the registration
// order stable.
std::vector<NamedBoard> boardsIn(const std::string& folder) {
    std::vector<NamedBoard> boards;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kBoards / folder, ec)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        boards.push_back({entry.path().stem().string(), parseBoard(text.str())});
    }
    std::sort(boards.begin(), boards.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return boards;
}

SolveOptions optionsFor(bool shortest) {
    SolveOptions options;
    options.shortest = shortest;
    return options;
}

// The result outlives the loop so that its status and counters are read outside the timing; they
// describe the last iteration.
void solveOne(benchmark::State& state, const Board& board, bool shortest) {
    SolveResult r;
    for (auto _ : state) {
        r = solve(board, optionsFor(shortest));
        benchmark::DoNotOptimize(r.moves.data());
    }
    if (r.status != SolveStatus::Solved) state.SkipWithError("not solved");
    state.counters["pours"] = static_cast<double>(r.moves.size());
    state.counters["expanded"] = static_cast<double>(r.stats.expanded);
}

// Every board once per iteration; the counters are the median and the slowest board's seconds.
void solveAll(benchmark::State& state, const std::vector<NamedBoard>& boards, bool shortest) {
    std::vector<double> seconds;
    for (auto _ : state) {
        // Clearing here keeps one entry per board, so the counters come from the last pass alone.
        seconds.clear();
        for (const NamedBoard& b : boards) {
            // Each board is clocked separately because the library's own timing covers the whole
            // pass.
            const auto start = std::chrono::steady_clock::now();
            const SolveResult r = solve(b.board, optionsFor(shortest));
            seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (r.status != SolveStatus::Solved) state.SkipWithError(("not solved: " + b.name).c_str());
        }
    }
    // With no boards, back() and the median index would read an empty vector.
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    // For an even count this takes the upper of the two middle values: with 10 boards, index 5,
    // the sixth fastest.
    state.counters["median_s"] = seconds[seconds.size() / 2];
    state.counters["max_s"] = seconds.back();
    state.counters["boards"] = static_cast<double>(seconds.size());
}

void validateShipped(benchmark::State& state) {
    const levelseditor catalogue = loadCatalogue(fs::path(QM_ASSETS_DIR) / "levels.json", 1000);
    for (auto _ : state) {
        const Validation v = validateCatalogue(catalogue);
        if (!v.problems.empty()) state.SkipWithError(v.problems.front().what.c_str());
        benchmark::DoNotOptimize(v.levels.data());
    }
    state.counters["levels"] = static_cast<double>(catalogue.Levels.size());
}

// The value only gives the lambda a variable to initialise; registering is its side effect.
const bool registered = [] {
    static const std::vector<NamedBoard> shortest = boardsIn("shortest_14_2");
    static const std::vector<NamedBoard> any = boardsIn("any_13_3");
    // An empty folder adds no runs here, yet its All run is still registered and returns without
    // counters.
    for (const NamedBoard& b : shortest)
        benchmark::RegisterBenchmark(("Shortest14x2/" + b.name).c_str(), solveOne, b.board, true)
            ->Unit(benchmark::kMillisecond);
    for (const NamedBoard& b : any)
        benchmark::RegisterBenchmark(("Any13x3/" + b.name).c_str(), solveOne, b.board, false)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Shortest14x2All", solveAll, shortest, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Any13x3All", solveAll, any, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ValidateShippedCatalogue", validateShipped)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    return true;
}();

}  // namespace
}  // namespace qm::levels
