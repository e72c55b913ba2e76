// Game-code reads of the running engine's clock and pointer.
#include "platform/engine.hpp"

namespace qm {

float Time::deltaTime() { return Engine::current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::current().time().unscaledDeltaTime; }
float Time::timeScale() { return Engine::current().time().timeScale; }
// A negative scale is stored as 0, so -0.5 stops scaled time rather than running it backwards.
void Time::setTimeScale(float scale) { Engine::current().time().timeScale = scale < 0 ? 0 : scale; }
double Time::time() { return Engine::current().time().time; }
int Time::frameCount() { return Engine::current().time().frameCount; }

// Folds the queued events into one frame's state. held_ and position_ are not reset, so a press
// without new events stays held where it was last seen.
void InputState::beginFrame() {
    down_ = up_ = false;
    overUI_ = false;
    wheel_ = 0;
    for (const PointerEvent& e : queued_) {
        position_ = e.position;
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                // A Down and an Up in one batch leave down_ and up_ true but held_ false, so a
                // quick tap still shows both edges.
                down_ = held_ = true;
                break;
            case PointerEvent::Kind::Up:
                up_ = true;
                held_ = false;
                break;
            case PointerEvent::Kind::Move:
                break;
            case PointerEvent::Kind::Wheel:
                // Summed, so notches of 1 and -1 in one frame cancel out.
                wheel_ += e.wheel;
                break;
        }
    }
    queued_.clear();
}

bool Input::pointerDown() { return Engine::current().input().down(); }
bool Input::pointerUp() { return Engine::current().input().up(); }
bool Input::pointerHeld() { return Engine::current().input().held(); }
Vec2 Input::pointerPosition() { return Engine::current().input().position(); }
// Cleared each beginFrame() and set by ui::dispatchPointer only on a press, so it is false while a
// press is merely held.
bool Input::pointerOverUI() { return Engine::current().input().overUI(); }

}  // namespace qm
