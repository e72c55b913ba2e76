// The level tools' solver: finds a sequence of pours that seals the board's target number of
// bottles, proves a shortest one on request, or proves there is none.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "solver/board.hpp"

namespace qm::levels {

struct SolveOptions {
    bool shortest = false;                // prove the fewest pours; otherwise any solution, fast
    std::size_t stateLimit = 10'000'000;  // give up after storing this many states (about 56 bytes each)
    int fill = -1;                        // seals that complete the board; -1: every one it can make
};

enum class SolveStatus { Solved, Unsolvable, GaveUp };

struct SolveStats {
    std::uint64_t expanded = 0;  // states whose moves were generated
    std::uint64_t stored = 0;    // distinct states met
    std::uint64_t deadEnds = 0;  // states met with no useful pour left, short of completion
    int lowerBound = 0;          // the admissible bound on pours at the start
};

struct SolveResult {
    SolveStatus status = SolveStatus::GaveUp;
    std::vector<Move> moves;  // in the board's own bottle numbering
    SolveStats stats;
};

// Throws BoardError for a board the solver cannot hold (more than 16 bottles, 15 colours, 4 layers).
SolveResult solve(const Board& board, const SolveOptions& options = {});

// The fast search (any solution, not the shortest) in slices, for a caller that may spend only a
// little time at once: each step searches until it is done, its deadline has passed or it has
// expanded `maxExpansions` states (a slice that repeats exactly on any machine). A slice overruns
// its deadline by at most a few expansions, microseconds each. `options.shortest` is ignored.
class SteppedSolve {
public:
    using Clock = std::chrono::steady_clock;
    // Throws BoardError like solve().
    explicit SteppedSolve(const Board& board, const SolveOptions& options = {});
    ~SteppedSolve();
    SteppedSolve(const SteppedSolve&) = delete;
    SteppedSolve& operator=(const SteppedSolve&) = delete;

    // Searches on; true once the answer is known (at once if it already was).
    bool step(Clock::time_point deadline, std::uint64_t maxExpansions = UINT64_MAX);
    bool done() const { return done_; }
    // The answer once done(); before that, GaveUp with the figures so far.
    const SolveResult& result() const { return result_; }
    int steps() const { return steps_; }  // calls of step() that searched

private:
    struct Run;
    std::unique_ptr<Run> run_;
    Board board_;
    SolveResult result_;
    bool done_ = false;
    int steps_ = 0;
};

// Plays the moves through the puzzle's rules; the seals made, or nothing if a move is refused.
std::optional<int> sealsAfter(const Board& board, const std::vector<Move>& moves);

}  // namespace qm::levels
