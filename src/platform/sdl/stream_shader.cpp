// The "Stream" painter: the water line drawn as liquid falling from the pouring lip (point 0)
// straight down into the first vessel whose mouth lies below it, ending on that vessel's
// surface, or on its bottom while it is still empty. It never runs on down the screen.
#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/sdl/liquid_geometry.hpp"
#include "platform/sdl/liquid_shader.hpp"

namespace qm::sdl {

namespace {

constexpr float kOwnLip = 0.05f;    // world units: a lip this near point 0 is the pourer's own
constexpr float kLoneFall = 0.45f;  // world units drawn, fading, when no vessel is below
const Color kWhite{1, 1, 1, 1};

Color faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

bool isPourer(const SpriteRenderer& liquid, Vec3 lip) {
    const SceneObject* vessel = liquid.sceneObject().parent();
    if (!vessel) return false;
    for (const auto& child : vessel->children())
        if ((child->name == "LeftLip" || child->name == "RightLip") &&
            Vec3::distance(child->position(), lip) < kOwnLip)
            return true;
    return false;
}

// Output y where a fall at output x, starting at lipY, meets the first vessel below it; and, in
// the same walk over the liquids, the pourer's own.
bool landing(const LineRenderer& line, const LinePaint& paint, Vec3 lipWorld, Vec2 lip, float& endY,
             const SpriteRenderer*& pourer) {
    Engine& engine = line.sceneObject().engine();
    const std::filesystem::path sprites = engine.assets() / "sprites";
    bool found = false;
    float nearestMouth = 1e30f;
    for (SpriteRenderer* s : engine.findObjectsOfType<SpriteRenderer>()) {
        if (s->material.shader != "Liquid") continue;
        if (isPourer(*s, lipWorld)) {
            pourer = s;
            continue;
        }
        Affine a = paint.spriteAffine(*s);
        LiquidLevels levels(maskShape(s->sprite, sprites), s->drawSize(), a);
        float top = 0, bottom = 0;
        // A vessel whose mouth is not below the lip cannot catch the fall.
        if (!levels.column(lip.x, top, bottom) || top < lip.y + 2 || top >= nearestMouth) continue;
        float fill = clamp01(s->material.getFloat("_fillamount"));
        float surface = fill > 0 ? a.origin.y - levels.levelFor(fill) : bottom;
        nearestMouth = top;
        endY = std::clamp(surface, top, bottom);
        found = true;
    }
    return found;
}

// While the pourer's surface lies below its mouth (the last of an emptying pour, a long neck), a
// thin run of liquid along the inside of the neck joins the surface to the falling stream.
void neckRun(SDL_Renderer* r, const SpriteRenderer& pourer, const LineRenderer& line, const LinePaint& paint,
             Vec2 lip, float width) {
    const float fill = clamp01(pourer.material.getFloat("_fillamount"));
    if (fill <= 0) return;
    const std::filesystem::path sprites = line.sceneObject().engine().assets() / "sprites";
    LiquidLevels levels(maskShape(pourer.sprite, sprites), pourer.drawSize(), paint.spriteAffine(pourer));
    const float thick = std::max(width * 0.4f, 1.5f);
    std::vector<Vec2> edge = levels.dryEdgeFromTop(levels.levelFor(fill), std::max(thick * 1.5f, 3.0f));
    if (edge.size() < 2) return;  // the liquid reaches the mouth itself
    std::vector<LinePoint> run{{lip, thick, toSdl(line.startColor)}};
    for (Vec2 p : edge) run.push_back({{p.x, p.y - thick / 2}, thick, toSdl(line.startColor)});
    drawPolyline(r, run);
}

}  // namespace

void paintStream(SDL_Renderer* r, const LineRenderer& l, const LinePaint& paint) {
    if (l.positions.size() < 2) return;
    Vec3 lipWorld = l.useWorldSpace ? l.positions[0] : l.sceneObject().transformPoint(l.positions[0]);
    Vec2 lip = paint.toOutput(lipWorld);
    float unit = paint.unitPixels(), width = std::max(l.startWidth * unit, 1.0f), endY = 0;
    const SpriteRenderer* pourer = nullptr;
    bool lands = landing(l, paint, lipWorld, lip, endY, pourer);
    if (!lands) endY = lip.y + kLoneFall * unit;
    endY += lands ? 1 : 0;  // just into the liquid
    if (endY <= lip.y + 1) return;
    if (pourer) neckRun(r, *pourer, l, paint, lip, width);
    // Falling liquid speeds up and thins: full width at the lip, about two thirds at the end.
    const int steps = 10;
    std::vector<LinePoint> body, shine;
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / steps, w = width * (1 - 0.32f * std::sqrt(t));
        Color c = l.startColor;
        if (!lands) c.a *= 1 - t;
        Vec2 at{lip.x, lerpf(lip.y, endY, t)};
        body.push_back({at, w, toSdl(c)});
        shine.push_back(
            {{at.x - w * 0.2f, at.y}, w * 0.22f, toSdl(faded(Color::lerp(c, kWhite, 0.6f), 0.55f))});
    }
    drawPolyline(r, body);
    drawPolyline(r, shine);
    if (!lands) return;
    // Where it meets the surface, a flat light ripple.
    Color foam = Color::lerp(l.startColor, kWhite, 0.5f);
    std::vector<LinePoint> ripple{{{lip.x - width * 1.1f, endY - 1}, width * 0.3f, toSdl(faded(foam, 0))},
                                  {{lip.x, endY - 1}, width * 0.45f, toSdl(faded(foam, 0.8f))},
                                  {{lip.x + width * 1.1f, endY - 1}, width * 0.3f, toSdl(faded(foam, 0))}};
    drawPolyline(r, ripple);
}

}  // namespace qm::sdl
