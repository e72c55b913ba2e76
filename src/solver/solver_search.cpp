// The searches behind solve(): A* for a proven shortest solution, greedy best-first for any.
//
// The bound on remaining pours, for boards whose colours all come in whole fours to be sealed:
// every run above a bottle's bottom run must move at least once; of the bottom runs of one colour,
// all but one per four layers of it must move; a full bottle of one colour that started so must
// be poured once to count as sealed. A pour lowers this by at most one (it moves one run, or part
// of one, onto a run of its colour or into an empty bottle), so the bound is consistent and A*
// never reopens a state. Other boards use the seals still missing: a pour seals at most one bottle.
#include "solver/solver_search.hpp"

#include <algorithm>

namespace qm::levels::detail {

StateTable::StateTable(std::size_t capacity) : slots_(capacity, 0) {}

std::uint32_t StateTable::find(const State& s, std::uint64_t hash, const std::vector<State>& states) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = hash >> 32;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) return none;
        if ((slot >> 32) == tag && states[(slot & 0xFFFFFFFF) - 1] == s)
            return static_cast<std::uint32_t>((slot & 0xFFFFFFFF) - 1);
    }
}

void StateTable::insert(std::uint64_t hash, std::uint32_t node, const std::vector<State>& states) {
    if (2 * (used_ + 1) > slots_.size()) grow(states);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = ((hash >> 32) << 32) | (static_cast<std::uint64_t>(node) + 1);
    ++used_;
}

void StateTable::grow(const std::vector<State>& states) {
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0) continue;
        std::size_t i = hashState(states[(slot & 0xFFFFFFFF) - 1]) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

Search::Search(const Board& board, int fill, std::size_t stateLimit) : fill_(fill), stateLimit_(stateLimit) {
    int layers[16] = {};
    for (const Bottle& bottle : board.bottles)
        for (int colour : bottle) ++layers[colour + 1];
    int sealable = 0;
    for (int v = 1; v < 16; ++v) {
        standard_ = standard_ && layers[v] % 4 == 0;
        groups_[v] = static_cast<std::uint8_t>(layers[v] / 4);
        sealable += layers[v] / 4;
    }
    standard_ = standard_ && fill == sealable;
}

Search::Evaluation Search::evaluate(const State& s) const {
    const WordInfo* info = wordInfo();
    int sealed = 0, bound = 0;
    int bottoms[16] = {}, groups[16];
    std::copy(std::begin(groups_), std::end(groups_), groups);
    for (Word w : s.w) {
        const WordInfo& in = info[w];
        if (!in.inPlay) {
            if (w != kAbsent) ++sealed, --groups[w & 0xF];
            continue;
        }
        if (in.count == 0) continue;
        bound += in.runs - 1 + (in.run == 4);
        ++bottoms[in.bottom];
    }
    for (int v = 1; v < 16; ++v) bound += std::max(0, bottoms[v] - groups[v]);
    if (!standard_) bound = 0;
    return {std::max(bound, fill_ - sealed), sealed};
}

std::uint32_t Search::add(const State& s, std::uint64_t hash, std::uint32_t parent, int g, int h) {
    if (states_.size() >= stateLimit_) {
        gaveUp_ = true;
        return StateTable::none;
    }
    const auto node = static_cast<std::uint32_t>(states_.size());
    states_.push_back(s);
    nodes_.push_back({parent, static_cast<std::uint16_t>(g), static_cast<std::uint8_t>(h), false});
    table_.insert(hash, node, states_);
    ++stats_.stored;
    return node;
}

std::vector<State> Search::pathTo(std::uint32_t node, const State& last) const {
    std::vector<State> path{last};
    for (std::uint32_t n = node; n != StateTable::none; n = nodes_[n].parent) path.push_back(states_[n]);
    std::reverse(path.begin(), path.end());
    return path;
}

// Generates the node's successors and hands new or improved ones to `push`; returns the path once
// a successor completes the board. With `reopen`, a shorter way to an open state replaces the old.
template <class Push>
std::optional<std::vector<State>> Search::expand(std::uint32_t node, bool reopen, Push&& push) {
    const State current = states_[node];
    const int g = nodes_[node].g + 1;
    bool anyPour = false;
    std::optional<std::vector<State>> found;
    forEachPour(current, [&](int i, int j, Word newFrom, Word newTo) {
        if (found || gaveUp_) return;
        anyPour = true;
        State next = current;
        next.w[static_cast<std::size_t>(i)] = newFrom;
        next.w[static_cast<std::size_t>(j)] = newTo;
        canonicalise(next);
        const std::uint64_t hash = hashState(next);
        const std::uint32_t seen = table_.find(next, hash, states_);
        if (seen != StateTable::none) {
            Node& m = nodes_[seen];
            if (!reopen || m.closed || m.g <= g) return;
            m.g = static_cast<std::uint16_t>(g);
            m.parent = node;
            push(seen, g, m.h);
            return;
        }
        const Evaluation e = evaluate(next);
        if (e.sealed == fill_) {
            found = pathTo(node, next);
            return;
        }
        const std::uint32_t added = add(next, hash, node, g, e.bound);
        if (added != StateTable::none) push(added, g, e.bound);
    });
    if (!anyPour) ++stats_.deadEnds;
    return found;
}

std::optional<std::vector<State>> Search::shortest(const State& start) {
    const Evaluation e = evaluate(start);
    stats_.lowerBound = e.bound;
    OpenList open;
    open.push(e.bound, 0, add(start, hashState(start), StateTable::none, 0, e.bound));
    std::uint32_t node;
    int g;
    while (!gaveUp_ && open.pop(node, g)) {
        Node& n = nodes_[node];
        if (n.closed || n.g != g) continue;  // a stale entry: the node was reached shorter since
        n.closed = true;
        ++stats_.expanded;
        auto path = expand(node, true, [&](std::uint32_t m, int mg, int h) { open.push(mg + h, mg, m); });
        if (path) return path;
    }
    return std::nullopt;
}

void Search::beginAny(const State& start) {
    const Evaluation e = evaluate(start);
    stats_.lowerBound = e.bound;
    open_ = OpenList{};  // used with f = bound and g = 0: lowest bound first, newest first
    open_.push(e.bound, 0, add(start, hashState(start), StateTable::none, 0, e.bound));
}

Search::Slice Search::continueAny(std::uint64_t expansions, std::optional<std::vector<State>>& path) {
    std::uint32_t node;
    int unused;
    for (std::uint64_t n = 0; n < expansions; ++n) {
        if (gaveUp_ || !open_.pop(node, unused)) return Slice::Exhausted;
        ++stats_.expanded;
        path = expand(node, false, [&](std::uint32_t m, int, int h) { open_.push(h, 0, m); });
        if (path) return Slice::Found;
    }
    return Slice::Running;
}

}  // namespace qm::levels::detail
