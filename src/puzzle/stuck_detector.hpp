// StuckDetector: finds out, between frames, whether the board in play can still be finished.
// At the level's start and whenever the board has changed once its pours have ended, it asks the
// solver in small slices on the main loop, so that no frame waits for it. When the board is lost
// and an extra tube would be placed, it also asks whether the board with that tube can be won.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "puzzle/rules/board.hpp"

namespace qm {

namespace levels {
class SteppedSolve;
using Board = rules::Board;
}  // namespace levels

// The detector's questions on one settled board, with no engine: can the board still be finished,
// and, once that search has proved it cannot and a tube would be placed, can it with one more
// empty bottle. Each step searches until its deadline or `maxStates` expansions, whichever comes
// first, so that a caller paces it by the clock or by count. The stuck benchmark plays it too.
class StuckJudge {
public:
    using Clock = std::chrono::steady_clock;
    // `fill`: seals still missing; `stateLimit`: states each search may keep.
    StuckJudge(const levels::Board& board, int fill, bool tubeAvailable, int stateLimit);
    ~StuckJudge();
    StuckJudge(const StuckJudge&) = delete;
    StuckJudge& operator=(const StuckJudge&) = delete;

    // Searches on; true once the verdict is known (at once if it already was).
    bool step(Clock::time_point deadline, std::uint64_t maxStates);
    bool done() const { return !search_; }
    // "searching" until done; then "winnable", "stuck", "stuck-tube-wins" or "unknown".
    const std::string& verdict() const { return verdict_; }
    int searched() const { return searched_; }  // states the searches expanded
    // The tube's search reached its state limit: the verdict says "stuck" without offering a
    // tube that no search has shown to save the board.
    bool tubeUnproven() const { return tubeUnproven_; }

private:
    void ask(bool withTube);

    std::unique_ptr<levels::Board> board_;  // without the tube
    std::unique_ptr<levels::SteppedSolve> search_;
    int fill_ = 0;
    int stateLimit_ = 0;
    bool tubeAvailable_ = false;
    bool tubeAsked_ = false;
    bool tubeUnproven_ = false;
    int searched_ = 0;
    std::string verdict_ = "searching";
};

class LevelContainer_qm;

// How the detector sizes its slices: by the steady clock (the window, where frames are real) or,
// where it is not attached, by a fixed number of searched states a frame, so that a scripted or
// tested run gets its answers on the same frames on any machine.
struct StuckSearchPacing {
    bool byClock = true;
};
void paceStuckSearchByClock(Engine& engine);

class StuckDetector : public Component {
    QM_COMPONENT(StuckDetector)
public:
    static constexpr int kStateLimit = 150'000;

    // The answer on the board in play: "pouring" (a pour runs; the board is not settled),
    // "searching", "winnable", "stuck", "stuck-tube-wins" (stuck, but won with an extra tube),
    // "unknown" (the search gave up within its state limit) or "complete" (the level is done).
    std::string verdict = "searching";
    // Times the board became lost in this scene; the stuck panel opens once for each. Pours keep a
    // lost board lost, so only a board that could be won before, or had no answer, counts.
    int stuckBoards = 0;
    float sliceMilliseconds = 3;  // a frame's search by the clock
    int sliceStates = 400;        // a frame's search by count (states expanded)
    // States a search may keep, about 56 bytes each. Lost boards met in play take a few thousand;
    // at about a microsecond a state the limit is reached within 50 slices, under a second.
    int stateLimit = kStateLimit;
    int searchFrames = 0;  // frames the latest answer took, from the board's settling
    int searched = 0;      // states the latest search expanded

    void update() override;
    bool wantsFrames() const override { return verdict == "searching" || verdict == "pouring"; }

    bool stuck() const { return verdict == "stuck" || verdict == "stuck-tube-wins"; }
    bool tubeWins() const { return verdict == "stuck-tube-wins"; }
    // Forget the board judged so far: the next frame starts again (tests, a level rebuilt).
    void restart();

    StuckDetector();
    ~StuckDetector() override;

private:
    void begin(LevelContainer_qm& board);
    void finish(const std::string& answer);
    void searchSlice();

    rules::Board judged_;    // the board the verdict is about
    bool wasStuck_ = false;  // the latest answer said so
    bool haveBoard_ = false;
    std::unique_ptr<StuckJudge> judge_;
};

}  // namespace qm
