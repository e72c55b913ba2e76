// Engine: owns every scene object and runs one frame in a fixed order:
//   1. advance time, collect input (UI controls take their presses)
//   2. start of components enabled since the last frame, in creation order
//   3. update of every active, enabled component
//   4. resume routines waiting for the next frame or an elapsed game-time wait; jobs posted to
//      the main loop (SDK completions); due timed calls
//   5. lay out grids, then draw (front end only)
//   6. resume routines waiting for the end of the frame
//   7. destroy objects marked for destruction; carry out a requested scene load
#pragma once
#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/audio.hpp"
#include "platform/clock.hpp"
#include "platform/device.hpp"
#include "platform/input.hpp"
#include "platform/main_loop_queue.hpp"
#include "platform/scene_object.hpp"
#include "platform/scenes.hpp"
#include "platform/store.hpp"
#include "platform/time.hpp"

namespace qm {

struct EngineConfig {
    std::unique_ptr<Store> store;             // in memory when absent
    std::unique_ptr<AudioOut> audio;          // records only when absent
    std::shared_ptr<UtcClock> clock;          // the date and time; simulated when absent
    std::filesystem::path assets = "assets";  // authored data folder
    std::filesystem::path dataFolder;         // the player's data folder
    unsigned seed = 1;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; game code reaches the platform through it.
    static Engine& current();
    static bool exists();

    // One frame of `unscaledDelta` seconds of real time; `onDraw`, when a front end sets it, runs
    // at step 5 (after the layout components).
    void tick(double unscaledDelta);
    std::function<void()> onDraw;

    // --- between frames, for a front end that stops asking for frames while nothing is due
    // Whether the next frame has work of its own: a timed call, a running routine, a component
    // enabled and not yet started, a destruction or scene load asked for, a main-loop job due
    // by now, pointer input, or an updating component that wants frames (Component::wantsFrames).
    // Anything else the game waits on is a main-loop job due later (nextRealTimeDue) or comes
    // from outside (input, a post, a file), so while this is false and the last frame drew
    // nothing, frames would change nothing.
    bool framesWanted() const;
    // The unscaled time at which the next main-loop job comes due, if one waits.
    std::optional<double> nextRealTimeDue() const;
    // Real time that passed without frames, while nothing was due: unscaled time (and with it
    // the real-time waits and the simulated clock) moves on by `seconds`; game time and the
    // frame count stand still, since nothing waited on them.
    void passIdleTime(double seconds);

    // --- objects
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    SceneObject& instantiate(const Prefab& prefab, SceneObject* parent);
    SceneObject* find(std::string_view path) const;  // from a scene root, names joined by '/'
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    void keepAcrossLoads(SceneObject& object);  // marks its root
    template <class T>
    T* findObjectOfType() const;  // first active, enabled one in creation order
    template <class T>
    std::vector<T*> findObjectsOfType() const;

    // Runs `build` with hooks held back, then wakes what it made: fields set inside are in
    // place before awake and onEnable run (scene loads and instances use this).
    void buildScope(const std::function<void()>& build);

    // --- services
    Scenes& scenes() { return scenes_; }
    Store& store() { return *store_; }
    AudioOut& audio() { return *audio_; }
    Device& device() { return device_; }
    InputState& input() { return input_; }
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    UtcClock& clock() const { return *clock_; }  // every read of the date and time goes here
    const std::filesystem::path& assets() const { return assets_; }
    // Jobs for the main thread, posted from any thread; they run at the next step 4 of a frame.
    void postToMainLoop(std::function<void()> job) { mainLoop_->post(std::move(job)); }
    // Main thread: runs `job` at step 4 once `unscaledSeconds` of real time have passed.
    void postToMainLoopAfter(double unscaledSeconds, std::function<void()> job);
    // For threads that post: the queue outlives the engine's services, which join their threads.
    const std::shared_ptr<MainLoopQueue>& mainLoopQueue() const { return mainLoop_; }
    unsigned seed() const { return seed_; }
    void setApplicationPaused(bool paused);  // background / foreground
    bool applicationPaused() const { return appPaused_; }
    bool audioPaused = false;  // the global audio pause
    // Components that arrange others (grids) are laid out at step 5, before drawing.
    void registerLayout(Component& c) { layouts_.push_back(Ref<Component>(c)); }

    // Recorded for the state dump: clip names played since the last take.
    std::vector<std::string> takeSounds() { return std::exchange(sounds_, {}); }
    void recordSound(std::string clip) { sounds_.push_back(std::move(clip)); }

