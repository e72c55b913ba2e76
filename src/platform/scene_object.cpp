// Scene objects: hierarchy, activation and the 2D transform.
#include "platform/scene_object.hpp"

#include <algorithm>
#include <charconv>

#include "platform/engine.hpp"

namespace qm {

// Keeps a tree in which each node owns its children and components, while the engine holds the
// roots. World transforms and activity are worked out on demand and remembered; a change to local
// values, parent or active flag drops the remembered values down the subtree. Switching or
// reparenting compares activity before and after, and tells the engine only when it really
// changed. Destruction is merely requested here, so a marked node stays in the tree for a while
// and path lookup has to skip it.
SceneObject::~SceneObject() {
    components_.clear();  // components unregister while the object is still whole
    children_.clear();
}

SceneObject* SceneObject::child(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(i)].get();
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

SceneObject& SceneObject::createChild(std::string childName) {
    return engine_->create(std::move(childName), this);
}

// The counterpart of pick(): for "Coin", 1 gives "Coin" and 3 gives "Coin#3".
std::string SceneObject::pathSegment(const std::string& name, int nth) {
    return nth <= 1 ? name : name + "#" + std::to_string(nth);
}

SceneObject* SceneObject::pick(const std::vector<std::unique_ptr<SceneObject>>& siblings,
                               std::string_view segment) {
    // The last '#' is used, so a base name may contain one itself; a '#' at the very start is
    // never a counter.
    auto hash = segment.rfind('#');
    int nth = 0;
    if (hash != std::string_view::npos && hash > 0) {
        auto [end, ec] = std::from_chars(segment.data() + hash + 1, segment.data() + segment.size(), nth);
        // The number must fill the rest of the segment and be at least 2, so "Coin#1" and
        // "Coin#2x" are looked up as plain names.
        if (ec != std::errc() || end != segment.data() + segment.size() || nth < 2) nth = 0;
    }
    if (nth >= 2) {  // the nth of that name, counting every sibling
        std::string_view base = segment.substr(0, hash);
        int seen = 0;
        // Marked siblings still count, so the numbers of the others don't shift before the
        // removal. If the nth is itself marked the result is none; if there are too few, the whole
        // segment is tried as a name below.
        for (const auto& s : siblings)
            if (s->name == base && ++seen == nth) return s->markedForDestroy_ ? nullptr : s.get();
    }
    // A plain name, or an object whose own name has a '#': the first of that name.
    for (const auto& s : siblings)
        if (s->name == segment && !s->markedForDestroy_) return s.get();
    return nullptr;
}

// An empty path gives this object itself, and a trailing slash is ignored because nothing is left
// to look up after it.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* node = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        const SceneObject* next = pick(node->children_, path.substr(0, slash));
        if (!next) return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(node);
}

std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name : name; }

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // never under its own subtree
    // World values and activity must be read before the move, while they still derive from the old
    // parent.
    Vec3 worldPos = position();
    float worldRot = rotation();
    bool wasActive = activeInHierarchy();
    auto& from = parent_ ? parent_->children_ : engine_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    // Ownership is taken out of the list first; erasing a slot that still held it would delete
    // this object in the middle of the call.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    (newParent ? newParent->children_ : engine_->roots_).push_back(std::move(self));
    // Both caches still describe the old ancestors and must go before anything below reads them.
    forgetActivation();
    forgetWorld();
    Engine::hierarchyChanged();
    // Local values are rewritten to suit the new parent: world x 5 under an unrotated, unscaled
    // parent at 3 becomes local 2. Scale is not compensated, so the world scale may change.
    // Without the flag the local values stay and the object may jump.
    if (keepWorldPosition) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) engine_->deactivate(*this);
    if (!wasActive && nowActive) engine_->activate(*this);
}

bool SceneObject::activeInHierarchy() const {
    // A node that is itself off settles on 0 without asking its parent. That 0 holds whatever its
    // ancestors do, so it may outlast a forget that stops above it.
    if (activeInHierarchy_ < 0)
        activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy()) ? 1 : 0;
    return activeInHierarchy_ != 0;
}

