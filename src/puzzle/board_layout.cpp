// Fitting the board to the screen: what a pour can cover, the scale and row spacing that keep
// it in the room, and the component that reads the scene and moves the grids.
#include "puzzle/board_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "progress/reduce_motion.hpp"
#include "puzzle/bottle_controller.hpp"

namespace qm {

namespace {

// The select routine's rise at 60 frames a second (less at lower rates), in world units: it
// does not grow with the board's scale.
constexpr float kSelectedRise = 1.25f;
// Rows stop spreading once pours into the lower row keep this far under the row above.
constexpr float kRowClearance = 0.05f;
constexpr float kTiltStep = 1;  // degrees between the sampled angles of a tilt
// The grids lay their cells out in reference pixels, 192 to a world unit at the board's scale 1.
constexpr float kPixelsPerUnitAtScale1 = 192;
constexpr float kCellStep = 4;  // reference pixels between the cell widths tried

constexpr float kHuge = std::numeric_limits<float>::max();

Bounds emptyBounds() { return {kHuge, -kHuge, kHuge, -kHuge}; }

// The rectangle's corners in bottle space.
std::vector<Vec2> corners(const BottleShape& s) {
    return {s.glassMin, {s.glassMax.x, s.glassMin.y}, s.glassMax, {s.glassMin.x, s.glassMax.y}};
}

// What the pours from one side cover, with the target's pivot at the origin: the source's
// pivot on the target's far lip, turned about its own lip.
struct Sweeps {
    Bounds fromLeft, fromRight;
};

Bounds sweep(const BottleShape& s, bool sourceOnTheRight) {
    Bounds b = emptyBounds();
    const Vec2 pivot = sourceOnTheRight ? s.rightLip : s.leftLip;
    const Vec2 lip = pivot + (sourceOnTheRight ? s.leftLip : s.rightLip);
    const float turn = sourceOnTheRight ? 1.0f : -1.0f;  // counter-clockwise when poured leftward
    const std::vector<Vec2> glass = corners(s);
    for (float a = 0;; a = std::min(a + kTiltStep, s.largestTilt)) {
        for (Vec2 c : glass) b.add(lip + rotateDeg(pivot + c - lip, turn * a));
        if (a >= s.largestTilt) break;
    }
    return b;
}

Sweeps sweepsOf(const BottleShape& s) { return {sweep(s, false), sweep(s, true)}; }

void addAt(Bounds& b, const Bounds& part, Vec2 at) {
    b.add(at + Vec2{part.left, part.bottom});
    b.add(at + Vec2{part.right, part.top});
}

// Every pour into at[j]: from sources on its left (equal x pours as from the left) and right.
void addPoursInto(Bounds& b, const Sweeps& w, const std::vector<Vec2>& at, std::size_t j) {
    bool fromLeft = false, fromRight = false;
    for (std::size_t i = 0; i < at.size(); ++i)
        if (i != j) (at[i].x > at[j].x ? fromRight : fromLeft) = true;
    if (fromLeft) addAt(b, w.fromLeft, at[j]);
    if (fromRight) addAt(b, w.fromRight, at[j]);
}

void addRest(Bounds& b, const BottleShape& s, Vec2 at) {
    b.add(at + s.glassMin);
    b.add(at + Vec2{s.glassMax.x, s.restTop});
}

std::vector<Vec2> positionsAt(const BoardRows& rows, float pitch) {
    std::vector<Vec2> out;
    const float top = (static_cast<float>(rows.xs.size()) - 1) * pitch / 2;
    for (std::size_t r = 0; r < rows.xs.size(); ++r)
        for (float x : rows.xs[r]) out.push_back({x, top - static_cast<float>(r) * pitch});
    return out;
}

struct Fit {
    Bounds reach, rest;
    float tall = 0;      // the largest scale the room's height allows
    float centred = 0;   // the largest scale with the rows centred sideways
    float balanced = 0;  // the largest scale with the pours' reach centred sideways
};

Fit fitAt(const BottleShape& s, const Sweeps& w, const BoardRows& rows, float pitch, Bounds room,
          float lift) {
    Fit f;
    std::vector<Vec2> at = positionsAt(rows, pitch);
    f.rest = emptyBounds();
    for (Vec2 p : at) addRest(f.rest, s, p);
    f.reach = f.rest;
    if (at.size() > 1) {
        for (std::size_t j = 0; j < at.size(); ++j) addPoursInto(f.reach, w, at, j);
    }
    auto fits = [](float room, float need) { return need > 0 ? std::max(room, 0.0f) / need : kHuge; };
    f.tall = std::min(fits(room.height(), f.reach.height()),
                      fits(room.height() - lift, f.rest.top - f.reach.bottom));
    f.centred = fits(room.width() / 2, std::max(-f.reach.left, f.reach.right));
    f.balanced = fits(room.width(), f.reach.width());
    return f;
}

}  // namespace

void Bounds::add(Vec2 p) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    bottom = std::min(bottom, p.y), top = std::max(top, p.y);
}

