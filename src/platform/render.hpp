// The drawing model of world objects: sprites with per-object materials, lines, the
// orthographic camera, and box colliders with a point cast for taps.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/input.hpp"
#include "platform/math.hpp"

namespace qm {

// An image: a file under assets/sprites (name without ".png") or a built-in shape whose
// name starts with '@' (see the back end). Sizes are source pixels.
struct Sprite {
    std::string name;
    float width = 100, height = 100;
    float pixelsPerUnit = 100;
    float border[4] = {0, 0, 0, 0};  // left, bottom, right, top: kept unscaled when sliced
    Vec2 pivot{0.5f, 0.5f};          // the point on the object's position, 0..1 from bottom-left
    explicit operator bool() const { return !name.empty(); }
    Vec2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }

    // Built-in shapes: a rounded rectangle meant to be drawn sliced, and a disc.
    static Sprite roundRect(float radius) {
        Sprite s;
        s.name = "@roundrect";
        s.width = s.height = 4 * radius;
        for (float& b : s.border) b = radius;
        return s;
    }
    // A picture under assets/sprites (`name` without ".png"), `width` x `height` pixels.
    static Sprite picture(std::string name, float width, float height) {
        Sprite s;
        s.name = std::move(name);
        s.width = width;
        s.height = height;
        return s;
    }
    static Sprite circle() {
        Sprite s;
        s.name = "@circle";
        s.width = s.height = 128;
        return s;
    }
    // One of the back end's marks, plain shapes told apart by outline: 1 to kMarkKinds.
    static Sprite mark(int kind) {
        Sprite s;
        s.name = "@mark" + std::to_string(kind);
        s.width = s.height = 128;
        return s;
    }
    static constexpr int kMarkKinds = 12;
};

// The colour a mark is drawn in over a colour: dark on a light one, light on a dark one.
inline Color markInk(Color under) {
    const float luma = 0.2126f * under.r + 0.7152f * under.g + 0.0722f * under.b;
    if (luma > 0.35f) return {under.r * 0.2f, under.g * 0.2f, under.b * 0.2f, 0.9f};
    return Color::lerp(under, {1, 1, 1, 1}, 0.85f);
}

// Named colour, float and texture properties read by a shader of the back end.
class Material {
public:
    std::string shader = "Sprite";

    void setColor(const std::string& name, Color c) { colors_[name] = c; }
    Color getColor(const std::string& name) const;
    void setFloat(const std::string& name, float v) { floats_[name] = v; }
    float getFloat(const std::string& name) const;
    void setTexture(const std::string& name, Sprite s) { textures_[name] = std::move(s); }
    const Sprite* getTexture(const std::string& name) const;
    bool hasProperty(const std::string& name) const;
    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Sprite> textures_;
};

// Motion that a painter of its own plays over what the material says: values the game's
// decorations set each frame (a liquid's surface swaying, the splash under a stream), for the
// eye only. The frame's looks take them in; no game rule reads them, and they are not part of
// the material, which holds the game's own values. All zero: nothing moves.
struct PaintMotion {
    float amount = 0;  // how strongly it moves, 0 to 1
    float phase = 0;   // seconds into the motion
    float at = 0;      // where on the object it starts, as the painter reads it
    float extra = 0;   // a second strength, as the painter reads it
    bool still() const { return amount == 0 && extra == 0; }
};

class SpriteRenderer : public Component {
    QM_COMPONENT(SpriteRenderer)
public:
    enum class DrawMode { Simple, Sliced };
    Sprite sprite;
    Color color;
    int sortingOrder = 0;
    bool flipX = false, flipY = false;
    DrawMode drawMode = DrawMode::Simple;
    Vec2 size{0, 0};    // world units; zero means the sprite's own size
    Material material;  // this object's own instance
    PaintMotion motion;

    Vec2 drawSize() const { return size.x > 0 && size.y > 0 ? size : sprite.worldSize(); }
};

class LineRenderer : public Component {
    QM_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> positions;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor, endColor;
    int sortingOrder = 0;
    bool useWorldSpace = true;
    Material material;
    PaintMotion motion;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int n) { positions.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
    void setPosition(int i, Vec3 p);
};

// Orthographic, centred on the screen. orthographicSize is half the height of the designed
// 1080x1920 screen in world units: it fixes the pixels per unit, so the world keeps its size
// on every window shape and a longer screen shows more of it.
class Camera : public Component {
    QM_COMPONENT(Camera)
public:
    float orthographicSize = 5;
    Color backgroundColor = Color::rgb(30, 30, 46);

    static Camera* main();
    Vec3 screenToWorld(Vec2 screen) const;  // reference pixels, y down
    Vec2 worldToScreen(Vec3 world) const;
    float pixelsPerUnit() const { return kReferenceHeight / 2 / orthographicSize; }
    Vec2 visibleSize() const;  // world units across the whole screen
};

class BoxCollider2D : public Component {
    QM_COMPONENT(BoxCollider2D)
public:
    Vec2 offset{0, 0};
    Vec2 size{1, 1};

    bool contains(Vec2 world) const;
    Vec3 worldCenter() const;
};

struct Physics2D {
    // The enabled collider of an active object under a world point, or none. Where several
    // overlap, the one nearest the camera (lowest z), then the newest, wins.
    static BoxCollider2D* pointCast(Vec2 world);
};

}  // namespace qm
