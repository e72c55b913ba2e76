// Pointer input. Positions are screen pixels of the 1080x1920 reference screen, origin at
// the top left, y downward; front ends map their window or touch coordinates onto it.
#pragma once
#include <vector>

#include "platform/math.hpp"

namespace qm {

inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;

struct PointerEvent {
    enum class Kind { Down, Up, Move, Wheel } kind;
    Vec2 position;
    float wheel = 0;  // Wheel: notches turned, positive away from the player (scrolls up)
};

class InputState {
public:
    void push(PointerEvent e) { queued_.push_back(e); }
    // Step 1 of a frame: the queued events become this frame's state.
    void beginFrame();

    bool down() const { return down_; }
    bool up() const { return up_; }
    bool held() const { return held_; }
    Vec2 position() const { return position_; }
    bool overUI() const { return overUI_; }
    float wheel() const { return wheel_; }  // notches turned this frame
    void setOverUI(bool v) { overUI_ = v; }

private:
    std::vector<PointerEvent> queued_;
    bool down_ = false, up_ = false, held_ = false, overUI_ = false;
    float wheel_ = 0;
    Vec2 position_{};
};

// Reads of this frame's pointer, for game code.
struct Input {
    static bool pointerDown();  // went down this frame
    static bool pointerUp();    // went up this frame
    static bool pointerHeld();
    static Vec2 pointerPosition();  // reference screen pixels
    static bool pointerOverUI();    // the press landed on a shown UI control or overlay
};

}  // namespace qm
