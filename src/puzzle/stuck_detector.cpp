// The stuck detector's frame step: watch the board, judge each settled board once, in slices.
#include "puzzle/stuck_detector.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>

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

// Attaches a pacing only when the engine has none, so a repeated call keeps the existing object
// and whatever byClock it holds.
void paceStuckSearchByClock(Engine& engine) {
    if (!engine.attached<StuckSearchPacing>()) engine.attach(std::make_unique<StuckSearchPacing>());
}

// Constructor and destructor are defined here because the header only forward-declares
// SteppedSolve, and the unique_ptr needs the complete type to destroy it.
StuckDetector::StuckDetector() = default;
StuckDetector::~StuckDetector() = default;

void StuckDetector::restart() {
    haveBoard_ = false;
    judge_.reset();
}

void StuckDetector::update() {
    LevelContainer_qm* board = LevelContainer_qm::instance.get();
    if (!board) return;
    if (rules::isComplete(board->boardValue())) {
        restart();
        verdict = "complete";
        return;
    }
    // The board is judged once it has settled: a pour hands its colours over at its start and its
    // counts at the end of its tilt.
    if (board->pourRunning()) {
        restart();
        verdict = "pouring";
        return;
    }
    if (!haveBoard_ || !(board->boardValue() == judged_)) begin(*board);
    if (judge_) searchSlice();
}

void StuckDetector::begin(LevelContainer_qm& board) {
    judged_ = board.boardValue();
    haveBoard_ = true;
    // The stuck panel offers the tube only where the HUD shows its button and a tube would be placed.
    const bool tubeAvailable = helpButtonsUnlocked() && board.tubeSlot() != nullptr;
    searchFrames = 0;
    searched = 0;
    verdict = "searching";
    // Sealed bottles are out of play, and the seals they made are counted already.
    const rules::Board play = rules::inPlay(judged_);
    judge_ = std::make_unique<StuckJudge>(play, play.target, tubeAvailable, stateLimit);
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
