// Component hooks' plumbing: enabling, routines and timed calls forward to the engine.
#include "platform/component.hpp"

#include "platform/engine.hpp"

namespace qm {

Component::~Component() {
    // The engine's lists hold raw pointers to components, so an attached one must take itself out
    // before its memory goes.
    if (object_) object_->engine().unregisterComponent(*this);
}

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Engine::hierarchyChanged();
    // On an inactive object only the flag changes; Engine::wake reads it when the object is next
    // activated and calls onEnable then.
    if (!object_->activeInHierarchy() || destroyed_) return;
    if (on)
        engine().wake(*this);
    else
        engine().disableComponent(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

RoutineHandle Component::startRoutine(Routine routine) {
    return engine().startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle& handle) {
    if (handle) engine().stopRoutine(handle);
    // The caller's own handle is emptied, so it no longer names the stopped routine.
    handle = {};
}

void Component::stopAllRoutines() { engine().stopRoutinesOf(*this); }

void Component::callLater(std::string_view operation, float seconds) {
    engine().callLater(*this, operation, seconds);
}

void Component::cancelCall(std::string_view operation) { engine().cancelCall(*this, operation); }

void Component::cancelAllCalls() { engine().cancelAllCalls(*this); }

bool Component::isCallPending(std::string_view operation) const {
    return engine().isCallPending(*this, operation);
}

// A free function over the public method, taking the routine by value and moving it on.
void startRoutineOp(Component& c, Routine r) { c.startRoutine(std::move(r)); }

}  // namespace qm
