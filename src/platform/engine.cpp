// The frame loop, object lifetimes and hook order. See engine.hpp for the step order.
#include "platform/engine.hpp"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "platform/log.hpp"
#include "platform/ui.hpp"

namespace qm {
namespace {
constexpr double kWaitEpsilon = 1e-6;  // 60 steps of 1/60 s must count as one second
}  // namespace

// One started routine and the moment it last suspended. Stopping only sets a flag; the entry stays
// in routines_ until the end of tick(), so code that is walking the list can stop routines without
// shifting it.
struct Engine::RoutineEntry {
    std::uint64_t id;
    Ref<Component> owner;
    // Compared by address and not dereferenced, which lets stopRoutinesOf match an owner without
    // going through the Ref.
    const Component* ownerRaw;
    Routine routine;
    int suspendFrame = 0;
    double waitStart = 0;
    std::uint64_t suspendPhase = 0;
    bool stopped = false;
    // True while the body is on the call stack; it keeps the routine from being resumed inside
    // itself and its entry from being erased under it.
    bool running = false;
    bool finished() const { return stopped || routine.done(); }
};

Engine::Engine(EngineConfig config)
    : store_(config.store ? std::move(config.store) : Store::inMemory()),
      audio_(config.audio ? std::move(config.audio) : std::make_unique<AudioOut>()),
      clock_(config.clock ? std::move(config.clock) : std::make_shared<SimulatedUtcClock>()),
      assets_(std::move(config.assets)),
      seed_(config.seed) {
    if (current_) throw std::logic_error("only one engine may run at a time");
    current_ = this;
    device_.setDataFolder(config.dataFolder);
    clock_->bind(*this);
}

Engine::~Engine() {
    routines_.clear();
    calls_.clear();
    while (!roots_.empty()) destroyNow(*roots_.back());
    mainLoop_->clear();
    current_ = nullptr;
    while (!attachments_.empty()) attachments_.pop_back();  // newest first
}

Engine& Engine::current() {
    assert(current_ && "no engine is running");
    return *current_;
}
bool Engine::exists() { return current_ != nullptr; }

// ---------------------------------------------------------------- frame

void Engine::tick(double unscaledDelta) {
    ++time_.frameCount;
    time_.unscaledDeltaTime = static_cast<float>(unscaledDelta);
    // A time scale of 0 gives a deltaTime of 0 and holds time still, while unscaledTime goes on.
    // Waits in seconds and timed calls follow the scaled time, the main loop queue the unscaled
    // one.
    time_.deltaTime = static_cast<float>(unscaledDelta * time_.timeScale);
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledDelta;

    // phase_ goes up between steps and carries on across frames, so resumeRoutines can tell a
    // routine suspended in an earlier step from one suspended in the present step.
    ++phase_;
    input_.beginFrame();
    ui::dispatchPointer(*this);
    ++phase_;
    runStarts();
    ++phase_;
    runUpdates();
    ++phase_;
    resumeRoutines(false);
    mainLoop_->drain(time_.unscaledTime);
    runTimedCalls();
    ++phase_;
    layoutPass();
    if (onDraw) onDraw();
    ++phase_;
    resumeRoutines(true);
    ++phase_;
    destroyMarked();
    if (auto request = scenes_.takeRequest()) loadSceneNow(*request);
    // Slots emptied during the frame are closed up here, after the steps that walk these lists by
    // index.
    compactComponents();
    std::erase_if(routines_, [](const auto& e) { return e->finished() && !e->running; });
}

bool Engine::framesWanted() const {
    if (destroyRequested_ || scenes_.requested() || input_.active()) return true;
    if (std::any_of(calls_.begin(), calls_.end(), [](const TimedCall& t) { return bool(t.owner); }))
        return true;
    if (std::any_of(routines_.begin(), routines_.end(), [](const auto& e) { return !e->finished(); }))
        return true;
    for (const auto& r : pendingStart_)
        if (const Component* c = r.get(); c && !c->started_ && !c->destroyed_ && c->isActiveAndEnabled())
            return true;
    if (auto due = mainLoop_->nextDue(); due && *due <= time_.unscaledTime + kWaitEpsilon) return true;
    for (const Component* c : updaters_)
        if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled() && c->wantsFrames()) return true;
    return false;
}

