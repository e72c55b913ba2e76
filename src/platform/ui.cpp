// UI controls: rectangles, presses, sliders, scrolling lists and grid arrangement.
#include "platform/ui.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine.hpp"

namespace qm {

void Canvas::describe(TypeBuilder<Canvas>& t) { t.field(QM_MEMBER(Canvas, sortingOrder)); }
QM_REGISTER(Canvas);

void Image::describe(TypeBuilder<Image>& t) {
    t.field(QM_MEMBER(Image, size))
        .field(QM_MEMBER(Image, color))
        .field(QM_MEMBER(Image, fillAmount))
        .field(QM_MEMBER(Image, raycastTarget));
}
QM_REGISTER(Image);

void Text::describe(TypeBuilder<Text>& t) {
    t.field(QM_MEMBER(Text, text)).field(QM_MEMBER(Text, fontSize)).field(QM_MEMBER(Text, color));
}
QM_REGISTER(Text);

void Button::describe(TypeBuilder<Button>& t) { t.field(QM_MEMBER(Button, interactable)); }
QM_REGISTER(Button);

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field(QM_MEMBER(Slider, minValue))
        .field(QM_MEMBER(Slider, maxValue))
        .field(QM_MEMBER(Slider, value))
        .field(QM_MEMBER(Slider, interactable));
}
QM_REGISTER(Slider);

void ScrollView::describe(TypeBuilder<ScrollView>& t) {
    t.field(QM_MEMBER(ScrollView, normalizedPosition))
        .field(QM_MEMBER(ScrollView, contentHeight))
        .field(QM_MEMBER(ScrollView, endPadding));
}
QM_REGISTER(ScrollView);

void GridLayout::describe(TypeBuilder<GridLayout>& t) {
    t.field(QM_MEMBER(GridLayout, cellSize))
        .field(QM_MEMBER(GridLayout, spacing))
        .field(QM_MEMBER(GridLayout, constraintCount));
}
QM_REGISTER(GridLayout);

// ---------------------------------------------------------------- rectangles

Rect UIElement::screenRect() const { return screenRect(engine().input().screen().size()); }

Rect UIElement::screenRect(Vec2 screen) const {
    Vec3 p = sceneObject().position();
    Vec3 s = sceneObject().lossyScale();
    float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    return {screen.x / 2 + p.x - w / 2, screen.y / 2 - p.y - h / 2, w, h};
}

Canvas* UIElement::canvas() const {
    for (SceneObject* o = &sceneObject(); o; o = o->parent())
        if (auto* c = o->get<Canvas>()) return c;
    return nullptr;
}

Rect Button::screenRect() const {
    if (auto* e = sceneObject().get<UIElement>()) return e->screenRect();
    return {};
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    auto copy = listeners_;  // a listener may add or clear listeners
    for (auto& f : copy) f();
    return true;
}

// ---------------------------------------------------------------- slider, scroll view, grid

void Slider::awake() { engine().registerLayout(*this); }

float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.0f : clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::setValue(float v) {
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    if (v == value) return;
    value = v;
    auto copy = listeners_;
    for (auto& f : copy) f(value);
}

void Slider::onLayout() {
    float n = normalizedValue();
    if (Image* f = fill.get()) f->fillAmount = n;
    if (SceneObject* h = handle.get()) {
        Vec3 p = h->localPosition();
        h->setLocalPosition({-size.x / 2 + n * size.x, p.y, p.z});
    }
}

void ScrollView::awake() { engine().registerLayout(*this); }

namespace {
constexpr float kGlideTau = 0.35f;  // seconds in which a glide's speed falls to about a third
constexpr float kGlideStop = 12;    // pixels a second: slower than this, a glide has ended
constexpr float kFlingMin = 100;    // a release slower than this does not glide
constexpr float kFlingMax = 8000;   // a jerk of the finger does not throw the list away

float easeInOut(float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(2 - 2 * t, 3.0f) / 2; }
}  // namespace

float ScrollView::contentExtent() const {
    if (contentHeight > 0) return contentHeight;
    if (SceneObject* c = content.get())
        if (auto* g = c->get<GridLayout>()) return g->preferredSize().y;
    return 0;
}

float ScrollView::scrollRange() const { return std::max(0.0f, contentExtent() + endPadding - size.y); }