BoardPlacement placeBoard(const BottleShape& shape, const BoardRows& rows, Bounds room,
                          const BoardRules& rules) {
    BoardPlacement out;
    out.rowPitch = rules.minPitch;
    out.origin = {(room.left + room.right) / 2, (room.bottom + room.top) / 2};
    if (rows.xs.empty()) return out;
    const Sweeps w = sweepsOf(shape);
    Fit fit = fitAt(shape, w, rows, rules.minPitch, room, rules.lift);
    // Centred, unless that would leave the bottles under the readable scale: then off centre as
    // far as the pours need (with as many bottles in each row, equal x pours as from the left, so
    // the far left needs more room than the right) and as large as that allows.
    float wide = fit.centred;
    if (wide < rules.readableScale) wide = fit.balanced;
    const float scale = std::min({fit.tall, wide, rules.maxScale});
    if (rows.xs.size() > 1) {
        // The pitch at which pours into the lower row pass under the row above.
        std::vector<Vec2> at = positionsAt(rows, rules.minPitch);
        Bounds lower = emptyBounds();
        for (std::size_t j = rows.xs.front().size(); j < at.size(); ++j) addPoursInto(lower, w, at, j);
        const float clear = lower.top - at.back().y - shape.glassMin.y + kRowClearance;
        float lo = rules.minPitch, hi = std::max(lo, clear);
        if (fitAt(shape, w, rows, hi, room, rules.lift).tall >= scale) {
            lo = hi;
        } else {
            for (int i = 0; i < 24; ++i) {
                float mid = (lo + hi) / 2;
                (fitAt(shape, w, rows, mid, room, rules.lift).tall >= scale ? lo : hi) = mid;
            }
        }
        out.rowPitch = lo;
        fit = fitAt(shape, w, rows, lo, room, rules.lift);
    }
    out.scale = scale;
    // The resting rows sit in the middle of the room, as far as the pours leave space for it.
    auto place = [](float wanted, float low, float high) {
        return low <= high ? std::clamp(wanted, low, high) : (low + high) / 2;
    };
    const float top =
        std::min(room.top - scale * fit.reach.top, room.top - rules.lift - scale * fit.rest.top);
    out.origin.y = place(out.origin.y - scale * (fit.rest.bottom + fit.rest.top) / 2,
                         room.bottom - scale * fit.reach.bottom, top);
    out.origin.x =
        place(out.origin.x, room.left - scale * fit.reach.left, room.right - scale * fit.reach.right);
    return out;
}

// ---------------------------------------------------------------- the component

void BoardLayout::describe(TypeBuilder<BoardLayout>& t) {
    t.field(QM_MEMBER(BoardLayout, bannerHeight))
        .field(QM_MEMBER(BoardLayout, margin))
        .field(QM_MEMBER(BoardLayout, bannerGap))
        .field(QM_MEMBER(BoardLayout, maxScale))
        .field(QM_MEMBER(BoardLayout, readableScale))
        .field(QM_MEMBER(BoardLayout, scale))
        .field(QM_MEMBER(BoardLayout, rowPitch))
        .op(QM_MEMBER(BoardLayout, Arrange));
}
QM_REGISTER(BoardLayout);