std::optional<double> Engine::nextRealTimeDue() const { return mainLoop_->nextDue(); }

void Engine::passIdleTime(double seconds) {
    if (seconds > 0) time_.unscaledTime += seconds;
}

void Engine::runStarts() {
    // Index loop: a start may enable further components, which start in this same step.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c || c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->start();
    }
    // One disabled or put away since it was enabled leaves the list: enabling it again puts it
    // back (Engine::enableComponent), so the hidden padlocks of the level grid's open levels are not
    // walked each frame.
    std::erase_if(pendingStart_,
                  [](const Ref<Component>& r) { return !r || r->started_ || !r->enableNotified_; });
}

void Engine::runUpdates() {
    // Only the classes with an update of their own, in creation order; what is made meanwhile
    // waits for the next frame.
    const std::size_t n = updaters_.size();
    // Read by index because an update may add components and move the vector's storage. Slots of
    // components destroyed meanwhile are null until compactComponents runs.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->update();
    }
}

void Engine::layoutPass() {
    std::erase_if(layouts_, [](const Ref<Component>& r) { return !r; });
    // The size is read afresh each turn, so an entry appended by an onLayout is laid out in the
    // same pass.
    for (std::size_t i = 0; i < layouts_.size(); ++i)
        if (Component* c = layouts_[i].get(); c && c->isActiveAndEnabled()) c->onLayout();
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::create(std::string name, SceneObject* parent) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    // Taken before the pointer moves into its owner's list; the object itself stays where it is,
    // so the reference remains valid.
    SceneObject& ref = *obj;
    hierarchyChanged();
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    return ref;
}

SceneObject& Engine::instantiate(const Prefab& prefab, SceneObject* parent) {
    SceneObject* made = nullptr;
    // Hooks wait until the whole prefab is built, so an awake can find its siblings and children.
    // Inside another build scope they wait for the outermost one.
    buildScope([&] {
        made = &create(prefab.name, parent);
        if (prefab.build) prefab.build(*made);
    });
    return *made;
}