    // --- routines and timed calls (components call these through their own methods)
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopRoutinesOf(const Component& owner);
    int runningRoutines() const;
    void callLater(Component& owner, std::string_view op, float seconds);
    void cancelCall(const Component& owner, std::string_view op);
    void cancelAllCalls(const Component& owner);
    bool isCallPending(const Component& owner, std::string_view op) const;

    // --- what the layers above keep with this engine (their services, the run's choices): one
    // object of each type, found by type. They outlive every scene object and go, newest first,
    // once the objects are gone.
    template <class T>
    T& attach(std::unique_ptr<T> object);
    template <class T>
    T* attached() const;

    // Changes whenever any engine's hierarchy may have changed: an object made, moved or
    // destroyed, its activation, a component added, removed, enabled or disabled. Caches of
    // what the hierarchy holds compare it; it is process-wide, so a cache cannot mistake a
    // new engine at an old one's address for the old one.
    static std::uint64_t hierarchyVersion() { return hierarchyVersion_.load(std::memory_order_relaxed); }
    static void hierarchyChanged() { hierarchyVersion_.fetch_add(1, std::memory_order_relaxed); }

    // Carries out a scene load now (front ends use it for the first scene).
    void loadSceneNow(const std::string& name);

private:
    friend class SceneObject;
    friend class Component;
    struct RoutineEntry;
    struct Attachment {
        virtual ~Attachment() = default;
    };
    template <class T>
    struct Held final : Attachment {
        explicit Held(std::unique_ptr<T> o) : object(std::move(o)) {}
        std::unique_ptr<T> object;
    };
    struct TimedCall {
        Ref<Component> owner;
        std::string op;
        double due;
        std::uint64_t seq;
    };

    void registerComponent(Component& c);
    void unregisterComponent(Component& c);
    void activate(SceneObject& o);    // hooks for a subtree entering the active hierarchy
    void deactivate(SceneObject& o);  // hooks for a subtree leaving it
    void wake(Component& c);          // awake (once) and onEnable
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void destroyNow(SceneObject& o);  // onDisable, onDestroy, then free
    void runStarts();
    void runUpdates();
    void resumeRoutines(bool endOfFrame);
    void resumeEntry(RoutineEntry& e);
    void runTimedCalls();
    void destroyMarked();
    void compactComponents();
    void layoutPass();

    std::unique_ptr<Store> store_;
    std::unique_ptr<AudioOut> audio_;
    std::shared_ptr<UtcClock> clock_;
    std::filesystem::path assets_;
    unsigned seed_;
    Scenes scenes_;
    Device device_;
    InputState input_;
    TimeState time_;
    bool appPaused_ = false;

    static inline Engine* current_ = nullptr;  // the one engine that runs, if any
    static inline std::atomic<std::uint64_t> hierarchyVersion_{1};
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_;  // creation order; null where destroyed
    std::vector<Component*> updaters_;    // those whose class has an update, in the same order
    std::vector<Ref<Component>> pendingStart_;
    std::size_t nextOrder_ = 0;
    int buildDepth_ = 0;
    std::vector<Ref<Component>> pendingWake_;
    bool destroyRequested_ = false;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<TimedCall> calls_;
    std::uint64_t nextCallSeq_ = 1;
    std::vector<std::string> sounds_;
    std::vector<Ref<Component>> layouts_;
    std::uint64_t phase_ = 0;  // counts frame steps, so a routine never resumes in the step it waited in
    std::size_t componentHoles_ = 0;  // slots of destroyed components not yet compacted
    std::shared_ptr<MainLoopQueue> mainLoop_ = std::make_shared<MainLoopQueue>();
    // After the queue: the services among them join their threads before the queue goes.
    std::vector<std::pair<std::type_index, std::unique_ptr<Attachment>>> attachments_;
};

template <class T>
T& Engine::attach(std::unique_ptr<T> object) {
    if (!object) throw std::invalid_argument("attach: no object");
    if (attached<T>()) throw std::logic_error("attach: this engine holds one already");
    T& held = *object;
    attachments_.emplace_back(std::type_index(typeid(T)), std::make_unique<Held<T>>(std::move(object)));
    return held;
}

template <class T>
T* Engine::attached() const {
    for (const auto& [type, a] : attachments_)
        if (type == std::type_index(typeid(T))) return static_cast<Held<T>*>(a.get())->object.get();
    return nullptr;
}

template <class T>
T* Engine::findObjectOfType() const {
    for (Component* c : components_)
        if (c && !c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c); t && c->isActiveAndEnabled()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Engine::findObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (c && !c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c); t && c->isActiveAndEnabled()) out.push_back(t);
    return out;
}

}  // namespace qm
