// UI controls, drawn over the world in reference screen pixels. An object under a Canvas
// has its position in pixels from the screen centre, y up; each element has a size.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/render.hpp"

namespace qm {

class Engine;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner in reference pixels, y down
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    bool contains(const Rect& r) const {
        return r.x >= x && r.y >= y && r.x + r.w <= x + w && r.y + r.h <= y + h;
    }
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

class Canvas : public Component {
    QM_COMPONENT(Canvas)
public:
    int sortingOrder = 0;  // higher draws on top
};

// Anything with a rectangle on a canvas.
class UIElement : public Component {
public:
    Vec2 size{100, 100};
    bool raycastTarget = true;  // catches presses, so they don't reach what lies beneath

    Rect screenRect() const;
    Rect screenRect(Vec2 screen) const;  // the same on a screen of that size, asking no engine
    Canvas* canvas() const;
};

class Image : public UIElement {
    QM_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    Sprite sprite;  // none: a plain rectangle in `color`
    Color color;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool preserveAspect = false;
};

class Text : public UIElement {
    QM_COMPONENT(Text)
public:
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 48;  // reference pixels
    Color color = Color::rgb(255, 255, 255);
    Align alignment = Align::Center;
    Color outlineColor = Color::rgb(0, 0, 0, 0);
    float outlineWidth = 0;  // reference pixels; 0 for none
    Text() { raycastTarget = false; }
};

class Button : public Component {
    QM_COMPONENT(Button)
public:
    bool interactable = true;

    void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    void removeAllListeners() { listeners_.clear(); }
    // A press as a player makes it: only when shown and interactable.
    bool click();
    Rect screenRect() const;  // the rectangle of its own image or text

private:
    std::vector<std::function<void()>> listeners_;
};

class Slider : public UIElement {
    QM_COMPONENT(Slider)
public:
    float minValue = 0, maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    Ref<Image> fill;          // its fill amount follows the value
    Ref<SceneObject> handle;  // moved along the width

    void setValue(float v);
    float normalizedValue() const;
    void addListener(std::function<void(float)> f) { listeners_.push_back(std::move(f)); }
    void awake() override;
    void onLayout() override;

private:
    std::vector<std::function<void(float)>> listeners_;
};

// A vertical list that the pointer drags; normalizedPosition 1 is the top, 0 the bottom.
// Released with speed, it glides on and slows down until it stops or meets an end; it can
// also be sent to a position over a short eased motion. A press or a wheel turn over the
// list, or hiding it, stops either motion where it is.
class ScrollView : public UIElement {
    QM_COMPONENT(ScrollView)
public:
    Ref<SceneObject> content;
    float contentHeight = 0;  // 0: from the content's grid
    float endPadding = 0;     // room after the content, so its end can scroll clear of what floats there
    float normalizedPosition = 1;

    float scrollRange() const;
    void awake() override;
    void update() override;
    bool wantsFrames() const override { return moving(); }  // a glide or a tween
    void onDisable() override;
    void onLayout() override;
    void dragBy(float pixels);

    // Glides on from a release at `pixelsPerSecond` (the sign of dragBy's pixels).
    void fling(float pixelsPerSecond);
    // Moves to `normalized` over `seconds`, eased at both ends; 0 seconds jumps there.
    void scrollTo(float normalized, float seconds);
    void stopMotion();
    bool moving() const { return glideSpeed_ != 0 || tweenSeconds_ > 0; }

    // The position that centres `item` (an object inside the content) in the list, as near as
    // the ends allow.
    float positionCentring(const SceneObject& item) const;
    // Whether the element's laid-out box lies wholly inside the list's window. A passing
    // scale (a pulse) does not count, so a pulsing item near an edge does not flicker.
    bool showsWhole(const UIElement& e) const;

private:
    float contentExtent() const;

    float glideSpeed_ = 0;  // pixels a second, dragBy's sign
    double glideClock_ = 0;
    float tweenFrom_ = 0, tweenTo_ = 0, tweenSeconds_ = 0;
    double tweenStart_ = 0;
};

// Keeps its object's image (on a canvas) or sprite (in the world, seen by the main camera)
// over the whole screen at every window shape, for backdrops and dim layers. With keepAspect
// a picture keeps its proportions and what spills past the screen's edges is cut off.
class ScreenFill : public Component {
    QM_COMPONENT(ScreenFill)
public:
    bool keepAspect = false;

    void awake() override;
    void onLayout() override;
};

// Holds a canvas object to the screen's edges where the screen is taller or wider than the
// designed 1080x1920: `top` (or `bottom`) moves it up (down) by half the extra height, so a bar
// designed at the top edge stays there; `top` and `bottom` together keep it in place and grow
// its UI element's height by the extra height instead (a list between a top bar and the
// banner). The same sideways with `left` and `right`. It moves the object by the change of the
// offset only, so code that also moves the object keeps working.
class ScreenAnchor : public Component {
    QM_COMPONENT(ScreenAnchor)
public:
    bool top = false, bottom = false, left = false, right = false;

    void awake() override;
    void onLayout() override;

private:
    Vec2 moved_{}, grown_{};
};

// Arranges the active children in rows of `constraintCount` cells, centred on the object,
// in the units of its own space (pixels on a canvas, world units elsewhere). Child k sits in
// row k / constraintCount, so the rows' heights fall with k. It places them again only when
// something it reads changed: the hierarchy, its settings, or a child's local position (the
// children are then where it would put them, so a long grid costs nothing while it stays).
class GridLayout : public Component {
    QM_COMPONENT(GridLayout)
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    int constraintCount = 0;  // columns; 0 puts every child in one row
    bool centerLastRow = true;

    Vec2 preferredSize() const;
    void awake() override;
    void onLayout() override;

private:
    void place();
    int activeChildren() const;  // counted once per change of the hierarchy
    mutable std::uint64_t countedAt_ = 0;
    mutable int active_ = 0;
    // What the children were last placed from; childMoves as it stood after placing them.
    struct Placed {
        std::uint64_t version = 0, childMoves = 0;
        Vec2 cellSize, spacing;
        int constraintCount = 0;
        bool centerLastRow = false;
        bool operator==(const Placed&) const = default;
    };
    Placed placed_;
};

namespace ui {
// Step 1 of a frame: hands this frame's press and release to the controls under them.
void dispatchPointer(Engine& engine);
// Every UI element of active canvases, in drawing order (back to front). It is kept until the
// hierarchy or a canvas's sorting order changes; the reference lasts until the next call.
const std::vector<UIElement*>& cachedDrawOrder(Engine& engine);
// Counts the orders cachedDrawOrder made: the same count, the same order.
std::uint64_t drawOrderMade(Engine& engine);
std::vector<UIElement*> drawOrder(Engine& engine);          // a copy of it
std::vector<UIElement*> drawOrderUncached(Engine& engine);  // made afresh, to check the cache
// Whether nothing of the object and what it holds can show: it is drawn on a canvas only (no
// sprite or line), inside a scrolling list, and the box round its elements, grown `grow` times
// about its centre and doubled again for what spills past a box (an outline, a glyph), misses
// the window of one of its lists.
bool outsideLists(const SceneObject& o, float grow);
}  // namespace ui

}  // namespace qm
