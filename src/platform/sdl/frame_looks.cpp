// The pieces a frame draws (Scenery) and their looks: a hash of every value the world and
// canvas passes read, per piece.
#include "platform/sdl/frame_looks.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/sdl/draw_context.hpp"
#include "platform/ui.hpp"

namespace qm::sdl {

namespace {

// A word at a time; collisions between one frame and the next are out of the question.
class Hasher {
public:
    std::uint64_t value = 0x243F6A8885A308D3ull;

    Hasher& word(std::uint64_t w) {
        value = (value ^ w) * 0x9E3779B97F4A7C15ull;
        value ^= value >> 29;
        return *this;
    }
    Hasher& add(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return word(bits);
    }
    Hasher& add(int v) { return word(static_cast<std::uint32_t>(v)); }
    Hasher& add(bool v) { return word(v ? 1 : 2); }
    Hasher& add(const std::string& s) { return word(s.size()).word(std::hash<std::string_view>{}(s)); }
    Hasher& add(Vec2 v) { return add(v.x).add(v.y); }
    Hasher& add(Vec3 v) { return add(v.x).add(v.y).add(v.z); }
    Hasher& add(Color c) { return add(c.r).add(c.g).add(c.b).add(c.a); }
    Hasher& add(const Sprite& s) {
        add(s.name).add(s.width).add(s.height).add(s.pixelsPerUnit);
        for (float b : s.border) add(b);
        return *this;
    }
    Hasher& add(const Material& m) {
        add(m.shader);
        for (const auto& [name, c] : m.colors()) add(name).add(c);
        for (const auto& [name, f] : m.floats()) add(name).add(f);
        return *this;
    }
    Hasher& add(const PaintMotion& m) { return add(m.amount).add(m.phase).add(m.at).add(m.extra); }
    Hasher& place(const SceneObject& o) { return add(o.position()).add(o.rotation()).add(o.lossyScale()); }
};

std::uint64_t worldItemLook(const WorldItem& item) {
    Hasher h;
    if (const SpriteRenderer* s = item.sprite) {
        h.add(1).place(s->sceneObject()).add(s->sprite).add(s->color).add(s->sortingOrder);
        h.add(s->flipX).add(s->flipY).add(static_cast<int>(s->drawMode)).add(s->size).add(s->material);
        h.add(s->motion);
    } else if (const LineRenderer* l = item.line) {
        h.add(2).add(l->startWidth).add(l->endWidth).add(l->startColor).add(l->endColor).add(l->material);
        h.add(l->motion);
        h.add(l->sortingOrder).add(l->useWorldSpace).add(l->positionCount());
        for (Vec3 p : l->positions) h.add(l->useWorldSpace ? p : l->sceneObject().transformPoint(p));
    }
    return h.value;
}

std::uint64_t elementLook(const Scenery::Element& el, std::uint64_t lists) {
    Hasher h;
    const UIElement& e = *el.element;
    // `lists` stands for the place and size of the enclosing lists, so moving or resizing one
    // changes the look of what is shown inside it. An element that is neither image nor text still
    // has this much of a look.
    h.word(lists).place(e.sceneObject()).add(e.size);
    if (el.button) h.add(el.button->interactable);
    if (const Image* img = el.image) {
        h.add(3).add(img->sprite).add(img->color).add(static_cast<int>(img->type));
        h.add(static_cast<int>(img->fillMethod)).add(img->fillAmount).add(img->preserveAspect);
    } else if (const Text* t = el.text) {
        h.add(4).add(t->text).add(t->fontSize).add(t->color).add(static_cast<int>(t->alignment));
        h.add(t->outlineColor).add(t->outlineWidth);
    }
    return h.value;
}

}  // namespace

void Scenery::update(Engine& engine) {
    const std::vector<UIElement*>& order = ui::cachedDrawOrder(engine);
    const bool same = engine_ == &engine && version_ == Engine::hierarchyVersion() &&
                      order_ == ui::drawOrderMade(engine) && order.size() == elements_.size();
    if (!same) {
        ++made_;
        engine_ = &engine;
        version_ = Engine::hierarchyVersion();
        order_ = ui::drawOrderMade(engine);
        world_.clear();
        for (Component* c : engine.findObjectsOfType<Component>()) {  // creation order
            if (auto* s = dynamic_cast<SpriteRenderer*>(c))
                world_.push_back({s->sortingOrder, s, nullptr});
            else if (auto* l = dynamic_cast<LineRenderer*>(c))
                world_.push_back({l->sortingOrder, nullptr, l});
        }
        // Elements under the same object share their chain of lists.
        chains_.clear();
        std::unordered_map<const SceneObject*, int> chainOf;
        auto chainFrom = [&](auto& self, const SceneObject* o) -> int {
            if (!o) return -1;
            if (auto it = chainOf.find(o); it != chainOf.end()) return it->second;
            int outer = self(self, o->parent());
            int chain = outer;
            if (auto* sv = o->get<ScrollView>(); sv && sv->enabled()) {
                std::vector<const ScrollView*> lists{sv};
                if (outer >= 0) lists.insert(lists.end(), chains_[outer].begin(), chains_[outer].end());
                chains_.push_back(std::move(lists));
                chain = static_cast<int>(chains_.size()) - 1;
            }
            return chainOf[o] = chain;
        };
        elements_.clear();
        elements_.reserve(order.size());
        for (UIElement* e : order)
            elements_.push_back({e, &e->sceneObject(), dynamic_cast<Image*>(e), dynamic_cast<Text*>(e),
                                 e->sceneObject().get<Button>(),
                                 chainFrom(chainFrom, e->sceneObject().parent())});
        findGrids(engine.input().screen().size(),
                  [&](const SceneObject* o) { return chainFrom(chainFrom, o); });
    }
    for (WorldItem& item : world_)
        item.sortingOrder = item.sprite ? item.sprite->sortingOrder : item.line->sortingOrder;
    std::stable_sort(world_.begin(), world_.end(),
                     [](const WorldItem& a, const WorldItem& b) { return a.sortingOrder < b.sortingOrder; });
}

template <class ChainOf>
void Scenery::findGrids(Vec2 screen, ChainOf chainOf) {
    grids_.clear();
    std::vector<const ScrollView*> lists;
    for (const auto& chain : chains_)
        if (std::find(lists.begin(), lists.end(), chain.front()) == lists.end())
            lists.push_back(chain.front());
    std::unordered_map<const SceneObject*, std::pair<int, int>> cellOf;  // grid, cell
    for (const ScrollView* sv : lists) {
        const SceneObject* content = sv->content.get();
        const GridLayout* layout = content ? content->get<GridLayout>() : nullptr;
        if (!layout) continue;
        // Only content inside its own list is cut by the list's window.
        const int chain = chainOf(content);
        if (chain < 0) continue;
        const auto& outward = chains_[static_cast<std::size_t>(chain)];
        if (std::find(outward.begin(), outward.end(), sv) == outward.end()) continue;
        Grid g{layout, content, chain, {}, {}, 0};
        for (const auto& ch : content->children())
            if (ch->activeSelf()) {
                cellOf[ch.get()] = {static_cast<int>(grids_.size()), static_cast<int>(g.cells.size())};
                g.cells.push_back(ch.get());
            }
        if (!g.cells.empty()) grids_.push_back(std::move(g));
    }
    if (grids_.empty()) return;
    // Each grid's elements must follow one another, cell after cell, as the drawing order walks
    // the hierarchy; a grid whose elements do not is left to the element-by-element cull.
    struct Walk {
        std::vector<std::int64_t> first;
        std::int64_t last = -1;
        int cell = 0;
        bool ok = true;
    };
    std::vector<Walk> walks(grids_.size());
    for (std::size_t g = 0; g < grids_.size(); ++g) walks[g].first.assign(grids_[g].cells.size(), -1);
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const Element& el = elements_[i];
        for (const SceneObject* o = el.object; o; o = o->parent()) {
            auto it = cellOf.find(o);
            if (it == cellOf.end()) continue;
            auto [g, cell] = it->second;
            Walk& w = walks[static_cast<std::size_t>(g)];
            Grid& grid = grids_[static_cast<std::size_t>(g)];
            w.ok = w.ok && cell >= w.cell && (w.last < 0 || w.last + 1 == static_cast<std::int64_t>(i));
            w.cell = cell;
            w.last = static_cast<std::int64_t>(i);
            auto& first = w.first[static_cast<std::size_t>(cell)];
            if (first < 0) first = w.last;
            const Rect r = el.element->screenRect(screen);
            const float centre = screen.y / 2 - o->position().y;
            grid.reach = std::max({grid.reach, centre - (r.y - r.h / 2), r.y + r.h * 1.5f - centre});
        }
    }
    std::size_t kept = 0;
    for (std::size_t g = 0; g < grids_.size(); ++g) {
        const Walk& w = walks[g];
        Grid& grid = grids_[g];
        if (!w.ok || w.last < 0 || !std::isfinite(grid.reach)) continue;
        grid.starts.assign(grid.cells.size() + 1, static_cast<std::uint32_t>(w.last + 1));
        for (std::size_t k = grid.cells.size(); k-- > 0;)
            grid.starts[k] = w.first[k] >= 0 ? static_cast<std::uint32_t>(w.first[k]) : grid.starts[k + 1];
        if (kept != g) grids_[kept] = std::move(grid);
        ++kept;
    }
    grids_.resize(kept);
}