namespace {

// The lowest edge of every control under o, shown or not (the helps appear on later levels),
// in reference pixels above the screen's centre.
void lowestEdge(const SceneObject& o, float& edge) {
    for (const auto& c : o.components())
        if (auto* e = dynamic_cast<const UIElement*>(c.get()))
            edge = std::min(edge, o.position().y - e->size.y * std::fabs(o.lossyScale().y) / 2);
    for (const auto& child : o.children()) lowestEdge(*child, edge);
}

float topEdge(const SceneObject& o) {
    float edge = -kHuge;
    for (const auto& c : o.components())
        if (auto* e = dynamic_cast<const UIElement*>(c.get()))
            edge = std::max(edge, o.position().y + e->size.y * std::fabs(o.lossyScale().y) / 2);
    return edge;
}

BottleShape shapeOf(const Bottlecontroller& b) {
    BottleShape s;
    const SceneObject& o = b.sceneObject();
    if (const auto* glass = o.get<SpriteRenderer>()) {
        Vec2 size = glass->drawSize(), pivot = glass->sprite.pivot;
        s.glassMin = {-pivot.x * size.x, -pivot.y * size.y};
        s.glassMax = {(1 - pivot.x) * size.x, (1 - pivot.y) * size.y};
    }
    s.restTop = s.glassMax.y;
    if (const SceneObject* cap = b.filledCapAnim.get())
        if (const auto* sprite = cap->get<SpriteRenderer>())
            s.restTop = std::max(s.restTop, cap->localPosition().y + sprite->drawSize().y / 2);
    auto lip = [](const Ref<SceneObject>& p) {
        const SceneObject* o = p.get();
        return o ? Vec2{o->localPosition().x, o->localPosition().y} : Vec2{};
    };
    s.leftLip = lip(b.leftrotationpoint);
    s.rightLip = lip(b.rightrotationpoint);
    for (float r : b.rotationvalues) s.largestTilt = std::max(s.largestTilt, std::fabs(r));
    return s;
}

}  // namespace

Bounds BoardLayout::room() const {
    Camera* cam = Camera::main();
    if (!cam) return {};
    const Vec2 screen = engine().input().screen().size();
    const float unit = cam->pixelsPerUnit();
    auto worldY = [&](float pixelsAboveCentre) {
        return cam->screenToWorld({0, screen.y / 2 - pixelsAboveCentre}).y;
    };
    float top = screen.y / 2, bottom = -screen.y / 2 + bannerHeight + std::max(bannerGap - margin, 0.0f);
    if (const SceneObject* h = hud.get()) lowestEdge(*h, top);
    if (const SceneObject* f = footer.get(); f && f->activeInHierarchy())
        bottom = std::max(bottom, topEdge(*f));
    Bounds r;
    r.left = cam->screenToWorld({0, 0}).x + margin / unit;
    r.right = cam->screenToWorld({screen.x, 0}).x - margin / unit;
    r.top = worldY(std::min(top, screen.y / 2)) - margin / unit;
    r.bottom = worldY(bottom) + margin / unit;
    return r;
}

void BoardLayout::awake() { engine().registerLayout(*this); }

void BoardLayout::onLayout() {
    stepMotion();
    if (gridY_.empty()) return;  // the level is not built yet
    if (reshaped_) {
        reshaped_ = false;
        Arrange();
        return;
    }
    reshaped_ = engine().input().screen().size() != arrangedFor_;
}

// Nothing to do before the routines: the motion follows them in onLayout. Updating makes the
// engine ask wantsFrames.
void BoardLayout::update() {}

