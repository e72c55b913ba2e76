// Rectangles, visibility and looks for the dump, from the same rectangles and camera mapping
// the renderer and the press handling use.
#include "app/headless/dump_looks.hpp"

#include <algorithm>
#include <cmath>

#include "app/headless/dump.hpp"
#include "platform/render.hpp"
#include "services/ad_sdk.hpp"

namespace qm::headless {
namespace {

using nlohmann::json;

json rectJson(const Rect& r) {
    return json::array({shortDouble(r.x), shortDouble(r.y), shortDouble(r.w), shortDouble(r.h)});
}

json colorJson(Color c) {
    return json::array({shortDouble(c.r), shortDouble(c.g), shortDouble(c.b), shortDouble(c.a)});
}

// Passes over elements that have no canvas. A null result sends describe on to the world
// components.
const UIElement* uiElementOf(const SceneObject& o) {
    for (const auto& c : o.components())
        if (auto* e = dynamic_cast<const UIElement*>(c.get()); e && e->canvas()) return e;
    return nullptr;
}

// The screen box around points of the object's own space, through the camera.
Rect screenBox(const SceneObject& o, const Camera& cam, const std::vector<Vec2>& local,
               bool worldSpace = false) {
    // The box starts inside out, so the first point sets all four sides. Taking minimum and
    // maximum afterwards keeps the size positive however the camera or a rotation reorders the
    // points: (10, 40) and (30, 20) give x 10, y 20, width 20, height 20.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 p : local) {
        // Points already in world space must skip the object's transform, or its position would be
        // added twice.
        Vec3 world = worldSpace ? Vec3{p.x, p.y, 0} : o.transformPoint({p.x, p.y, 0});
        Vec2 s = cam.worldToScreen(world);
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    // With no points the bounds are still infinite, so this returns before they reach the
    // subtraction.
    if (local.empty()) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// All four corners are needed: once an object is turned, two opposite ones no longer bound it.
std::vector<Vec2> corners(Vec2 lo, Vec2 hi) {
    return {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
}

// The pivot is a fraction of the drawn size and marks the point that sits on the object's
// position. A 2x4 sprite with pivot (0.5, 0.5) runs from (-1, -2) to (1, 2) in the object's own
// space.
Rect spriteRect(const SpriteRenderer& s, const Camera& cam) {
    Vec2 size = s.drawSize(), pivot = s.sprite.pivot;
    Vec2 lo{-pivot.x * size.x, -pivot.y * size.y};
    return screenBox(s.sceneObject(), cam, corners(lo, {lo.x + size.x, lo.y + size.y}));
}

Rect lineRect(const LineRenderer& l, const Camera& cam) {
    std::vector<Vec2> points;
    for (Vec3 p : l.positions) points.push_back({p.x, p.y});
    Rect r = screenBox(l.sceneObject(), cam, points, l.useWorldSpace);
    // Half the thicker end's width, in pixels, is added on each side: widths 0.1 and 0.2 at 100
    // pixels per unit give a pad of 10. Without it a level line would have no height and fail
    // onScreen.
    float pad = std::max(l.startWidth, l.endWidth) * cam.pixelsPerUnit() / 2;
    return {r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad};
}

// The box is centred on the offset, not on the object's position, and turns with the object.
Rect colliderRect(const BoxCollider2D& c, const Camera& cam) {
    Vec2 half = c.size * 0.5f;
    return screenBox(c.sceneObject(), cam, corners(c.offset - half, c.offset + half));
}

// Shared edges count as contained, so a full-screen cover hides a rectangle of exactly the same
// size.
bool contains(const Rect& outer, const Rect& r) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w &&
           r.y + r.h <= outer.y + outer.h;
}

// The comparisons are strict, so rectangles that merely touch do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// An object is not its own ancestor here; covered tests that case separately.
bool isAncestor(const SceneObject* a, const SceneObject* of) {
    for (const SceneObject* p = of->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

// Looks from the parent upwards, so an element carrying the ScrollView itself is not counted as
// inside it.
bool inScrollView(const SceneObject& o) {
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (p->get<ScrollView>()) return true;
    return false;
}

}  // namespace

// A higher index in drawOrder means drawn later, that is, on top. The maps and covers keep raw
// pointers to elements and objects, so this must be used before any of them is destroyed.
ScreenGeometry::ScreenGeometry(Engine& engine)
    : camera_(Camera::main()), screen_(engine.input().screen().size()) {
    std::vector<UIElement*> order = ui::drawOrder(engine);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const UIElement* e = order[i];
        order_[e] = i;
        // A press catcher outside any list (a dialog's dimmer, a card, an ad) hides what it covers.
        if (e->raycastTarget && !inScrollView(e->sceneObject()))
            covers_.push_back({i, e->screenRect(), &e->sceneObject()});
    }
}

// The size test is needed because overlaps accepts a zero-width rectangle lying inside the screen.
bool ScreenGeometry::onScreen(const Rect& r) const {
    return r.w > 0 && r.h > 0 && overlaps(r, {0, 0, screen_.x, screen_.y});
}

// `above` is the lowest drawing position that can hide the object. A cover counts when it contains
// the whole rectangle, so a partly hidden object still reports as visible, even if two covers
// together would hide it.
bool ScreenGeometry::covered(const SceneObject& o, const Rect& r, std::size_t above) const {
    for (const Cover& c : covers_) {
        if (c.order < above || !contains(c.rect, r)) continue;
        // The object, its ancestors and its descendants do not hide it; otherwise a button would
        // be covered by its own press-catching label.
        if (c.object == &o || isAncestor(c.object, &o) || isAncestor(&o, c.object))
            continue;  // its own control
        return true;
    }
    return false;
}

// Drawn this frame, inside every list it sits in, and under no press catcher drawn above it.
bool ScreenGeometry::visibleUI(const UIElement& e, const Rect& r) const {
    // An element missing from the drawing order is not drawn, so it cannot be visible.
    auto it = order_.find(&e);
    if (it == order_.end() || !onScreen(r)) return false;
    // Checks each enabled list up the chain, nested ones included. Overlap is enough, so a row
    // half scrolled out is still visible.
    for (const SceneObject* p = e.sceneObject().parent(); p; p = p->parent())
        if (auto* sv = p->get<ScrollView>(); sv && sv->enabled() && !overlaps(sv->screenRect(), r))
            return false;
    // The + 1 leaves out the element's own place: one at position 5 can be hidden by covers from 6
    // upwards.
    return !covered(e.sceneObject(), r, it->second + 1);
}

// A UI element takes precedence and ends the search, so an object that also has a sprite gets a
// single rectangle.
void ScreenGeometry::describe(const SceneObject& o, json& entry) const {
    if (const UIElement* e = uiElementOf(o)) {
        Rect r = e->screenRect();
        entry["rect"] = rectJson(r);
        entry["visible"] = visibleUI(*e, r);
        return;
    }
    // World rectangles need the camera; without one the entry stays as it is.
    if (!camera_) return;
    // World objects lie under every canvas: any press catcher over them hides them.
    auto world = [&](const Component& c, const Rect& r) {
        entry["rect"] = rectJson(r);
        entry["visible"] = c.isActiveAndEnabled() && onScreen(r) && !covered(o, r, 0);
    };
    // The first match wins: a sprite with a larger collider reports the sprite's box, and the
    // collider serves objects that draw neither sprite nor line.
    if (auto* s = o.get<SpriteRenderer>()) return world(*s, spriteRect(*s, *camera_));
    if (auto* l = o.get<LineRenderer>()) return world(*l, lineRect(*l, *camera_));
    if (auto* c = o.get<BoxCollider2D>()) return world(*c, colliderRect(*c, *camera_));
}

// Runs after the reflected fields and replaces those with the same name. Components of other types
// leave `fields` unchanged.
void addLooks(const Component& c, json& fields) {
    // Indexed by the value of Text's alignment, so the order and number of names must match that
    // enum.
    static const char* aligns[] = {"left", "center", "right"};
    if (auto* img = dynamic_cast<const Image*>(&c)) {
        fields["sprite"] = img->sprite.name;
        fields["color"] = colorJson(img->color);
    } else if (auto* t = dynamic_cast<const Text*>(&c)) {
        fields["color"] = colorJson(t->color);
        fields["fontSize"] = shortDouble(t->fontSize);
        fields["alignment"] = aligns[static_cast<int>(t->alignment)];
    } else if (auto* s = dynamic_cast<const SpriteRenderer*>(&c)) {
        Vec2 size = s->drawSize();
        fields["sprite"] = s->sprite.name;
        fields["size"] = json::array({shortDouble(size.x), shortDouble(size.y)});
        json floats = json::object(), colors = json::object();  // std::map: in name order
        for (const auto& [name, v] : s->material.floats()) floats[name] = shortDouble(v);
        for (const auto& [name, v] : s->material.colors()) colors[name] = colorJson(v);
        // The liquid stays level by turning against the object's rotation on screen.
        fields["material"] = {{"shader", s->material.shader},
                              {"floats", std::move(floats)},
                              {"colors", std::move(colors)},
                              {"rotation", shortDouble(s->sceneObject().rotation())}};
    }
}

json bannersOnScreen(Engine& engine, const ScreenGeometry& geometry) {
    static const std::pair<const char*, BannerSize> formats[] = {
        {"banner", BannerSize::banner()},
        {"largeBanner", BannerSize::largeBanner()},
        {"mediumRectangle", BannerSize::mediumRectangle()},
        {"smartBanner", BannerSize::smartBanner()}};
    json out = json::array();
    int seen = 0;  // every root of the name counts for its path, as in the objects' paths
    for (const auto& r : engine.roots()) {
        if (r->name != "AdBanner") continue;
        ++seen;
        const Image* panel = r->get<Image>();
        // Skipped roots have already been counted, so the `#2` of a later banner still matches its
        // path in the objects list.
        if (!panel || !r->activeInHierarchy() || r->markedForDestroy()) continue;
        json entry = json::object();
        geometry.describe(*r, entry);
        entry["path"] = SceneObject::pathSegment(r->name, seen);
        // Stands unless a format below matches.
        entry["format"] = "custom";
        for (const auto& [name, size] : formats) {
            Vec2 px = size.referencePixels();
            // Full-width formats accept a panel at least as wide as their reference width, but the
            // height must be equal. With a reference of 1000x150, a panel of 1200x150 matches and
            // one of 900x150 does not.
            bool wide = size.fullWidth() && panel->size.x >= px.x;  // the screen's width, however wide
            if (px.y == panel->size.y && (px.x == panel->size.x || wide)) entry["format"] = name;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace qm::headless
