// The "Stream" painter: the water line drawn as liquid falling from the pouring lip (point 0)
// straight down into the first vessel whose mouth lies below it, ending on that vessel's
// surface, or on its bottom while it is still empty. It never runs on down the screen. It
// narrows as it falls, and while its PaintMotion runs, drops splash up where it lands and a
// ring spreads on the surface, in its own colour.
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
struct Landing {
    float y = 0;                // output y
    float left = 0, right = 0;  // the catching vessel's interior there, output x
};

bool landing(const LineRenderer& line, const LinePaint& paint, Vec3 lipWorld, Vec2 lip, Landing& land,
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
        land.y = std::clamp(surface, top, bottom);
        // The interior's width at the surface (a little above the bottom while empty).
        Vec2 middle{};
        const float h = fill > 0 ? levels.levelFor(fill) : levels.lowest() + 3;
        const float across = levels.chordAt(h, &middle);
        const float mid = a.map(middle).x;
        land.left = across > 0 ? mid - across / 2 : lip.x;
        land.right = across > 0 ? mid + across / 2 : lip.x;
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

// A soft round drop: a fan of triangles whose rim fades over a pixel.
void drawDrop(SDL_Renderer* r, Vec2 at, float radius, Color c) {
    if (radius <= 0.2f || c.a <= 0) return;
    constexpr int kSides = 12;
    const float soft = std::min(1.2f, radius);
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    const SDL_Color solid = toSdl(c), clear = toSdl(faded(c, 0));
    v.push_back({{at.x, at.y}, solid, {0, 0}});
    for (int i = 0; i < kSides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSides;
        const Vec2 d{std::cos(a), std::sin(a)};
        v.push_back({{at.x + d.x * (radius - soft), at.y + d.y * (radius - soft)}, solid, {0, 0}});
        v.push_back({{at.x + d.x * radius, at.y + d.y * radius}, clear, {0, 0}});
    }
    for (int i = 0; i < kSides; ++i) {
        const int in0 = 1 + 2 * i, out0 = in0 + 1, in1 = 1 + 2 * ((i + 1) % kSides), out1 = in1 + 1;
        idx.insert(idx.end(), {0, in0, in1, in0, out0, out1, in0, out1, in1});
    }
    SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

// A fixed scatter in 0..1, so each drop keeps its own path.
float scatter(int i, int salt) {
    unsigned h = static_cast<unsigned>(i + 1) * 2654435761u ^ static_cast<unsigned>(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Where the stream meets the surface: drops thrown up and out in short arcs, each in its own
// cycle, and a flat ring spreading from the landing, all inside the vessel's walls (`left` to
// `right`); `phase` seconds into the pour.
void splash(SDL_Renderer* r, Vec2 at, float left, float right, float stream, Color colour, float phase) {
    constexpr int kDrops = 9;
    constexpr float kCycle = 0.28f;
    const float room = std::max(right - left, stream * 2);
    const Color foam = Color::lerp(colour, kWhite, 0.55f);
    const float grow = std::min(1.0f, 0.35f + phase / 0.06f);  // the splash builds up as the stream lands
    // The rings first, so the drops fall over them.
    for (int k = 0; k < 2; ++k) {
        const float u = std::fmod(phase / 0.3f + 0.5f * static_cast<float>(k), 1.0f);
        const float a = 0.95f * (1 - u) * grow;
        const float l = std::max(left + 2, at.x - room * (0.12f + 0.38f * u)),
                    rr = std::min(right - 2, at.x + room * (0.12f + 0.38f * u));
        const float t = std::max(2.0f, room * 0.05f);
        std::vector<LinePoint> ring{{{l, at.y - 1}, t * 0.6f, toSdl(faded(foam, 0))},
                                    {{lerpf(l, at.x, 0.5f), at.y - 1.2f}, t, toSdl(faded(foam, a))},
                                    {{lerpf(at.x, rr, 0.5f), at.y - 1.2f}, t, toSdl(faded(foam, a))},
                                    {{rr, at.y - 1}, t * 0.6f, toSdl(faded(foam, 0))}};
        drawPolyline(r, ring);
    }
    for (int i = 0; i < kDrops; ++i) {
        const float offset = scatter(i, 1) * 0.05f, since = phase - offset;
        if (since < 0) continue;  // this drop's first cycle has not begun
        const float u = std::fmod(since, kCycle) / kCycle;
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const float radius = room * (0.035f + 0.025f * scatter(i, 4)) * (1 - 0.45f * u) * grow;
        const float out = room * (0.1f + 0.3f * scatter(i, 2)) * u,
                    up = room * (0.12f + 0.2f * scatter(i, 3));
        float x = at.x + side * (stream * 0.3f + out);
        x = std::clamp(x, left + radius + 1, right - radius - 1);
        const Vec2 p{x, at.y - 4 * up * u * (1 - u)};
        drawDrop(r, p, radius, faded(i % 3 == 0 ? foam : colour, 1 - u * u));
    }
}

}  // namespace

void paintStream(SDL_Renderer* r, const LineRenderer& l, const LinePaint& paint) {
    if (l.positions.size() < 2) return;
    Vec3 lipWorld = l.useWorldSpace ? l.positions[0] : l.sceneObject().transformPoint(l.positions[0]);
    Vec2 lip = paint.toOutput(lipWorld);
    float unit = paint.unitPixels(), width = std::max(l.startWidth * unit, 1.0f);
    const SpriteRenderer* pourer = nullptr;
    Landing land;
    bool lands = landing(l, paint, lipWorld, lip, land, pourer);
    float endY = land.y;
    if (!lands) endY = lip.y + kLoneFall * unit;
    endY += lands ? 1 : 0;  // just into the liquid
    if (endY <= lip.y + 1) return;
    if (pourer) neckRun(r, *pourer, l, paint, lip, width);
    // Falling liquid speeds up and thins: full width at the lip, under half at the surface.
    const int steps = 12;
    std::vector<LinePoint> body, shine;
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / steps, w = width * (1 - 0.55f * std::sqrt(t));
        Color c = l.startColor;
        if (!lands) c.a *= 1 - t;
        Vec2 at{lip.x, lerpf(lip.y, endY, t)};
        body.push_back({at, w, toSdl(c)});
        shine.push_back(
            {{at.x - w * 0.2f, at.y}, w * 0.22f, toSdl(faded(Color::lerp(c, kWhite, 0.6f), 0.55f))});
    }
    drawPolyline(r, body);
    drawPolyline(r, shine);
    // The lip's end rounded off, where the liquid leaves the glass.
    drawDrop(r, lip, width / 2, l.startColor);
    if (!lands) return;
    if (!l.motion.still()) {
        splash(r, {lip.x, endY}, land.left, land.right, width, l.startColor, l.motion.phase);
        return;
    }
    // Held still: where it meets the surface, a flat light ripple.
    Color foam = Color::lerp(l.startColor, kWhite, 0.5f);
    std::vector<LinePoint> ripple{{{lip.x - width * 1.1f, endY - 1}, width * 0.3f, toSdl(faded(foam, 0))},
                                  {{lip.x, endY - 1}, width * 0.45f, toSdl(faded(foam, 0.8f))},
                                  {{lip.x + width * 1.1f, endY - 1}, width * 0.3f, toSdl(faded(foam, 0))}};
    drawPolyline(r, ripple);
}

}  // namespace qm::sdl
