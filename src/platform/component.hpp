// Component: a behaviour attached to a scene object. The engine calls its hooks in a fixed
// order (see engine.hpp); routines and timed calls by operation name belong to it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ref.hpp"
#include "platform/reflect.hpp"
#include "platform/routine.hpp"

namespace qm {

class SceneObject;
class Engine;

class Component : public Object {
public:
    ~Component() override;

    virtual std::string_view typeName() const = 0;
    virtual const TypeInfo& typeInfo() const = 0;
    // Whether the class has an update of its own: the engine calls only those each frame.
    virtual bool updates() const { return true; }
    // Whether its update waits on the frames to come (an animation playing, a countdown, a
    // search in slices): while any started one says so, a front end keeps asking for frames.
    // Only classes with an update of their own are asked.
    virtual bool wantsFrames() const { return false; }

    // Hooks, in the order the engine calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    // Called at step 5 for components that registered with Engine::registerLayout.
    virtual void onLayout() {}

    SceneObject& sceneObject() const { return *object_; }
    Engine& engine() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    // Routines run on this component; they stop when it is destroyed or its object leaves
    // the active hierarchy. A routine started on an inactive object is refused (one log line).
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle& handle);
    void stopAllRoutines();

    // Calls the named public operation after `seconds` of game time.
    void callLater(std::string_view operation, float seconds);
    void cancelCall(std::string_view operation);
    void cancelAllCalls();
    bool isCallPending(std::string_view operation) const;

    template <class T>
    T* getComponent() const;

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // onEnable ran and onDisable has not yet
    bool destroyed_ = false;
    std::size_t order_ = 0;                // creation order across the engine
    std::size_t index_ = 0;                // slot in the engine's component list
    std::size_t updaterIndex_ = SIZE_MAX;  // slot in the list of those with an update
};

}  // namespace qm
