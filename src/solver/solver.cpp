// The solver: best-first search over canonical states with a transposition table. A* with an
// admissible, consistent bound proves a shortest solution; a greedy order on the same bound finds
// any solution fast. Exhausting either search proves there is none.
#include "solver/solver.hpp"

#include <algorithm>
#include <memory>

#include "puzzle/rules/rules.hpp"
#include "solver/solver_search.hpp"

namespace qm::levels {

using namespace detail;

const WordInfo* detail::wordInfo() {
    static const std::unique_ptr<WordInfo[]> table = [] {
        auto t = std::make_unique<WordInfo[]>(1 << 16);
        for (unsigned word = 0; word < (1u << 16); ++word) {
            int layer[4], count = 0;
            for (int i = 0; i < 4; ++i) layer[i] = static_cast<int>((word >> (4 * i)) & 0xF);
            while (count < 4 && layer[count] != 0) ++count;
            bool packed = true;
            for (int i = count; i < 4; ++i) packed = packed && layer[i] == 0;
            WordInfo& info = t[word];
            if (!packed) continue;
            info.inPlay = true;
            info.count = static_cast<std::uint8_t>(count);
            if (count == 0) continue;
            info.top = static_cast<std::uint8_t>(layer[count - 1]);
            info.bottom = static_cast<std::uint8_t>(layer[0]);
            info.run = static_cast<std::uint8_t>(rules::topRun(layer, count));
            info.runs = 1;
            for (int i = 1; i < count; ++i)
                info.runs = static_cast<std::uint8_t>(info.runs + (layer[i] != layer[i - 1]));
        }
        return t;
    }();
    return table.get();
}

namespace detail {

void checkBoard(const Board& board) {
    if (static_cast<int>(board.bottles.size()) > kSlots) throw BoardError("board: more than 16 bottles");
    for (const Bottle& bottle : board.bottles) {
        if (static_cast<int>(bottle.size()) > rules::kCapacity)
            throw BoardError("board: a bottle holds more than 4");
        for (int colour : bottle)
            if (colour < 0 || colour >= kMaxColours) throw BoardError("board: colours must be 0 to 14");
    }
}

State wordsOf(const Board& board) {
    State s;
    s.w.fill(kAbsent);
    for (std::size_t b = 0; b < board.bottles.size(); ++b) {
        Word word = 0;
        for (std::size_t i = 0; i < board.bottles[b].size(); ++i)
            word = static_cast<Word>(word | ((board.bottles[b][i] + 1) << (4 * i)));
        s.w[b] = word;
    }
    return s;
}

}  // namespace detail

namespace {

// Turns the chain of canonical states back into moves on the board's own bottles: at each step,
// the first legal pour whose result is the next state.
std::vector<Move> movesAlong(const Board& board, const std::vector<State>& path) {
    State real = wordsOf(board);
    std::vector<Move> moves;
    for (std::size_t step = 1; step < path.size(); ++step) {
        bool found = false;
        for (int i = 0; i < kSlots && !found; ++i)
            for (int j = 0; j < kSlots && !found; ++j) {
                Word newFrom, newTo;
                if (i == j || !pourWords(real.w[i], real.w[j], newFrom, newTo)) continue;
                State next = real;
                next.w[i] = newFrom;
                next.w[j] = newTo;
                State sorted = next;
                canonicalise(sorted);
                if (!(sorted == path[step])) continue;
                real = next;
                moves.push_back({i, j});
                found = true;
            }
        if (!found) return {};  // cannot happen: every step of the path is one pour
    }
    return moves;
}

}  // namespace

namespace {

// Seals that complete the board, or nothing when no pour sequence can make them: no pour makes a
// seal without four layers of its colour, and a target of 0 is never reached, since completion is
// counted when a seal is made.
std::optional<int> reachableFill(const Board& board, const SolveOptions& options) {
    checkBoard(board);
    const int fill = options.fill >= 0 ? options.fill : sealableCount(board);
    if (fill <= 0 || fill > sealableCount(board)) return std::nullopt;
    return fill;
}

}  // namespace

SolveResult solve(const Board& board, const SolveOptions& options) {
    if (!options.shortest) {
        SteppedSolve run(board, options);
        run.step(SteppedSolve::Clock::time_point::max());
        return run.result();
    }
    SolveResult result;
    const std::optional<int> fill = reachableFill(board, options);
    if (!fill) {
        result.status = SolveStatus::Unsolvable;
        return result;
    }
    State start = wordsOf(board);
    canonicalise(start);
    Search search(board, *fill, options.stateLimit);
    const std::optional<std::vector<State>> path = search.shortest(start);
    result.stats = search.stats();
    if (!path) {
        result.status = search.gaveUp() ? SolveStatus::GaveUp : SolveStatus::Unsolvable;
        return result;
    }
    result.status = SolveStatus::Solved;
    result.moves = movesAlong(board, *path);
    return result;
}

struct SteppedSolve::Run {
    Search search;
};

SteppedSolve::SteppedSolve(const Board& board, const SolveOptions& options) : board_(board) {
    const std::optional<int> fill = reachableFill(board, options);
    if (!fill) {
        result_.status = SolveStatus::Unsolvable;
        done_ = true;
        return;
    }
    State start = wordsOf(board);
    canonicalise(start);
    run_ = std::make_unique<Run>(Run{Search(board, *fill, options.stateLimit)});
    run_->search.beginAny(start);
    result_.stats = run_->search.stats();
}

SteppedSolve::~SteppedSolve() = default;

bool SteppedSolve::step(Clock::time_point deadline, std::uint64_t maxExpansions) {
    if (done_) return true;
    ++steps_;
    // An expansion takes microseconds; the clock is read between small batches of them.
    constexpr std::uint64_t kBatch = 16;
    std::optional<std::vector<State>> path;
    Search::Slice slice = Search::Slice::Running;
    for (std::uint64_t left = std::max<std::uint64_t>(maxExpansions, 1); slice == Search::Slice::Running;) {
        const std::uint64_t batch = std::min(left, kBatch);
        slice = run_->search.continueAny(batch, path);
        left -= batch;
        if (left == 0 || Clock::now() >= deadline) break;
    }
    result_.stats = run_->search.stats();
    if (slice == Search::Slice::Running) return false;
    done_ = true;
    if (slice == Search::Slice::Found) {
        result_.status = SolveStatus::Solved;
        result_.moves = movesAlong(board_, *path);
    } else {
        result_.status = run_->search.gaveUp() ? SolveStatus::GaveUp : SolveStatus::Unsolvable;
    }
    run_.reset();  // the search's memory goes as soon as the answer is known
    return true;
}

std::optional<int> sealsAfter(const Board& board, const std::vector<Move>& moves) {
    Board now = board;
    for (Move m : moves) {
        rules::Poured next = rules::apply(now, m);
        if (next.moved == 0) return std::nullopt;
        now = std::move(next.board);
    }
    return rules::sealedCount(now);
}

}  // namespace qm::levels
