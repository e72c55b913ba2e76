// Pointer input and the screen it lands on. Positions are reference pixels, origin at the top
// left, y downward; front ends map their window or touch coordinates onto them.
#pragma once
#include <algorithm>
#include <vector>

#include "platform/math.hpp"

namespace qm {

// The screen the scenes are designed on.
inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;

// The window's shape and its one mapping to reference pixels: the window scaled uniformly so
// that the designed 1080x1920 just fits inside it, the longer way of the window extended. A
// phone taller than 9:16 gets more height (1080x2400 and 720x1600 are both 1080x2400 reference
// pixels), a wider window more width (1920x1080 is about 3413x1920); 540x960 and 1080x1920 are
// the designed screen itself. Nothing designed is ever cut off.
struct ScreenShape {
    int width = 1080, height = 1920;  // the window, in its own pixels

    float scale() const {  // window pixels per reference pixel
        return std::min(static_cast<float>(std::max(width, 1)) / kReferenceWidth,
                        static_cast<float>(std::max(height, 1)) / kReferenceHeight);
    }
    Vec2 size() const { return toReference({float(std::max(width, 1)), float(std::max(height, 1))}); }
    // How far the screen reaches past the designed one, in reference pixels (never negative).
    Vec2 extra() const {
        Vec2 s = size();
        return {std::max(s.x - kReferenceWidth, 0.0f), std::max(s.y - kReferenceHeight, 0.0f)};
    }
    Vec2 toReference(Vec2 window) const { return window * (1 / scale()); }
    Vec2 toWindow(Vec2 reference) const { return reference * scale(); }
    friend bool operator==(ScreenShape, ScreenShape) = default;
};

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
    // Anything of the pointer the next frame must see: events queued, or a press, release,
    // hold or wheel in this frame's state.
    bool active() const { return !queued_.empty() || down_ || up_ || held_ || wheel_ != 0; }
    void setOverUI(bool v) { overUI_ = v; }
    // The screen positions lie on; front ends set it from their window (or --size).
    const ScreenShape& screen() const { return screen_; }
    void setScreen(ScreenShape s) { screen_ = s; }

private:
    ScreenShape screen_;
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
