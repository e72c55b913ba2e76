// The solver's searches over canonical states: the node store, the transposition table, the open
// lists and the bound on remaining pours.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "solver/board.hpp"
#include "solver/solver.hpp"
#include "solver/solver_state.hpp"

namespace qm::levels::detail {

// A board the solver cannot hold (more than 16 bottles, 4 layers a bottle or 15 colours) is a
// BoardError naming what is wrong.
void checkBoard(const Board& board);
// The board's words in its own bottle order, unused slots absent.
State wordsOf(const Board& board);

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

// Buckets of node numbers by f, and inside by g; pops the lowest f, deepest g first, newest first.
class OpenList {
public:
    void push(int f, int g, std::uint32_t node) {
        if (static_cast<std::size_t>(f) >= buckets_.size()) buckets_.resize(static_cast<std::size_t>(f) + 1);
        auto& byG = buckets_[static_cast<std::size_t>(f)];
        if (static_cast<std::size_t>(g) >= byG.size()) byG.resize(static_cast<std::size_t>(g) + 1);
        byG[static_cast<std::size_t>(g)].push_back(node);
        minF_ = std::min(minF_, f);
        ++size_;
    }
    bool pop(std::uint32_t& node, int& g) {
        if (size_ == 0) return false;
        for (;; ++minF_) {
            auto& byG = buckets_[static_cast<std::size_t>(minF_)];
            for (int k = static_cast<int>(byG.size()) - 1; k >= 0; --k) {
                auto& list = byG[static_cast<std::size_t>(k)];
                if (list.empty()) continue;
                node = list.back();
                list.pop_back();
                g = k;
                --size_;
                if (list.empty() && k + 1 == static_cast<int>(byG.size())) byG.pop_back();
                return true;
            }
        }
    }

private:
    std::vector<std::vector<std::vector<std::uint32_t>>> buckets_;
    int minF_ = 0;
    std::size_t size_ = 0;
};

class Search {
public:
    Search(const Board& board, int fill, std::size_t stateLimit);

    // A* ordered by pours so far plus the bound, deepest first among equals: a shortest solution.
    std::optional<std::vector<State>> shortest(const State& start);
    // Greedy on the bound alone, some solution found fast, in slices: begin once, then continue
    // for at most so many expansions at a time; `path` is set once a slice finds a solution.
    enum class Slice { Running, Found, Exhausted };
    void beginAny(const State& start);
    Slice continueAny(std::uint64_t expansions, std::optional<std::vector<State>>& path);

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
    OpenList open_;  // the greedy search's, kept between slices
    SolveStats stats_;
    bool gaveUp_ = false;
};

}  // namespace qm::levels::detail
