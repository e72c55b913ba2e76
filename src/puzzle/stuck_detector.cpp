// The stuck detector's frame step: watch the board, judge each settled board once, in slices.
#include "puzzle/stuck_detector.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "puzzle/bottle_controller.hpp"
#include "puzzle/gameplay_hud.hpp"
#include "puzzle/level_container.hpp"
#include "solver/solver.hpp"

namespace qm {

void StuckDetector::describe(TypeBuilder<StuckDetector>& t) {
    using S = StuckDetector;
    t.field(QM_MEMBER(S, verdict))
        .field(QM_MEMBER(S, stuckBoards))
        .field(QM_MEMBER(S, sliceMilliseconds))
        .field(QM_MEMBER(S, sliceStates))
        .field(QM_MEMBER(S, stateLimit))
        .field(QM_MEMBER(S, searchFrames))
        .field(QM_MEMBER(S, searched))
        .op(QM_MEMBER(S, restart));
}
QM_REGISTER(StuckDetector);

void paceStuckSearchByClock(Engine& engine) {
    if (!engine.attached<StuckSearchPacing>()) engine.attach(std::make_unique<StuckSearchPacing>());
}

StuckDetector::StuckDetector() = default;
StuckDetector::~StuckDetector() = default;

void StuckDetector::restart() {
    haveBoard_ = false;
    judge_.reset();
}

void StuckDetector::update() {
    LevelContainer_qm* board = LevelContainer_qm::instance.get();
    if (!board) return;
    if (board->TotalFillingBottles > 0 && board->CurrentfilledBottles >= board->TotalFillingBottles) {
        restart();
        verdict = "complete";
        return;
    }
    const std::vector<Bottlecontroller*> bottles = board->boardBottles();
    // Layers and counts change in the middle of a pour; the board is judged once it has settled.
    if (std::any_of(bottles.begin(), bottles.end(), [](Bottlecontroller* b) { return b->inPour(); })) {
        restart();
        verdict = "pouring";
        return;
    }
    std::vector<Seen> seen;
    seen.reserve(bottles.size());
    for (Bottlecontroller* b : bottles) {
        Seen s;
        s.count = std::clamp(b->numberofcolorsinbottle, 0, 4);
        s.sealed = b->filled;
        std::copy_n(b->bottlecolors.begin(), s.count, s.layers);
        seen.push_back(s);
    }
    if (!haveBoard_ || seen != judged_) begin(*board, seen);
    if (judge_) searchSlice();
}

// Colours are told apart by exact comparison, as the pour rule does; sealed bottles are out of
// play and the seals they made are already counted.
levels::Board StuckDetector::boardOf(const std::vector<Seen>& seen) const {
    levels::Board out;
    std::vector<Color> named;
    for (const Seen& s : seen) {
        if (s.sealed) continue;
        levels::Bottle bottle;
        for (int i = 0; i < s.count; ++i) {
            auto it = std::find(named.begin(), named.end(), s.layers[i]);
            if (it == named.end()) it = named.insert(named.end(), s.layers[i]);
            bottle.push_back(static_cast<int>(it - named.begin()));
        }
        out.bottles.push_back(std::move(bottle));
    }
    return out;
}

void StuckDetector::begin(LevelContainer_qm& board, const std::vector<Seen>& seen) {
    judged_ = seen;
    haveBoard_ = true;
    // The stuck panel offers the tube only where the HUD shows its button and a tube would be placed.
    const bool tubeAvailable = helpButtonsUnlocked() && board.tubeSlot() != nullptr;
    searchFrames = 0;
    searched = 0;
    verdict = "searching";
    judge_ = std::make_unique<StuckJudge>(
        boardOf(seen), board.TotalFillingBottles - board.CurrentfilledBottles, tubeAvailable, stateLimit);
    if (judge_->done()) finish(judge_->verdict());
}

void StuckDetector::searchSlice() {
    using Clock = StuckJudge::Clock;
    const StuckSearchPacing* pacing = engine().attached<StuckSearchPacing>();
    const bool byClock = pacing && pacing->byClock;
    const Clock::time_point deadline =
        byClock ? Clock::now() + std::chrono::microseconds(static_cast<long>(sliceMilliseconds * 1000))
                : Clock::time_point::max();
    const std::uint64_t states = byClock ? UINT64_MAX : static_cast<std::uint64_t>(std::max(sliceStates, 1));
    ++searchFrames;
    const bool answered = judge_->step(deadline, states);
    searched = judge_->searched();
    if (answered) finish(judge_->verdict());
}

void StuckDetector::finish(const std::string& answer) {
    verdict = answer;  // before the judge goes: the answer may be its own
    judge_.reset();
    if (stuck() && !wasStuck_) ++stuckBoards;
    wasStuck_ = stuck();
}

StuckJudge::StuckJudge(const levels::Board& board, int fill, bool tubeAvailable, int stateLimit)
    : board_(std::make_unique<levels::Board>(board)),
      fill_(std::max(fill, 0)),
      stateLimit_(std::max(stateLimit, 1)),
      tubeAvailable_(tubeAvailable) {
    ask(false);
}

StuckJudge::~StuckJudge() = default;

void StuckJudge::ask(bool withTube) {
    tubeAsked_ = withTube;
    levels::SolveOptions options;
    options.fill = fill_;
    options.stateLimit = static_cast<std::size_t>(stateLimit_);
    levels::Board board = *board_;
    if (withTube) board.bottles.emplace_back();
    try {
        search_ = std::make_unique<levels::SteppedSolve>(board, options);
    } catch (const levels::BoardError&) {  // more colours than the solver holds
        search_.reset();
        verdict_ = withTube ? "stuck" : "unknown";
    }
}

// A search that ends hands over to the next question on the following step, so that a step never
// runs past its slice by starting a second search.
bool StuckJudge::step(Clock::time_point deadline, std::uint64_t maxStates) {
    if (!search_) return true;
    if (!search_->step(deadline, maxStates)) return false;
    const levels::SolveResult r = search_->result();
    search_.reset();
    searched_ += static_cast<int>(r.stats.expanded);
    switch (r.status) {
        case levels::SolveStatus::Solved:
            verdict_ = tubeAsked_ ? "stuck-tube-wins" : "winnable";
            break;
        case levels::SolveStatus::Unsolvable:
            if (!tubeAsked_ && tubeAvailable_) {
                ask(true);
                return done();
            }
            verdict_ = "stuck";
            break;
        case levels::SolveStatus::GaveUp:
            tubeUnproven_ = tubeAsked_;
            verdict_ = tubeAsked_ ? "stuck" : "unknown";
            break;
    }
    return true;
}

}  // namespace qm