void ScrollView::dragBy(float pixels) {
    float range = scrollRange();
    if (range <= 0) return;
    normalizedPosition = clamp01(normalizedPosition - pixels / range);
}

void ScrollView::fling(float pixelsPerSecond) {
    stopMotion();
    if (scrollRange() <= 0 || std::fabs(pixelsPerSecond) < kFlingMin) return;
    glideSpeed_ = std::clamp(pixelsPerSecond, -kFlingMax, kFlingMax);
    // The release frame shows where the finger let go; the glide moves the list from the next.
    glideClock_ = engine().time().unscaledTime;
}

void ScrollView::scrollTo(float normalized, float seconds) {
    stopMotion();
    normalized = clamp01(normalized);
    if (seconds <= 0 || scrollRange() <= 0) {
        normalizedPosition = normalized;
        return;
    }
    if (normalized == normalizedPosition) return;
    tweenFrom_ = normalizedPosition;
    tweenTo_ = normalized;
    tweenSeconds_ = seconds;
    tweenStart_ = engine().time().unscaledTime;
}

void ScrollView::stopMotion() {
    glideSpeed_ = 0;
    tweenSeconds_ = 0;
}

void ScrollView::onDisable() { stopMotion(); }

// Both motions run on unscaled time: a list moves while the game's time is stopped too.
void ScrollView::update() {
    double now = engine().time().unscaledTime;
    if (tweenSeconds_ > 0) {
        double elapsed = now - tweenStart_;
        if (elapsed >= tweenSeconds_ - 1e-6) {  // frame steps summed do not land exactly
            normalizedPosition = tweenTo_;
            tweenSeconds_ = 0;
        } else {
            float t = static_cast<float>(elapsed / tweenSeconds_);
            normalizedPosition = tweenFrom_ + (tweenTo_ - tweenFrom_) * easeInOut(t);
        }
        return;
    }
    if (glideSpeed_ == 0) return;
    auto dt = static_cast<float>(now - glideClock_);
    glideClock_ = now;
    if (dt <= 0) return;
    // The exact distance of an exponential slow-down over dt, so the glide does not depend on
    // the frame rate.
    float decay = std::exp(-dt / kGlideTau);
    dragBy(glideSpeed_ * kGlideTau * (1 - decay));
    glideSpeed_ *= decay;
    bool atEnd = glideSpeed_ > 0 ? normalizedPosition <= 0 : normalizedPosition >= 1;
    if (atEnd || std::fabs(glideSpeed_) < kGlideStop) glideSpeed_ = 0;
}

void ScrollView::onLayout() {
    SceneObject* c = content.get();
    if (!c) return;
    float range = scrollRange();
    Vec3 p = c->localPosition();
    // The content's top meets the window's at position 1; content with nothing to scroll
    // stays centred in the window.
    float y = range > 0 ? size.y / 2 - contentExtent() / 2 + (1 - normalizedPosition) * range : 0;
    c->setLocalPosition({p.x, y, p.z});
}

float ScrollView::positionCentring(const SceneObject& item) const {
    float range = scrollRange();
    const SceneObject* c = content.get();
    if (range <= 0 || !c) return 1;
    // From the content's top edge down to the item's centre.
    float below = contentExtent() / 2 - (item.position().y - c->position().y);
    return clamp01(1 - (below - size.y / 2) / range);
}

bool ScrollView::showsWhole(const UIElement& e) const {
    Vec3 p = e.sceneObject().position();
    Vec2 screen = engine().input().screen().size();
    Rect box{screen.x / 2 + p.x - e.size.x / 2, screen.y / 2 - p.y - e.size.y / 2, e.size.x, e.size.y};
    return screenRect().contains(box);
}

namespace {
// Grows `box` to hold the boxes of the object's elements and its descendants'; false if any of
// them is drawn in the world, where no list cuts it off.
bool elementsBox(const SceneObject& o, Vec2 screen, bool& any, float box[4]) {
    for (const auto& c : o.components()) {
        if (dynamic_cast<const SpriteRenderer*>(c.get()) || dynamic_cast<const LineRenderer*>(c.get()))
            return false;
        const auto* e = dynamic_cast<const UIElement*>(c.get());
        if (!e) continue;
        const Rect r = e->screenRect(screen);
        box[0] = any ? std::min(box[0], r.x) : r.x, box[1] = any ? std::min(box[1], r.y) : r.y;
        box[2] = any ? std::max(box[2], r.x + r.w) : r.x + r.w;
        box[3] = any ? std::max(box[3], r.y + r.h) : r.y + r.h;
        any = true;
    }
    for (const auto& ch : o.children())
        if (!elementsBox(*ch, screen, any, box)) return false;
    return true;
}
}  // namespace

