// The measures: a breadth-first walk over every reachable canonical state (the solver's compact
// 32-byte state and its transposition table), successors kept as index lists; the states that
// can still finish found by walking the reversed edges back from the finished ones; then the
// novice's games looked up in the same table.
#include "measure.hpp"

#include <cstdio>

#include "generator.hpp"
#include "solver/solver_search.hpp"
#include "solver/solver_state.hpp"

namespace qm::levels {

using namespace detail;

namespace {

State startOf(const Board& board) {
    State s = wordsOf(board);
    canonicalise(s);
    return s;
}

int sealsOf(const State& s) {
    const WordInfo* info = wordInfo();
    int sealed = 0;
    for (Word w : s.w) sealed += !info[w].inPlay && w != kAbsent;
    return sealed;
}

// The state graph, walked breadth first: node numbers are in order of depth.
struct Graph {
    std::vector<State> states;
    std::vector<std::uint16_t> depth;
    std::vector<std::uint8_t> finished;
    std::vector<std::uint32_t> firstEdge{0};  // successors of n: edges[firstEdge[n] .. firstEdge[n + 1])
    std::vector<std::uint32_t> edges;
    StateTable table;
    bool overCap = false;

    std::uint32_t add(const State& s, std::uint64_t hash, int d, int fill) {
        const auto n = static_cast<std::uint32_t>(states.size());
        states.push_back(s);
        depth.push_back(static_cast<std::uint16_t>(d));
        finished.push_back(sealsOf(s) >= fill);
        table.insert(hash, n, states);
        return n;
    }

    void walk(const State& start, int fill, std::size_t cap) {
        add(start, hashState(start), 0, fill);
        for (std::uint32_t n = 0; n < states.size(); ++n) {
            if (!finished[n]) {
                const State current = states[n];
                const int d = depth[n] + 1;
                forEachPour(current, [&](int i, int j, Word newFrom, Word newTo) {
                    if (overCap) return;
                    State next = current;
                    next.w[static_cast<std::size_t>(i)] = newFrom;
                    next.w[static_cast<std::size_t>(j)] = newTo;
                    canonicalise(next);
                    const std::uint64_t hash = hashState(next);
                    std::uint32_t m = table.find(next, hash, states);
                    if (m == StateTable::none) {
                        if (states.size() >= cap) {
                            overCap = true;
                            return;
                        }
                        m = add(next, hash, d, fill);
                    }
                    if (m != n) edges.push_back(m);
                });
                if (overCap) return;
            }
            firstEdge.push_back(static_cast<std::uint32_t>(edges.size()));
        }
    }

    // Whether each state can still reach a finished one: back along the reversed edges.
    std::vector<std::uint8_t> canFinish() const {
        const std::size_t n = states.size();
        std::vector<std::uint32_t> firstPred(n + 1, 0), preds(edges.size());
        for (std::uint32_t m : edges) ++firstPred[m + 1];
        for (std::size_t i = 0; i < n; ++i) firstPred[i + 1] += firstPred[i];
        std::vector<std::uint32_t> fillAt(firstPred.begin(), firstPred.end() - 1);
        for (std::uint32_t from = 0; from < n; ++from)
            for (std::uint32_t e = firstEdge[from]; e < firstEdge[from + 1]; ++e)
                preds[fillAt[edges[e]]++] = from;
        std::vector<std::uint8_t> good(n, 0);
        std::vector<std::uint32_t> queue;
        for (std::uint32_t i = 0; i < n; ++i)
            if (finished[i]) good[i] = 1, queue.push_back(i);
        for (std::size_t q = 0; q < queue.size(); ++q)
            for (std::uint32_t e = firstPred[queue[q]]; e < firstPred[queue[q] + 1]; ++e)
                if (!good[preds[e]]) good[preds[e]] = 1, queue.push_back(preds[e]);
        return good;
    }
};

// One novice game: at each turn a pour onto a matching colour if there is one, else a pour into
// an empty bottle, chosen at random among those; a pour that only moves a bottle whole is never
// taken. Lost when the board reaches a state that cannot finish.
bool novicePlaysAndLoses(const Graph& g, const std::vector<std::uint8_t>& good, Rng& rng, int maxPours) {
    const WordInfo* info = wordInfo();
    State s = g.states[0];
    struct Pour {
        int from, to;
    };
    std::vector<Pour> onto, intoEmpty;
    for (int pours = 0; pours <= maxPours; ++pours) {
        const std::uint32_t n = g.table.find(s, hashState(s), g.states);
        if (n == StateTable::none) return false;  // cannot happen: every reachable state was walked
        if (g.finished[n]) return false;
        if (!good[n]) return true;
        onto.clear();
        intoEmpty.clear();
        for (int i = 0; i < kSlots; ++i) {
            const WordInfo& a = info[s.w[i]];
            if (!a.inPlay || a.count == 0) continue;
            for (int j = 0; j < kSlots; ++j) {
                const WordInfo& b = info[s.w[j]];
                if (i == j || !b.inPlay) continue;
                if (b.count == 0) {
                    if (a.run != a.count || a.count == 4) intoEmpty.push_back({i, j});
                } else if (b.count < 4 && b.top == a.top) {
                    onto.push_back({i, j});
                }
            }
        }
        const std::vector<Pour>& choice = onto.empty() ? intoEmpty : onto;
        if (choice.empty()) return true;  // cannot happen either: a state that can finish has a pour
        const Pour p = choice[static_cast<std::size_t>(rng.below(static_cast<int>(choice.size())))];
        Word newFrom = 0, newTo = 0;
        pourWords(s.w[p.from], s.w[p.to], newFrom, newTo);
        s.w[p.from] = newFrom;
        s.w[p.to] = newTo;
        canonicalise(s);
    }
    return false;
}

}  // namespace

Measures measure(const Board& input, const MeasureOptions& options) {
    checkBoard(input);
    const Board board = numberedByFirstUse(input);
    Measures m;
    const int fill = options.fill >= 0 ? options.fill : sealableCount(board);
    Graph g;
    g.walk(startOf(board), std::max(fill, 1), std::max<std::size_t>(options.stateCap, 1));
    m.states = static_cast<std::uint32_t>(g.states.size());
    if (g.overCap) {
        m.overCap = true;
        return m;
    }
    // A target of 0 or beyond what the colours can seal is never reached (completion is counted
    // when a seal is made): every state is doomed.
    const bool reachable = fill > 0 && fill <= sealableCount(board);
    std::vector<std::uint8_t> good =
        reachable ? g.canFinish() : std::vector<std::uint8_t>(g.states.size(), 0);
    for (std::size_t n = 0; n < g.states.size(); ++n) {
        m.doomed += !good[n];
        if (reachable && g.finished[n] && m.shortest < 0) m.shortest = g.depth[n];
    }
    Rng rng(options.seed);
    m.games = std::max(options.games, 0);
    for (int game = 0; game < m.games; ++game)
        m.lostGames += novicePlaysAndLoses(g, good, rng, options.maxPours);
    return m;
}

std::string describe(const Measures& m, std::size_t cap) {
    if (m.overCap) return "over the cap of " + std::to_string(cap) + " states";
    char line[128];
    std::snprintf(line, sizeof line, "states %u  doomed %.3f  shortest %d  loss %.3f", m.states,
                  m.doomedShare(), m.shortest, m.lossRate());
    return line;
}

}  // namespace qm::levels
