// StuckDetector: finds out, between frames, whether the board in play can still be finished.
// At the level's start and whenever the board has changed once its pours have ended, it asks the
// solver in small slices on the main loop, so that no frame waits for it. When the board is lost
// and an extra tube would be placed, it also asks whether the board with that tube can be won.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace qm {

namespace levels {
class SteppedSolve;
struct Board;
}  // namespace levels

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
    // One bottle as the search sees it, and as the snapshot that tells a changed board.
    struct Seen {
        int count = 0;
        bool sealed = false;
        Color layers[4]{};
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    void begin(LevelContainer_qm& board, const std::vector<Seen>& seen);
    void ask(bool withTube);
    void finish(const std::string& answer);
    void searchSlice();
    levels::Board boardOf(const std::vector<Seen>& seen, bool withTube) const;

    std::vector<Seen> judged_;  // the board the verdict is about
    bool wasStuck_ = false;     // the latest answer said so
    bool haveBoard_ = false;
    bool tubeAsked_ = false;  // the running search is the one with an extra tube
    bool tubeAvailable_ = false;
    int fill_ = 0;  // seals still missing
    std::unique_ptr<levels::SteppedSolve> search_;
};

}  // namespace qm