bool ui::outsideLists(const SceneObject& o, float grow) {
    const Vec2 screen = o.engine().input().screen().size();
    bool any = false;
    float box[4] = {};
    if (!elementsBox(o, screen, any, box) || !any || !std::isfinite(grow)) return false;
    const float cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
    const float hw = (box[2] - box[0]) * grow, hh = (box[3] - box[1]) * grow;  // half of twice grown
    // The object's own list, if it is one, does not cut it: only the lists it lies in.
    for (const SceneObject* p = o.parent(); p; p = p->parent()) {
        const ScrollView* sv = p->get<ScrollView>();
        if (!sv || !sv->enabled()) continue;
        const Rect w = sv->screenRect(screen);
        if (!(cx - hw < w.x + w.w && cx + hw > w.x && cy - hh < w.y + w.h && cy + hh > w.y)) return true;
    }
    return false;
}

void ScreenFill::describe(TypeBuilder<ScreenFill>& t) { t.field(QM_MEMBER(ScreenFill, keepAspect)); }
QM_REGISTER(ScreenFill);

void ScreenFill::awake() {
    engine().registerLayout(*this);
    onLayout();
}

// The smallest size that covers `area`: the area itself, or with keepAspect the picture's
// proportions scaled up until both sides reach it.
static Vec2 covering(Vec2 area, const Sprite& picture, bool keepAspect) {
    if (!keepAspect || !picture || picture.width <= 0 || picture.height <= 0) return area;
    // One side stays exactly the area's, so a picture of the screen's own shape fits it exactly.
    if (area.x * picture.height > area.y * picture.width)
        return {area.x, area.x * picture.height / picture.width};
    return {area.y * picture.width / picture.height, area.y};
}

void ScreenFill::onLayout() {
    SceneObject& o = sceneObject();
    Vec3 s = o.lossyScale();
    float sx = std::max(std::fabs(s.x), 1e-6f), sy = std::max(std::fabs(s.y), 1e-6f);
    if (auto* img = o.get<Image>(); img && img->canvas()) {
        Vec2 c = covering(engine().input().screen().size(), img->sprite, keepAspect);
        img->size = {c.x / sx, c.y / sy};
    }
    if (auto* sr = o.get<SpriteRenderer>())
        if (Camera* cam = Camera::main()) {
            Vec2 c = covering(cam->visibleSize(), sr->sprite, keepAspect);
            sr->size = {c.x / sx, c.y / sy};
        }
}

void ScreenAnchor::describe(TypeBuilder<ScreenAnchor>& t) {
    t.field(QM_MEMBER(ScreenAnchor, top))
        .field(QM_MEMBER(ScreenAnchor, bottom))
        .field(QM_MEMBER(ScreenAnchor, left))
        .field(QM_MEMBER(ScreenAnchor, right));
}
QM_REGISTER(ScreenAnchor);

void ScreenAnchor::awake() {
    engine().registerLayout(*this);
    onLayout();
}

void ScreenAnchor::onLayout() {
    const Vec2 extra = engine().input().screen().extra();
    auto along = [](bool low, bool high, float more) {
        return Vec2{low == high ? 0 : (high ? more / 2 : -more / 2), low && high ? more : 0};
    };
    const Vec2 x = along(left, right, extra.x), y = along(bottom, top, extra.y);
    SceneObject& o = sceneObject();
    Vec3 p = o.localPosition();
    o.setLocalPosition({p.x + x.x - moved_.x, p.y + y.x - moved_.y, p.z});
    moved_ = {x.x, y.x};
    if (auto* element = o.get<UIElement>()) {
        element->size.x += x.y - grown_.x;
        element->size.y += y.y - grown_.y;
    }
    grown_ = {x.y, y.y};
}

void GridLayout::awake() { engine().registerLayout(*this); }

