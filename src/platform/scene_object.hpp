// SceneObject: a named node of a scene with a parent, ordered children, an active flag, a
// 2D transform (position with depth, rotation about the screen axis, scale) and components.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/ref.hpp"

namespace qm {

class Engine;
class SceneObject;

// A template to make instances from: a name and the builder of the instance's content.
struct Prefab {
    std::string name;
    std::function<void(SceneObject&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

class SceneObject : public Object {
public:
    ~SceneObject() override;

    std::string name;

    // --- hierarchy
    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int i) const;
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    int siblingIndex() const;
    SceneObject& root();
    // A child made here, active, at the origin of this object.
    SceneObject& createChild(std::string childName);
    // Finds a descendant by names joined with '/'. Same-named siblings are told apart in a
    // path as `Name`, `Name#2`, `Name#3`, ... in their order.
    SceneObject* find(std::string_view path) const;
    static std::string pathSegment(const std::string& name, int nth);  // nth from 1
    // The live sibling one path segment names, or none.
    static SceneObject* pick(const std::vector<std::unique_ptr<SceneObject>>& siblings,
                             std::string_view segment);
    // Moves this object under another parent (or to the scene root), keeping its world
    // position unless told otherwise.
    void setParent(SceneObject* newParent, bool keepWorldPosition = true);
    std::string path() const;  // names from its root, joined with '/'

    // --- activation
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool on);

    // --- transform: local values relative to the parent; world values derived
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }  // degrees, counter-clockwise
    void setLocalRotation(float deg);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    // Counts the changes of its children's local positions, so an arrangement of them (a
    // grid) can tell that none was moved since it placed them.
    std::uint64_t childMoves() const { return childMoves_; }

    Vec3 position() const {
        if (!worldKnown_) knowWorld();
        return worldPosition_;
    }
    void setPosition(Vec3 world);
    float rotation() const {
        if (!worldKnown_) knowWorld();
        return worldRotation_;
    }
    void setRotation(float worldDeg);
    Vec3 lossyScale() const {
        if (!worldKnown_) knowWorld();
        return worldScale_;
    }
    // Turns the object about a world point by deg degrees (position and rotation).
    void rotateAround(Vec3 point, float deg);
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    // --- components
    template <class T, class... Args>
    T& add(Args&&... args);
    template <class T>
    T* get() const;
    template <class T>
    T* getInChildren(bool includeInactive = false) const;
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- lifetime
    // Marks this object (and its subtree) for destruction at the end of the frame.
    void destroy();
    bool markedForDestroy() const { return markedForDestroy_; }
    Engine& engine() const { return *engine_; }

private:
    friend class Engine;
    SceneObject(Engine& engine, std::string objectName) : name(std::move(objectName)), engine_(&engine) {}
    Component& attach(std::unique_ptr<Component> c);
    void forgetActivation();  // this subtree's cached activeInHierarchy
    void knowWorld() const;   // works out position, rotation and lossy scale once
    void forgetWorld();       // this subtree's remembered world values

    // The world values, remembered: the same sums as working them out afresh, done once until
    // this object's or an ancestor's local values or parent change. As with the activation, a
    // known value's ancestors are all known. First of the members: read for every element in
    // every frame, they share the object's first lines with its name.
    mutable bool worldKnown_ = false;
    mutable Vec3 worldPosition_{};
    mutable float worldRotation_ = 0;
    mutable Vec3 worldScale_{1, 1, 1};
    Engine* engine_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    // activeInHierarchy, remembered: -1 unknown. A known value's ancestors are all known, so
    // forgetting a subtree may stop at a node that is unknown already.
    mutable signed char activeInHierarchy_ = -1;
    bool markedForDestroy_ = false;
    bool kept_ = false;  // survives scene loads (roots only)
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    std::uint64_t childMoves_ = 0;
};

template <class T, class... Args>
T& SceneObject::add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
}

template <class T>
T* SceneObject::get() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* SceneObject::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = get<T>()) return t;
    for (const auto& ch : children_)
        if (auto* t = ch->getInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void SceneObject::getAllInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->getAllInChildren<T>(out, includeInactive);
}

// The rule of the game's one-of-a-kind services: the first live one registers itself, a later
// one removes its own object. True when `self` is the registered one.
template <class T>
bool claimInstance(Ref<T>& instance, T& self) {
    if (!instance) instance = Ref<T>(self);
    if (instance.get() == &self) return true;
    self.sceneObject().destroy();
    return false;
}

template <class T>
T* Component::getComponent() const {
    return object_->get<T>();
}

}  // namespace qm
