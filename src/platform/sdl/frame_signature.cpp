// The frame's signature: a hash of every value the world and canvas passes read, so the
// desktop can leave the window alone while nothing on screen changes.
#include <string>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/sdl/draw_context.hpp"
#include "platform/ui.hpp"

namespace qm::sdl {

namespace {

// FNV-1a, 64 bits: cheap, and collisions across consecutive frames are out of the question.
class Hasher {
public:
    std::uint64_t value = 1469598103934665603ull;

    // Each step mixes one byte into the running value and multiplies, so the result depends on the
    // order of bytes as well as their values.
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) value = (value ^ b[i]) * 1099511628211ull;
    }
    // Hashes the bit pattern, not the number: 0.0f and -0.0f compare equal but give different
    // hashes.
    Hasher& add(float v) { return bytes(&v, sizeof v), *this; }
    Hasher& add(int v) { return bytes(&v, sizeof v), *this; }
    Hasher& add(bool v) { return add(v ? 1 : 0); }
    // The length goes in first to keep neighbouring strings apart: "ab" then "c" feeds 2, ab, 1,
    // c, while "a" then "bc" feeds 1, a, 2, bc.
    Hasher& add(const std::string& s) {
        return add(static_cast<int>(s.size())), bytes(s.data(), s.size()), *this;
    }
    Hasher& add(Vec2 v) { return add(v.x).add(v.y); }
    Hasher& add(Vec3 v) { return add(v.x).add(v.y).add(v.z); }
    Hasher& add(Color c) { return add(c.r).add(c.g).add(c.b).add(c.a); }
    Hasher& add(const Sprite& s) {
        add(s.name).add(s.width).add(s.height).add(s.pixelsPerUnit);
        for (float b : s.border) add(b);
        return *this;
    }
    // Each property's name is hashed with its value, so the same value under another name counts
    // as a change.
    Hasher& add(const Material& m) {
        add(m.shader);
        for (const auto& [name, c] : m.colors()) add(name).add(c);
        for (const auto& [name, f] : m.floats()) add(name).add(f);
        return *this;
    }
    Hasher& place(const SceneObject& o) { return add(o.position()).add(o.rotation()).add(o.lossyScale()); }
};

void hashWorld(Engine& engine, Hasher& h) {
    Camera* cam = engine.findObjectOfType<Camera>();
    h.add(cam != nullptr);
    // Without a camera only the false flag goes in, and changes to sprites or lines leave the
    // signature as it was.
    if (!cam) return;
    h.add(cam->sceneObject().position()).add(cam->orthographicSize).add(cam->backgroundColor);
    for (Component* c : engine.findObjectsOfType<Component>()) {
        if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
            // The leading 1 or 2 marks the kind of renderer; components of other kinds add
            // nothing.
            h.add(1).place(s->sceneObject()).add(s->sprite).add(s->color).add(s->sortingOrder);
            h.add(s->flipX).add(s->flipY).add(static_cast<int>(s->drawMode)).add(s->size).add(s->material);
        } else if (auto* l = dynamic_cast<LineRenderer*>(c)) {
            h.add(2).add(l->startWidth).add(l->endWidth).add(l->startColor).add(l->endColor);
            h.add(l->sortingOrder).add(l->useWorldSpace).add(l->positionCount());
            // Local points are hashed after the object's transform, so moving the object changes
            // the hash though its stored points stay the same.
            for (Vec3 p : l->positions) h.add(l->useWorldSpace ? p : l->sceneObject().transformPoint(p));
        }
    }
}

void hashElement(const UIElement& e, Hasher& h) {
    h.place(e.sceneObject()).add(e.size);
    if (auto* b = e.sceneObject().get<Button>()) h.add(b->interactable);
    // Starts at the parent and climbs to the root: moving, resizing or switching off an enclosing
    // scroll view changes the hash of every element inside it.
    for (SceneObject* o = e.sceneObject().parent(); o; o = o->parent())
        if (auto* sv = o->get<ScrollView>(); sv && sv->enabled()) h.place(*o).add(sv->size);
    if (auto* img = dynamic_cast<const Image*>(&e)) {
        h.add(3).add(img->sprite).add(img->color).add(static_cast<int>(img->type));
        h.add(static_cast<int>(img->fillMethod)).add(img->fillAmount).add(img->preserveAspect);
    } else if (auto* t = dynamic_cast<const Text*>(&e)) {
        h.add(4).add(t->text).add(t->fontSize).add(t->color).add(static_cast<int>(t->alignment));
        h.add(t->outlineColor).add(t->outlineWidth);
    }
}

}  // namespace

std::uint64_t frameSignature(Engine& engine, int width, int height) {
    Hasher h;
    h.add(width).add(height).add(engine.input().screen().size());
    hashWorld(engine, h);
    // Elements are hashed in draw order, so two different ones swapping places changes the
    // signature.
    for (UIElement* e : ui::cachedDrawOrder(engine)) hashElement(*e, h);
    return h.value;
}

}  // namespace qm::sdl