// For "Menu/Panel/Title", head is "Menu" and SceneObject::find gets "Panel/Title" to resolve below
// that root. Without a slash, substr takes the whole path as head. Returns null when nothing
// matches.
SceneObject* Engine::find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    if (SceneObject* r = SceneObject::pick(roots_, head); r && r->name != head) {  // `Name#N`
        if (slash == std::string_view::npos) return r;
        return r->find(path.substr(slash + 1));
    }
    for (const auto& r : roots_) {  // a plain name: the first root of that name that has the path
        if (r->markedForDestroy_ || r->name != head) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* found = r->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// The flag goes on the root because loadSceneNow looks only at roots; keeping a child therefore
// keeps its entire tree.
void Engine::keepAcrossLoads(SceneObject& object) { object.root().kept_ = true; }

void Engine::buildScope(const std::function<void()>& build) {
    ++buildDepth_;
    try {
        build();
    } catch (...) {
        // Without this a build that throws would leave the depth above 0, and components made
        // later would be queued and not woken.
        --buildDepth_;
        throw;
    }
    if (--buildDepth_ > 0) return;
    // The list is emptied before any hook runs, because an awake may open a build scope of its own
    // that fills pendingWake_ again.
    auto woken = std::exchange(pendingWake_, {});
    for (auto& r : woken)
        if (Component* c = r.get()) wake(*c);
}

void Engine::registerComponent(Component& c) {
    hierarchyChanged();
    c.order_ = nextOrder_++;
    c.index_ = components_.size();
    components_.push_back(&c);
    if (c.updates()) {
        c.updaterIndex_ = updaters_.size();
        updaters_.push_back(&c);
    }
    if (buildDepth_ > 0)
        pendingWake_.push_back(Ref<Component>(c));
    else
        wake(c);
}

// Leaves a null hole instead of erasing, so indices held by a walk in progress stay right. Each
// slot is checked to hold this very component before it is cleared.
void Engine::unregisterComponent(Component& c) {
    hierarchyChanged();
    if (c.index_ < components_.size() && components_[c.index_] == &c) {
        components_[c.index_] = nullptr;
        ++componentHoles_;
    }
    // A component without an update keeps SIZE_MAX as its index, which fails the bounds check.
    if (c.updaterIndex_ < updaters_.size() && updaters_[c.updaterIndex_] == &c)
        updaters_[c.updaterIndex_] = nullptr;
}

void Engine::compactComponents() {
    if (componentHoles_ == 0) return;  // most frames destroy nothing
    componentHoles_ = 0;
    std::size_t live = 0;
    // Closes the holes in place and keeps the order, on which updates in creation order depend:
    // {a, null, b} becomes {a, b}, and b's index goes from 2 to 1.
    for (Component* c : components_) {
        if (!c) continue;
        c->index_ = live;
        components_[live++] = c;
    }
    components_.resize(live);
    live = 0;
    for (Component* c : updaters_) {
        if (!c) continue;
        c->updaterIndex_ = live;
        updaters_[live++] = c;
    }
    updaters_.resize(live);
}

// Brings a component up as far as its state allows, and may be called repeatedly: awake runs once,
// when the object is first active, even if the component is disabled; onEnable runs only if it is
// enabled and has not been notified.
void Engine::wake(Component& c) {
    if (c.destroyed_ || !c.object_->activeInHierarchy()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
        // awake may have deactivated or destroyed its own object, in which case onEnable must not
        // follow.
        if (c.destroyed_ || !c.object_->activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.enableNotified_) enableComponent(c);
}

void Engine::enableComponent(Component& c) {
    // Set before the hook, so an onEnable that switches its component off still gets the matching
    // onDisable.
    c.enableNotified_ = true;
    c.onEnable();
    if (!c.started_) pendingStart_.push_back(Ref<Component>(c));
}

void Engine::disableComponent(Component& c) {
    // Pairs each onDisable with an earlier onEnable, so deactivate and destroyNow can call this
    // for every component without checking.
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    c.onDisable();
}

void Engine::activate(SceneObject& o) {
    // Copy the lists: a hook may add components or children while we walk.
    std::vector<Ref<Component>> comps;
    for (const auto& c : o.components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
        // A hook that switches the object off again ends the walk, and the remaining components
        // are not woken.
        if (!o.activeInHierarchy()) return;
        if (Component* c = r.get()) {
            if (buildDepth_ > 0)
                pendingWake_.push_back(r);
            else
                wake(*c);
        }
    }
    std::vector<Ref<SceneObject>> kids;
    for (const auto& ch : o.children_) kids.emplace_back(ch.get());
    for (auto& k : kids)
        if (SceneObject* ch = k.get(); ch && ch->active_ && o.activeInHierarchy()) activate(*ch);
}

// Children that are inactive in their own right are skipped along with everything below them.
void Engine::deactivate(SceneObject& o) {
    for (const auto& c : o.components_) {
        stopRoutinesOf(*c);
        disableComponent(*c);
    }
    for (const auto& ch : o.children_)
        if (ch->active_) deactivate(*ch);
}

void Engine::destroyMarked() {
    if (!destroyRequested_) return;
    // Lowered before the hooks run, so a request made during this pass is kept for the next frame.
    destroyRequested_ = false;
    // Collect the topmost marked objects first: destroying edits the child lists.
    std::vector<Ref<SceneObject>> marked;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (o.markedForDestroy_) {
            marked.emplace_back(o);
            // Nothing below a marked object is collected, since destroyNow takes its whole tree.
            return;
        }
        for (const auto& ch : o.children_) walk(*ch);
    };
    for (const auto& r : roots_) walk(*r);
    for (auto& m : marked)
        if (SceneObject* o = m.get()) destroyNow(*o);
}

// For a parent P with a child C the hooks run as P onDisable, C onDisable, C onDestroy, P
// onDestroy. Only then is the tree taken from its owner's list and freed, so the hooks still see
// it whole.
void Engine::destroyNow(SceneObject& o) {
    hierarchyChanged();
    std::function<void(SceneObject&)> hooks = [&](SceneObject& node) {
        for (const auto& c : node.components_) {
            stopRoutinesOf(*c);
            cancelAllCalls(*c);
            disableComponent(*c);
        }
        for (const auto& ch : node.children_) hooks(*ch);
        for (const auto& c : node.components_) {
            if (c->destroyed_) continue;
            // Set before the hook, so that a nested destroy of the same object does not run
            // onDestroy twice.
            c->destroyed_ = true;
            // A component whose awake never ran has nothing to undo and gets no onDestroy.
            if (c->awoken_) c->onDestroy();
        }
    };
    hooks(o);
    auto& siblings = o.parent_ ? o.parent_->children_ : roots_;
    // Looked up after the hooks, which may have changed the list or already removed the object.
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &o; });
    if (it != siblings.end()) {
        auto doomed = std::move(*it);  // freed after it leaves the list
        siblings.erase(it);
    }
}

