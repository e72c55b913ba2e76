// The world pass: every shown SpriteRenderer and LineRenderer through the main camera, in
// sorting order and, within one order, in creation order.
#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/sdl/draw_context.hpp"
#include "platform/sdl/frame_looks.hpp"
#include "platform/sdl/shaders.hpp"

namespace qm::sdl {

namespace {

float unitPixels(const Camera& cam, const DrawContext& ctx) { return cam.pixelsPerUnit() * ctx.map.scale; }

void drawSprite(const SpriteRenderer& s, const Camera& cam, DrawContext& ctx) {
    SpritePaint paint(ctx, spriteToOutput(s, cam, ctx), s.drawSize());
    shaderFor(s.material.shader)(ctx.renderer, s, paint);
}

void drawLine(const LineRenderer& l, const Camera& cam, DrawContext& ctx) {
    lineShaderFor(l.material.shader)(ctx.renderer, l, LinePaint(ctx, cam));
}

}  // namespace

// The sprite's pivot sits on the object's position; painters still see the rectangle centred
// on their local origin, so only the origin moves.
Affine spriteToOutput(const SpriteRenderer& s, const Camera& cam, const DrawContext& ctx) {
    const SceneObject& o = s.sceneObject();
    Vec3 scale = o.lossyScale();
    Vec2 at = ctx.map.toOutput(cam.worldToScreen(o.position()));
    Affine a = Affine::of(at, o.rotation(), scale.x, scale.y, unitPixels(cam, ctx));
    Vec2 size = s.drawSize(), pivot = s.sprite.pivot;
    a.origin = a.map({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y});
    return a;
}

Vec2 LinePaint::toOutput(Vec3 world) const { return ctx_.map.toOutput(cam_.worldToScreen(world)); }

float LinePaint::unitPixels() const { return sdl::unitPixels(cam_, ctx_); }

Affine LinePaint::spriteAffine(const SpriteRenderer& s) const { return spriteToOutput(s, cam_, ctx_); }

void LinePaint::drawPlain(const LineRenderer& l) const {
    if (l.positions.size() < 2) return;
    std::vector<Vec3> world;
    world.reserve(l.positions.size());
    for (Vec3 p : l.positions) world.push_back(l.useWorldSpace ? p : l.sceneObject().transformPoint(p));
    // Width and colour run from start to end by distance along the line.
    std::vector<float> along(world.size(), 0);
    for (std::size_t i = 1; i < world.size(); ++i)
        along[i] = along[i - 1] + std::hypot(world[i].x - world[i - 1].x, world[i].y - world[i - 1].y);
    float total = along.back(), unit = unitPixels();
    std::vector<LinePoint> points;
    for (std::size_t i = 0; i < world.size(); ++i) {
        float t = total > 0 ? along[i] / total : float(i) / float(world.size() - 1);
        points.push_back({toOutput(world[i]), lerpf(l.startWidth, l.endWidth, t) * unit,
                          toSdl(Color::lerp(l.startColor, l.endColor, t))});
    }
    drawPolyline(ctx_.renderer, points);
}

std::vector<SDL_Rect> worldBoxes(Engine& engine, DrawContext& ctx) {
    const std::vector<WorldItem>& items = ctx.scenery.world();
    std::vector<SDL_Rect> boxes(items.size(), SDL_Rect{0, 0, 0, 0});
    Camera* cam = engine.findObjectOfType<Camera>();
    if (!cam) return boxes;
    for (std::size_t i = 0; i < items.size(); ++i) {
        SDL_Rect& box = boxes[i];
        // A painter of its own may reach past the sprite or the line: it touches everything.
        if (const SpriteRenderer* s = items[i].sprite) {
            if (hasOwnPainter(s->material.shader))
                box = kEverywhere;
            else
                growBox(box, spriteToOutput(*s, *cam, ctx), LocalRect::centred(s->drawSize()));
            continue;
        }
        const LineRenderer& l = *items[i].line;
        if (hasOwnLinePainter(l.material.shader)) {
            box = kEverywhere;
            continue;
        }
        // Half the width with its soft edge, as long again as a mitred join may reach (4x).
        float reach = 4 * (std::max(l.startWidth, l.endWidth) * unitPixels(*cam, ctx) / 2 + 1.5f);
        for (Vec3 p : l.positions) {
            Vec2 at =
                ctx.map.toOutput(cam->worldToScreen(l.useWorldSpace ? p : l.sceneObject().transformPoint(p)));
            growBox(box, Affine{at, {1, 0}, {0, -1}}, {-reach, -reach, reach, reach});
        }
    }
    return boxes;
}

void drawWorld(Engine& engine, DrawContext& ctx, const SDL_Rect* only, const std::vector<SDL_Rect>* boxes) {
    Camera* cam = engine.findObjectOfType<Camera>();
    if (!cam) return;
    const std::vector<WorldItem>& items = ctx.scenery.world();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const WorldItem& item = items[i];
        if (only && boxes && i < boxes->size() && !SDL_HasIntersection(&(*boxes)[i], only)) continue;
        if (item.sprite)
            drawSprite(*item.sprite, *cam, ctx);
        else
            drawLine(*item.line, *cam, ctx);
    }
}

}  // namespace qm::sdl
