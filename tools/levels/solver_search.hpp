// The solver's searches over canonical states: the node store, the transposition table, the open
// lists and the bound on remaining pours.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "board.hpp"
#include "solver.hpp"
#include "solver_state.hpp"

namespace qm::levels::detail {

// Open addressing from state to node number; the slot keeps half the hash to skip most misses.
class StateTable {
public:
    explicit StateTable(std::size_t capacity = 1 << 12);
    // The node holding `s`, or `none`.
    std::uint32_t find(const State& s, std::uint64_t hash, const std::vector<State>& states) const;
    void insert(std::uint64_t hash, std::uint32_t node, const std::vector<State>& states);
    static constexpr std::uint32_t none = 0xFFFFFFFF;

private:
    void grow(const std::vector<State>& states);
    std::vector<std::uint64_t> slots_;  // (hash >> 32) << 32 | node + 1; 0 is free
    std::size_t used_ = 0;
};

class Search {
public:
    Search(const Board& board, int fill, std::size_t stateLimit);

    // A* ordered by pours so far plus the bound, deepest first among equals: a shortest solution.
    std::optional<std::vector<State>> shortest(const State& start);
    // Greedy on the bound alone: some solution, found fast.
    std::optional<std::vector<State>> any(const State& start);

    const SolveStats& stats() const { return stats_; }
    bool gaveUp() const { return gaveUp_; }

private:
    struct Node {
        std::uint32_t parent;
        std::uint16_t g;
        std::uint8_t h;
        bool closed;
    };
    struct Evaluation {
        int bound, sealed;
    };

    Evaluation evaluate(const State& s) const;
    // The node for `s` with these values if it is new; `none` once the state limit is reached.
    std::uint32_t add(const State& s, std::uint64_t hash, std::uint32_t parent, int g, int h);
    std::vector<State> pathTo(std::uint32_t node, const State& last) const;
    template <class Push>
    std::optional<std::vector<State>> expand(std::uint32_t node, bool reopen, Push&& push);

    int fill_;
    bool standard_ = true;          // every colour comes in whole fours and all are to be sealed
    std::uint8_t groups_[16] = {};  // fours of each layer value
    std::size_t stateLimit_;
    std::vector<State> states_;  // node number -> its state
    std::vector<Node> nodes_;
    StateTable table_;
    SolveStats stats_;
    bool gaveUp_ = false;
};

}  // namespace qm::levels::detail