static int activeChildren(const SceneObject& o) {
    int n = 0;
    for (const auto& ch : o.children()) n += ch->activeSelf() ? 1 : 0;
    return n;
}

int GridLayout::activeChildren() const {
    if (countedAt_ != Engine::hierarchyVersion()) {
        active_ = qm::activeChildren(sceneObject());
        countedAt_ = Engine::hierarchyVersion();
    }
    return active_;
}

Vec2 GridLayout::preferredSize() const {
    int n = activeChildren();
    if (n == 0) return {0, 0};
    int cols = constraintCount > 0 ? std::min(constraintCount, n) : n;
    int rows = (n + cols - 1) / cols;
    return {cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
}

void GridLayout::onLayout() {
    const SceneObject& o = sceneObject();
    Placed now{Engine::hierarchyVersion(), o.childMoves(), cellSize, spacing, constraintCount, centerLastRow};
    if (now == placed_) return;  // every child is where it was put, from the same settings
    place();
    now.childMoves = o.childMoves();  // its own moves included
    placed_ = now;
}

void GridLayout::place() {
    const SceneObject& o = sceneObject();
    int n = activeChildren();
    if (n == 0) return;
    int cols = constraintCount > 0 ? std::min(constraintCount, n) : n;
    int rows = (n + cols - 1) / cols;
    float blockW = cols * cellSize.x + (cols - 1) * spacing.x;
    float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    int i = 0;
    for (const auto& ch : o.children()) {
        if (!ch->activeSelf()) continue;
        int row = i / cols, col = i % cols;
        int inRow = row == rows - 1 ? n - row * cols : cols;
        float rowW = centerLastRow ? inRow * cellSize.x + (inRow - 1) * spacing.x : blockW;
        Vec3 p = ch->localPosition();
        ch->setLocalPosition({-rowW / 2 + cellSize.x / 2 + col * (cellSize.x + spacing.x),
                              blockH / 2 - cellSize.y / 2 - row * (cellSize.y + spacing.y), p.z});
        ++i;
    }
}

// ---------------------------------------------------------------- drawing order, presses

namespace ui {

static void collect(SceneObject& o, std::vector<UIElement*>& out, bool isRoot) {
    if (!o.activeSelf()) return;
    if (!isRoot && o.get<Canvas>()) return;  // a nested canvas draws in its own turn
    for (const auto& c : o.components())
        if (auto* e = dynamic_cast<UIElement*>(c.get()); e && e->enabled()) out.push_back(e);
    for (const auto& ch : o.children()) collect(*ch, out, false);
}

std::vector<UIElement*> drawOrderUncached(Engine& engine) {
    auto canvases = engine.findObjectsOfType<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UIElement*> out;
    for (Canvas* c : canvases) collect(c->sceneObject(), out, true);
    return out;
}

namespace {
// What the UI keeps between frames lives with its engine, one of each kind, made at first use.
template <class T>
T& keptWith(Engine& engine) {
    if (T* kept = engine.attached<T>()) return *kept;
    return engine.attach(std::make_unique<T>());
}

// The last order made, and what it was made from: the hierarchy's version and each canvas's
// sorting order (a plain field, so it is compared rather than watched).
struct OrderCache {
    std::uint64_t version = 0, made = 0;
    std::vector<std::pair<Canvas*, int>> canvases;
    std::vector<UIElement*> order;

    bool holds() const {
        if (version != Engine::hierarchyVersion()) return false;
        for (auto [c, sorting] : canvases)
            if (c->sortingOrder != sorting) return false;
        return true;
    }
};
}  // namespace

const std::vector<UIElement*>& cachedDrawOrder(Engine& engine) {
    OrderCache& cache = keptWith<OrderCache>(engine);
    if (cache.holds()) return cache.order;
    cache.version = Engine::hierarchyVersion();
    cache.canvases.clear();
    for (Canvas* c : engine.findObjectsOfType<Canvas>()) cache.canvases.emplace_back(c, c->sortingOrder);
    cache.order = drawOrderUncached(engine);
    ++cache.made;
    return cache.order;
}

std::uint64_t drawOrderMade(Engine& engine) { return keptWith<OrderCache>(engine).made; }

std::vector<UIElement*> drawOrder(Engine& engine) { return cachedDrawOrder(engine); }

template <class T>
static T* nearest(SceneObject* o) {
    for (; o; o = o->parent())
        if (auto* t = o->get<T>(); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}

// Inside every scrolling list it sits in: a list clips what it shows, and its presses.
static bool visibleAt(const UIElement& e, Vec2 p) {
    for (SceneObject* o = e.sceneObject().parent(); o; o = o->parent())
        if (auto* sv = o->get<ScrollView>(); sv && !sv->screenRect().contains(p)) return false;
    return true;
}

static UIElement* hitTest(Engine& engine, Vec2 p) {
    const auto& order = cachedDrawOrder(engine);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->raycastTarget && (*it)->screenRect().contains(p) && visibleAt(**it, p)) return *it;
    return nullptr;
}

namespace {
struct Sample {
    double at;  // unscaled seconds
    float y;
};
// The press in hand: what it went down on and how the pointer has moved since.
struct PressState {
    Ref<Button> button;
    Ref<ScrollView> scroll;
    Ref<Slider> slider;
    Vec2 pressAt, last;
    bool dragging = false;
    bool caught = false;         // the press stopped a moving list: it only holds it
    std::vector<Sample> recent;  // the pointer's heights in the last moments, for the release speed
};
constexpr float kDragThreshold = 24;  // reference pixels before a press becomes a drag
constexpr float kWheelStep = 160;     // reference pixels a list moves per wheel notch
constexpr double kSpeedWindow = 0.1;  // seconds of movement the release speed is taken over

void slideTo(Slider& s, Vec2 p) {
    Rect r = s.screenRect();
    float n = r.w > 0 ? clamp01((p.x - r.x) / r.w) : 0;
    s.setValue(s.minValue + n * (s.maxValue - s.minValue));
}

// In dragBy's sign: a finger going up moves the list on. A finger that rested before letting
// go releases it still.
float releaseSpeed(const std::vector<Sample>& recent) {
    if (recent.size() < 2) return 0;
    double dt = recent.back().at - recent.front().at;
    return dt > 0 ? static_cast<float>((recent.front().y - recent.back().y) / dt) : 0;
}
}  // namespace

void dispatchPointer(Engine& engine) {
    PressState& st = keptWith<PressState>(engine);
    InputState& in = engine.input();
    Vec2 p = in.position();
    double now = engine.time().unscaledTime;
    if (in.wheel() != 0)  // a wheel scrolls the list under the pointer, pressed or not
        if (UIElement* hit = hitTest(engine, p))
            if (ScrollView* sv = nearest<ScrollView>(&hit->sceneObject())) {
                sv->stopMotion();
                sv->dragBy(-in.wheel() * kWheelStep);
            }
    if (in.down()) {
        UIElement* hit = hitTest(engine, p);
        in.setOverUI(hit != nullptr);
        SceneObject* o = hit ? &hit->sceneObject() : nullptr;
        st.button = nearest<Button>(o);
        st.scroll = nearest<ScrollView>(o);
        st.slider = nearest<Slider>(o);
        st.pressAt = st.last = p;
        st.dragging = false;
        st.caught = false;
        st.recent.clear();
        if (ScrollView* sv = st.scroll.get(); sv && sv->moving()) {
            sv->stopMotion();
            st.caught = true;
        }
        if (Slider* s = st.slider.get(); s && s->interactable) slideTo(*s, p);
    }
    if (in.held() || in.up()) {
        float moved = std::hypot(p.x - st.pressAt.x, p.y - st.pressAt.y);
        if (moved > kDragThreshold) st.dragging = true;
        if (ScrollView* sv = st.scroll.get(); sv && st.dragging) sv->dragBy(st.last.y - p.y);
        if (Slider* s = st.slider.get(); s && s->interactable && !in.down()) slideTo(*s, p);
        st.last = p;
        std::erase_if(st.recent, [&](const Sample& s) { return s.at < now - kSpeedWindow; });
        st.recent.push_back({now, p.y});
    }
    if (in.up()) {
        Button* b = st.button.get();
        if (b && !st.dragging && !st.caught && b->screenRect().contains(p)) b->click();
        if (ScrollView* sv = st.scroll.get(); sv && st.dragging) sv->fling(releaseSpeed(st.recent));
        st = PressState{};
    }
}

}  // namespace ui
}  // namespace qm