void Engine::setApplicationPaused(bool paused) {
    appPaused_ = paused;
    // Components added by these hooks lie beyond n and are not told. Disabled components are told,
    // as long as their object is active.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && !c->destroyed_ && c->object_->activeInHierarchy())
            c->onApplicationPause(paused);
}

// ---------------------------------------------------------------- scenes

void Engine::loadSceneNow(const std::string& name) {
    const Scenes::Builder* builder = scenes_.builderFor(name);
    if (!builder) {
        debugLog("Scene '" + name + "' couldn't be loaded: no scene of that name is registered");
        return;
    }
    std::vector<Ref<SceneObject>> doomed;
    for (const auto& r : roots_)
        if (!r->kept_) doomed.emplace_back(*r);
    for (auto& d : doomed)
        if (SceneObject* o = d.get()) destroyNow(*o);
    // The active name is the spelling the scene was registered with.
    scenes_.setActiveName(scenes_.registeredName(name));
    Scenes::Builder build = *builder;  // a builder may register scenes while it runs
    buildScope([&] { build(*this); });
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::startRoutine(Component& owner, Routine routine) {
    if (routine.done()) return {};
    if (owner.destroyed_ || !owner.object_->activeInHierarchy()) {
        debugLog("Routine couldn't be started because the object '" + owner.object_->name + "' is inactive");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = Ref<Component>(owner);
    entry->ownerRaw = &owner;
    entry->routine = std::move(routine);
    // The entry lives behind a unique_ptr, so this reference holds even if the first step starts
    // further routines and routines_ reallocates.
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    resumeEntry(e);  // the first step runs at once
    return RoutineHandle{e.id};
}

void Engine::resumeEntry(RoutineEntry& e) {
    Routine::Handle leaf = e.routine.leaf();
    e.running = true;
    Routine::drive(leaf);
    e.running = false;
    // The wait is measured from the moment of suspension, not from when the routine was started.
    e.suspendFrame = time_.frameCount;
    e.waitStart = time_.time;
    e.suspendPhase = phase_;
    Routine::Handle root = e.routine.handle();
    if (root.done() && root.promise().error) {
        auto error = root.promise().error;
        // The error is handed on once, to whoever resumed the routine: the caller of startRoutine
        // for the first step, tick() for later ones. The entry is marked stopped, so it is not
        // resumed again.
        root.promise().error = nullptr;
        e.stopped = true;
        std::rethrow_exception(error);
    }
}

void Engine::resumeRoutines(bool endOfFrame) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.finished() || e.running) continue;
        if (!e.owner) {
            e.stopped = true;
            continue;
        }
        Routine::Handle leaf = e.routine.leaf();
        const auto& p = leaf.promise();
        bool due = false;
        if (endOfFrame) {
            // A routine that asks for the end of the frame during this very step has suspendPhase
            // equal to phase_ and waits for the next frame's end, instead of running again and
            // again in the same pass.
            due = p.wait == Routine::Wait::EndOfFrame && e.suspendPhase < phase_;
        } else if (e.suspendFrame < time_.frameCount) {
            // Reached only if the routine suspended in an earlier frame, so one that started
            // during this frame's updates and waits for the next frame is not resumed twice in one
            // frame.
            due = p.wait == Routine::Wait::NextFrame || p.wait == Routine::Wait::None ||
                  (p.wait == Routine::Wait::Seconds && time_.time - e.waitStart + kWaitEpsilon >= p.seconds);
        }
        if (due) resumeEntry(e);
    }
}

