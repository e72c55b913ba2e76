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
    search_.reset();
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
    if (search_) searchSlice();
}

// Colours are told apart by exact comparison, as the pour rule does; sealed bottles are out of
// play and the seals they made are already counted.
levels::Board StuckDetector::boardOf(const std::vector<Seen>& seen, bool withTube) const {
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
    if (withTube) out.bottles.emplace_back();
    return out;
}

void StuckDetector::begin(LevelContainer_qm& board, const std::vector<Seen>& seen) {
    judged_ = seen;
    haveBoard_ = true;
    fill_ = board.TotalFillingBottles - board.CurrentfilledBottles;
    // The stuck panel offers the tube only where the HUD shows its button and a tube would be placed.
    tubeAvailable_ = helpButtonsUnlocked() && board.tubeSlot() != nullptr;
    tubeAsked_ = false;
    searchFrames = 0;
    searched = 0;
    verdict = "searching";
    ask(false);
}

void StuckDetector::ask(bool withTube) {
    tubeAsked_ = withTube;
    levels::SolveOptions options;
    options.fill = std::max(fill_, 0);
    options.stateLimit = static_cast<std::size_t>(std::max(stateLimit, 1));
    try {
        search_ = std::make_unique<levels::SteppedSolve>(boardOf(judged_, withTube), options);
    } catch (const levels::BoardError&) {  // more colours than the solver holds
        finish(withTube ? "stuck" : "unknown");
    }
}

void StuckDetector::searchSlice() {
    using Clock = levels::SteppedSolve::Clock;
    const StuckSearchPacing* pacing = engine().attached<StuckSearchPacing>();
    const bool byClock = pacing && pacing->byClock;
    const Clock::time_point deadline =
        byClock ? Clock::now() + std::chrono::microseconds(static_cast<long>(sliceMilliseconds * 1000))
                : Clock::time_point::max();
    const std::uint64_t states = byClock ? UINT64_MAX : static_cast<std::uint64_t>(std::max(sliceStates, 1));
    ++searchFrames;
    if (!search_->step(deadline, states)) return;
    const levels::SolveResult& r = search_->result();
    searched += static_cast<int>(r.stats.expanded);
    switch (r.status) {
        case levels::SolveStatus::Solved:
            finish(tubeAsked_ ? "stuck-tube-wins" : "winnable");
            break;
        case levels::SolveStatus::Unsolvable:
            if (!tubeAsked_ && tubeAvailable_)
                ask(true);
            else
                finish("stuck");
            break;
        case levels::SolveStatus::GaveUp:
            finish(tubeAsked_ ? "stuck" : "unknown");
            break;
    }
}

void StuckDetector::finish(const std::string& answer) {
    search_.reset();
    verdict = answer;
    if (stuck() && !wasStuck_) ++stuckBoards;
    wasStuck_ = stuck();
}

}  // namespace qm