void SceneObject::forgetActivation() {
    if (activeInHierarchy_ < 0) return;
    activeInHierarchy_ = -1;
    for (const auto& ch : children_) ch->forgetActivation();
}

void SceneObject::setActive(bool on) {
    if (active_ == on) return;
    // Taken before the flag changes. Under an inactive parent both readings are false, so only the
    // flag is stored and the engine is not called.
    bool was = activeInHierarchy();
    active_ = on;
    forgetActivation();
    Engine::hierarchyChanged();
    bool now = activeInHierarchy();
    if (was && !now) engine_->deactivate(*this);
    if (!was && now) engine_->activate(*this);
}

// ---------------------------------------------------------------- transform

void SceneObject::knowWorld() const {
    if (worldKnown_) return;
    if (parent_) {
        // The parent's values are filled first, because its rotation and scale are read straight
        // from the fields below.
        parent_->knowWorld();
        worldPosition_ = parent_->transformPoint(localPosition_);
        // Angles simply add up without wrapping: 350 under 20 gives 370.
        worldRotation_ = parent_->worldRotation_ + localRotation_;
        const Vec3 p = parent_->worldScale_;
        worldScale_ = {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldKnown_ = true;
}

void SceneObject::forgetWorld() {
    if (!worldKnown_) return;
    worldKnown_ = false;
    for (const auto& ch : children_) ch->forgetWorld();
}

void SceneObject::setLocalPosition(Vec3 p) {
    if (p.x == localPosition_.x && p.y == localPosition_.y && p.z == localPosition_.z) return;
    localPosition_ = p;
    if (parent_) ++parent_->childMoves_;
    forgetWorld();
}

void SceneObject::setLocalRotation(float deg) {
    if (deg == localRotation_) return;
    localRotation_ = deg;
    forgetWorld();
}

void SceneObject::setLocalScale(Vec3 s) {
    if (s.x == localScale_.x && s.y == localScale_.y && s.z == localScale_.z) return;
    localScale_ = s;
    forgetWorld();
}

void SceneObject::setPosition(Vec3 world) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

void SceneObject::setRotation(float worldDeg) {
    setLocalRotation(parent_ ? worldDeg - parent_->rotation() : worldDeg);
}

// Turning an object at (3, 0) by 90 degrees about (1, 0) takes the offset (2, 0) to (0, 2), so it
// lands on (1, 2). Depth is kept.
void SceneObject::rotateAround(Vec3 point, float deg) {
    Vec3 pos = position();
    Vec2 offset = rotateDeg(Vec2{pos.x - point.x, pos.y - point.y}, deg);
    setPosition({point.x + offset.x, point.y + offset.y, pos.z});
    setRotation(rotation() + deg);
}

// The order is scale, rotate, move, then the same in each ancestor. With scale 2, rotation 90 and
// position (5, 0), local (1, 0) becomes (2, 0), (0, 2) and finally (5, 2).
Vec3 SceneObject::transformPoint(Vec3 local) const {
    Vec2 scaled{local.x * localScale_.x, local.y * localScale_.y};
    Vec2 r = rotateDeg(scaled, localRotation_);
    Vec3 inParent{r.x + localPosition_.x, r.y + localPosition_.y, local.z * localScale_.z + localPosition_.z};
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
    // Undoes transformPoint() in reverse, so the outermost ancestor's transform comes off first
    // and this object's last.
    Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    Vec2 r = rotateDeg(Vec2{inParent.x - localPosition_.x, inParent.y - localPosition_.y}, -localRotation_);
    // A zero scale has no inverse; that axis gives 0 instead of infinity or NaN.
    auto safeDiv = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
    return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y),
            safeDiv(inParent.z - localPosition_.z, localScale_.z)};
}

// ---------------------------------------------------------------- components, lifetime

Component& SceneObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // The owner is set and the component listed before registration, so the engine receives one
    // that can already reach its object.
    ref.object_ = this;
    components_.push_back(std::move(c));
    engine_->registerComponent(ref);
    return ref;
}

void SceneObject::destroy() {
    // Only this node's flag is set; its descendants' own flags are left as they were.
    markedForDestroy_ = true;
    engine_->destroyRequested_ = true;
}

}  // namespace qm