void BoardLayout::stepMotion() {
    std::vector<SpriteRenderer*> liquids;
    for (const auto& g : Grids)
        if (const SceneObject* grid = g.get())
            for (const auto& slot : grid->children())
                if (slot->activeSelf() && slot->childCount() > 0)
                    if (auto* b = slot->child(0)->get<Bottlecontroller>())
                        if (SpriteRenderer* liquid = b->bottlemaskobject.get()) liquids.push_back(liquid);
    motion_.step(liquids, stream.get(), Time::deltaTime(), motionReduced());
}

void BoardLayout::Arrange() {
    arrangedFor_ = engine().input().screen().size();
    if (gridY_.empty()) {
        for (const auto& g : Grids) gridY_.push_back(g ? g->localPosition().y : 0);
        if (!Grids.empty() && Grids[0])
            if (auto* layout = Grids[0]->get<GridLayout>()) cellWidth_ = layout->cellSize.x;
        if (LineRenderer* line = stream.get()) streamWidth_ = line->startWidth;
    }
    // The rows as the grids lay them out with the cells `width` reference pixels wide.
    std::vector<SceneObject*> used;
    const Bottlecontroller* sample = nullptr;
    auto rowsAt = [&](float width) {
        BoardRows rows;
        used.clear();
        for (std::size_t i = 0; i < Grids.size(); ++i) {
            SceneObject* grid = Grids[i].get();
            if (!grid) continue;
            if (auto* layout = grid->get<GridLayout>()) {
                layout->cellSize.x = width;
                layout->onLayout();
            }
            std::vector<float> xs;
            for (const auto& slot : grid->children()) {
                if (!slot->activeSelf() || slot->childCount() == 0) continue;
                xs.push_back(slot->localPosition().x * grid->localScale().x);
                if (!sample) sample = slot->child(0)->get<Bottlecontroller>();
            }
            if (xs.empty()) continue;
            rows.xs.push_back(std::move(xs));
            used.push_back(grid);
        }
        return rows;
    };
    BoardRows rows = rowsAt(cellWidth_);
    const Bounds r = room();
    if (!sample || r.width() <= 0 || r.height() <= 0) return;  // no camera, or no room at all
    BoardRules rules;
    rules.minPitch = gridY_.size() > 1 ? std::fabs(gridY_[0] - gridY_[1]) : 0;
    rules.lift = kSelectedRise;
    rules.maxScale = maxScale;
    rules.readableScale = readableScale;
    const BottleShape shape = shapeOf(*sample);
    BoardPlacement p = placeBoard(shape, rows, r, rules);
    // A crowded row whose pours need more width than the screen has: the bottles closer
    // together, down to a small gap between their glasses, where that lets them grow.
    const float gap = 8 / kPixelsPerUnitAtScale1, glass = shape.glassMax.x - shape.glassMin.x;
    float spacing = 0;
    if (!Grids.empty() && Grids[0])
        if (auto* layout = Grids[0]->get<GridLayout>()) spacing = layout->spacing.x;
    float best = cellWidth_;
    for (float w = cellWidth_ - kCellStep; (w + spacing) / kPixelsPerUnitAtScale1 >= glass + gap;
         w -= kCellStep) {
        BoardPlacement q = placeBoard(shape, rowsAt(w), r, rules);
        if (q.scale > p.scale * 1.01f) p = q, best = w;
    }
    if (best != cellWidth_ || !used.empty()) rows = rowsAt(best);
    SceneObject& board = sceneObject();
    board.setLocalScale({p.scale, p.scale, 1});
    board.setLocalPosition({p.origin.x, p.origin.y, board.localPosition().z});
    const float top = (static_cast<float>(used.size()) - 1) * p.rowPitch / 2;
    for (std::size_t r = 0; r < used.size(); ++r) {
        Vec3 at = used[r]->localPosition();
        used[r]->setLocalPosition({at.x, top - static_cast<float>(r) * p.rowPitch, at.z});
    }
    if (LineRenderer* line = stream.get()) line->startWidth = line->endWidth = streamWidth_ * p.scale;
    scale = p.scale;
    rowPitch = p.rowPitch;
}

}  // namespace qm