std::uint64_t Looks::whole() const {
    Hasher h;
    h.word(camera).word(world.size()).word(elements.size());
    for (std::uint64_t v : world) h.word(v);
    // Most of a long list is hidden: a quick pass over those, and the rest mixed with their places.
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i] != kHidden) h.word(i).word(elements[i]);
    return h.value;
}

void takeLooks(Engine& engine, DrawContext& ctx, Looks& out) {
    const Scenery& scenery = ctx.scenery;
    Hasher cam;
    cam.add(ctx.viewport.w).add(ctx.viewport.h).add(engine.input().screen().size());
    Camera* c = engine.findObjectOfType<Camera>();
    cam.add(c != nullptr);
    if (c) cam.place(c->sceneObject()).add(c->orthographicSize).add(c->backgroundColor);
    out.camera = cam.value;
    out.world.resize(scenery.world().size());
    for (std::size_t i = 0; i < out.world.size(); ++i) out.world[i] = worldItemLook(scenery.world()[i]);
    // A list's place and size, once per chain rather than once per element inside it.
    std::vector<std::uint64_t> chains(scenery.chains().size());
    for (std::size_t i = 0; i < chains.size(); ++i) {
        Hasher h;
        for (const ScrollView* sv : scenery.chains()[i]) h.place(sv->sceneObject()).add(sv->size);
        chains[i] = h.value;
    }
    // Most of a long list lies outside its window: those elements are not hashed at all.
    if (out.elements.size() == scenery.elements().size())
        for (std::uint32_t i : out.shown) out.elements[i] = Looks::kHidden;
    else
        out.elements.assign(scenery.elements().size(), Looks::kHidden);
    out.shown = shownElements(ctx);
    for (std::uint32_t i : out.shown) {
        const Scenery::Element& el = scenery.elements()[i];
        out.elements[i] = elementLook(el, el.lists >= 0 ? chains[static_cast<std::size_t>(el.lists)] : 0);
    }
}

}  // namespace qm::sdl