void Engine::stopRoutine(RoutineHandle handle) {
    for (auto& e : routines_)
        if (e->id == handle.id) e->stopped = true;
}

void Engine::stopRoutinesOf(const Component& owner) {
    for (auto& e : routines_)
        if (e->ownerRaw == &owner) e->stopped = true;
}

int Engine::runningRoutines() const {
    return static_cast<int>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& e) { return !e->finished(); }));
}

// ---------------------------------------------------------------- timed calls

void Engine::postToMainLoopAfter(double unscaledSeconds, std::function<void()> job) {
    mainLoop_->postAt(time_.unscaledTime + unscaledSeconds, std::move(job));
}

void Engine::callLater(Component& owner, std::string_view op, float seconds) {
    // The name is checked when the call is made, so a wrong one is logged at once rather than when
    // it falls due.
    if (!owner.typeInfo().findOp(op)) {
        debugLog("Timed call of " + std::string(owner.typeName()) + "." + std::string(op) +
                 " ignored: no such operation");
        return;
    }
    // Due in scaled time: a call made at time 10 with 2.5 seconds falls due at 12.5. The sequence
    // number settles ties.
    calls_.push_back({Ref<Component>(owner), std::string(op), time_.time + seconds, nextCallSeq_++});
}

void Engine::cancelCall(const Component& owner, std::string_view op) {
    std::erase_if(calls_, [&](const TimedCall& t) { return t.owner.get() == &owner && t.op == op; });
}

void Engine::cancelAllCalls(const Component& owner) {
    std::erase_if(calls_, [&](const TimedCall& t) { return t.owner.get() == &owner; });
}

bool Engine::isCallPending(const Component& owner, std::string_view op) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const TimedCall& t) { return t.owner.get() == &owner && t.op == op; });
}

void Engine::runTimedCalls() {
    std::vector<TimedCall> due;
    for (const auto& t : calls_)
        if (time_.time + kWaitEpsilon >= t.due) due.push_back(t);
    if (due.empty()) return;
    // Due calls leave the list before any of them runs, so operations may schedule or cancel
    // freely. A call they schedule with 0 seconds waits for the next frame.
    std::erase_if(calls_, [&](const TimedCall& t) { return time_.time + kWaitEpsilon >= t.due; });
    std::sort(due.begin(), due.end(), [](const TimedCall& a, const TimedCall& b) {
        // Earliest due first, and in the order of scheduling when equal: calls due at 3, 2 and 2
        // run as the second, the third, then the first.
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // An earlier call in the batch may have destroyed a later one's owner, so each owner is looked
    // up again just before its call.
    for (auto& t : due)
        if (Component* c = t.owner.get(); c && !c->destroyed_)
            if (const OpInfo* op = c->typeInfo().findOp(t.op)) op->call(*c, 0);
}

}  // namespace qm
