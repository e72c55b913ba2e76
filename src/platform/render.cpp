// Materials, sprites, lines, the camera's screen mapping and the point cast.
#include "platform/render.hpp"

#include "platform/engine.hpp"

namespace qm {

// Reads material properties with neutral fallbacks, lists component fields for registration,
// converts between screen and world coordinates, and finds the collider under a point. Both camera
// conversions work from half the screen size and the pixels per unit, so they undo each other in x
// and y. The point cast hands each candidate to the collider's own test, which relies on the scene
// object's inverse transform.
Color Material::getColor(const std::string& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

float Material::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

// The pointer leads into the map's own entry: it stays valid as other textures are added, and
// setting the same name again changes the sprite it shows.
const Sprite* Material::getTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : &it->second;
}

// Tells a property set to zero from one never set, which the getters' fallbacks cannot.
bool Material::hasProperty(const std::string& name) const {
    return colors_.count(name) || floats_.count(name) || textures_.count(name);
}

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    t.field(QM_MEMBER(SpriteRenderer, color))
        .field(QM_MEMBER(SpriteRenderer, sortingOrder))
        .field(QM_MEMBER(SpriteRenderer, flipX))
        .field(QM_MEMBER(SpriteRenderer, flipY));
}
QM_REGISTER(SpriteRenderer);

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
    t.field(QM_MEMBER(LineRenderer, positions))
        .field(QM_MEMBER(LineRenderer, startWidth))
        .field(QM_MEMBER(LineRenderer, endWidth))
        .field(QM_MEMBER(LineRenderer, startColor))
        .field(QM_MEMBER(LineRenderer, endColor))
        .field(QM_MEMBER(LineRenderer, sortingOrder))
        .field(QM_MEMBER(LineRenderer, useWorldSpace));
}
QM_REGISTER(LineRenderer);

void LineRenderer::setPosition(int i, Vec3 p) {
    if (i < 0) return;
    // Writing past the end grows the line; on an empty one, index 3 also creates points 0 to 2
    // with default values.
    if (i >= positionCount()) setPositionCount(i + 1);
    positions[static_cast<std::size_t>(i)] = p;
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field(QM_MEMBER(Camera, orthographicSize)).field(QM_MEMBER(Camera, backgroundColor));
}
QM_REGISTER(Camera);

Camera* Camera::main() { return Engine::current().findObjectOfType<Camera>(); }

// The camera's position shows at the screen's centre.
Vec3 Camera::screenToWorld(Vec2 screen) const {
    Vec3 c = sceneObject().position();
    Vec2 half = engine().input().screen().size() * 0.5f;
    float ppu = pixelsPerUnit();
    // Screen y runs down and world y up, hence the swapped subtraction. On a 1080x1920 screen with
    // the camera at (0, 0) and 192 pixels per unit, (540, 0) gives y = 960 / 192 = 5.
    return {c.x + (screen.x - half.x) / ppu, c.y + (half.y - screen.y) / ppu, 0};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    Vec3 c = sceneObject().position();
    Vec2 half = engine().input().screen().size() * 0.5f;
    float ppu = pixelsPerUnit();
    return {half.x + (world.x - c.x) * ppu, half.y - (world.y - c.y) * ppu};
}

Vec2 Camera::visibleSize() const { return engine().input().screen().size() * (1 / pixelsPerUnit()); }

void BoxCollider2D::describe(TypeBuilder<BoxCollider2D>& t) {
    t.field(QM_MEMBER(BoxCollider2D, offset)).field(QM_MEMBER(BoxCollider2D, size));
}
QM_REGISTER(BoxCollider2D);

bool BoxCollider2D::contains(Vec2 world) const {
    // Testing in local space lets the box follow the object's rotation and scale while the
    // comparison stays axis-aligned. Points on an edge count as inside.
    Vec3 local = sceneObject().inverseTransformPoint({world.x, world.y, 0});
    return local.x >= offset.x - size.x / 2 && local.x <= offset.x + size.x / 2 &&
           local.y >= offset.y - size.y / 2 && local.y <= offset.y + size.y / 2;
}

Vec3 BoxCollider2D::worldCenter() const { return sceneObject().transformPoint({offset.x, offset.y, 0}); }

BoxCollider2D* Physics2D::pointCast(Vec2 world) {
    BoxCollider2D* best = nullptr;
    float bestZ = 0;
    for (BoxCollider2D* c : Engine::current().findObjectsOfType<BoxCollider2D>()) {
        if (!c->contains(world)) continue;
        float z = c->sceneObject().position().z;
        // The null test lets the first hit in whatever its z. With <=, a later collider replaces
        // an equal one: hits at z 1, 0, 0 end on the third.
        if (!best || z <= bestZ) best = c, bestZ = z;
    }
    return best;
}

}  // namespace qm
