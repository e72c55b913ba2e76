// The "Liquid" painter. Each band is the strip between two level lines, cut out of the mask's
// rectangle as convex pieces and drawn with the mask texture, whose alpha clips it to the
// interior with soft edges. Bands are cut in columns so the liquid can be shaded like a
// rounded body; thin strips on top light the band boundaries and the surface. A layer whose
// "_M1".."_M4" names a mark (marks.hpp) carries it over the liquid.
#include "platform/sdl/liquid_shader.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/sdl/liquid_geometry.hpp"

namespace qm::sdl {

namespace {

constexpr float kEdge = 1.2f;        // output pixels over which the surface fades out
constexpr int kColumns = 24;         // shading pieces across the vessel
constexpr float kSmallestMark = 6;   // output pixels: smaller marks would read as specks
constexpr float kReadableMark = 16;  // output pixels: a thin layer's mark grows to this first
const Color kWhite{1, 1, 1, 1};

// A strip of the interior between two heights; alpha runs from `fromAlpha` at lo to `toAlpha`.
struct Strip {
    float lo, hi;
    Color colour;
    float fromAlpha = 1, toAlpha = 1;
    bool shaded = true;
};

using Polygon = std::vector<Vec2>;

// The part of a convex polygon where dot(n, p) <= c.
Polygon clip(const Polygon& in, Vec2 n, float c) {
    Polygon out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        Vec2 a = in[i], b = in[(i + 1) % in.size()];
        float da = n.x * a.x + n.y * a.y - c, db = n.x * b.x + n.y * b.y - c;
        if (da <= 0) out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

float gauss(float x, float at, float width) { return std::exp(-(x - at) * (x - at) / (width * width)); }

// Light across the vessel (u from its left edge to its right): a rounded body darkening to the
// walls, a soft gloss left of the middle and a faint one on the right.
Color shade(Color c, float u) {
    float body = 0.74f + 0.26f * std::sqrt(std::max(0.0f, 1 - (2 * u - 1) * (2 * u - 1)));
    float gloss = 0.24f * gauss(u, 0.3f, 0.09f) + 0.1f * gauss(u, 0.76f, 0.05f);
    return Color::lerp({c.r * body, c.g * body, c.b * body, c.a}, {1, 1, 1, c.a}, gloss);
}

// The surface's sway (PaintMotion): a height offset in output pixels across the vessel, u from
// its left edge (0) to its right (1), strongest at the surface and gone `depth` pixels under it.
struct Sway {
    float amplitude = 0;  // output pixels
    float phase = 0, at = 0.5f, dimple = 0;
    float surface = 0, depth = 1;
    bool on() const { return amplitude > 0; }
    float offset(float u) const {
        // Sloshing from wall to wall over a shorter ripple, and the dip where the stream lands.
        constexpr float kPi = 3.14159265f;
        float slosh = 0.7f * std::cos(kPi * u) * std::sin(2 * kPi * 1.7f * phase);
        float ripple = 0.3f * std::cos(2 * kPi * u) * std::sin(2 * kPi * 2.9f * phase + 1.3f);
        float d = (u - at) / 0.14f;
        return amplitude * (slosh + ripple - 0.8f * dimple * std::exp(-d * d));
    }
    float reach(float h) const { return std::clamp((h - (surface - depth)) / depth, 0.0f, 1.0f); }
};

class Batch {
public:
    Batch(const LiquidLevels& levels, Vec2 size, const Sway& sway = {})
        : levels_(levels), size_(size), sway_(sway) {}

    // `overlap` (local units) widens every piece so neighbours overlap: the software renderer's
    // triangles are not watertight, and pieces drawn without blending may overlap freely.
    void add(const Strip& s, const Affine& to, float overlap = 0) {
        if (s.hi <= s.lo) return;
        Vec2 up = levels_.upInLocal();
        float reach = overlap * std::hypot(up.x, up.y);  // the overlap as a height
        LocalRect r = LocalRect::centred(size_);
        Polygon rect{{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
        Polygon band = clip(clip(rect, up, s.hi + reach), up * -1, -(s.lo - reach));
        if (band.size() < 3) return;
        // A swaying surface bends the strips near it, each column's edges slanted to follow it.
        const bool sways = sway_.on() && (sway_.reach(s.hi) > 0 || sway_.reach(s.lo) > 0);
        if (sways)
            band = clip(clip(rect, up, s.hi + reach + sway_.amplitude * 1.2f), up * -1,
                        -(s.lo - reach - sway_.amplitude * 1.2f));
        int columns = s.shaded || sways ? kColumns : 1;
        for (int c = 0; c < columns; ++c) {
            float x0 = r.x0 + r.width() * c / columns - overlap,
                  x1 = r.x0 + r.width() * (c + 1) / columns + overlap;
            Polygon piece = columns == 1 ? band : clip(clip(band, {1, 0}, x1), {-1, 0}, -x0);
            Edges e;
            if (sways) {
                const float w0 = sway_.offset((x0 - r.x0) / r.width()),
                            w1 = sway_.offset((x1 - r.x0) / r.width());
                e = {x0,
                     x1,
                     w0 * sway_.reach(s.lo),
                     w1 * sway_.reach(s.lo),
                     w0 * sway_.reach(s.hi),
                     w1 * sway_.reach(s.hi),
                     true};
                const float kLo = (e.lo1 - e.lo0) / (x1 - x0), kHi = (e.hi1 - e.hi0) / (x1 - x0);
                piece = clip(piece, {up.x - kHi, up.y}, s.hi + reach + e.hi0 - kHi * x0);
                piece = clip(piece, {kLo - up.x, -up.y}, -(s.lo - reach + e.lo0 - kLo * x0));
            }
            if (piece.size() >= 3) emit(piece, s, to, e);
        }
    }
    void draw(SDL_Renderer* r, SDL_Texture* t) {
        if (!idx_.empty()) SDL_RenderGeometry(r, t, v_.data(), int(v_.size()), idx_.data(), int(idx_.size()));
    }

private:
    // A column's bent lower and upper edges: the heights added at its two sides.
    struct Edges {
        float x0 = 0, x1 = 1, lo0 = 0, lo1 = 0, hi0 = 0, hi1 = 0;
        bool bent = false;
    };
    void emit(const Polygon& piece, const Strip& s, const Affine& to, const Edges& e) {
        int first = static_cast<int>(v_.size());
        for (Vec2 p : piece) {
            float lo = s.lo, hi = s.hi;
            if (e.bent) {
                const float k = std::clamp((p.x - e.x0) / (e.x1 - e.x0), 0.0f, 1.0f);
                lo += lerpf(e.lo0, e.lo1, k), hi += lerpf(e.hi0, e.hi1, k);
            }
            float along = hi > lo ? std::clamp((levels_.height(p) - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
            float u = p.x / size_.x + 0.5f, v = p.y / size_.y + 0.5f;
            Color c = s.shaded ? shade(s.colour, u) : s.colour;
            c.a *= lerpf(s.fromAlpha, s.toAlpha, along);
            Vec2 at = to.map(p);
            v_.push_back(SDL_Vertex{{at.x, at.y}, toSdl(c), {u, 1 - v}});  // SDL's v runs down
        }
        for (int i = 1; i + 1 < static_cast<int>(piece.size()); ++i)
            idx_.insert(idx_.end(), {first, first + i, first + i + 1});
    }

    const LiquidLevels& levels_;
    Vec2 size_;
    Sway sway_;
    std::vector<SDL_Vertex> v_;
    std::vector<int> idx_;
};

// One layer's stretch of the liquid, between two heights, and the mark it carries (0: none).
struct Layer {
    float lo, hi;
    Color colour;
    int mark;
};

struct Look {
    std::vector<Strip> base;     // opaque bands, side by side
    std::vector<Strip> overlay;  // light laid over them
    std::vector<Layer> layers;
};

Color lighter(Color c, float t) { return Color::lerp(c, kWhite, t); }

// The bands from the bottom up to the surface, then the light on their boundaries and surface.
Look lookOf(const Material& m, const LiquidLevels& levels) {
    const char* names[4] = {"_C1", "_C2", "_C3", "_C4"};
    const char* marks[4] = {"_M1", "_M2", "_M3", "_M4"};
    float fill = clamp01(m.getFloat("_fillamount")), four = m.getFloat("_Size");
    float layer = (four > 0 ? four : 1) / 4;
    Look look;
    if (fill <= 0) return look;
    float surface = levels.levelFor(fill), below = levels.lowest() - 2;
    for (int i = 0; i < 4 && below < surface; ++i) {
        float top = i == 3 ? surface : std::min(levels.levelFor(layer * (i + 1)), surface);
        Color c = m.getColor(names[i]);
        if (top >= surface) top = surface - kEdge / 2;
        if (i > 0 && !(c == m.getColor(names[i - 1]))) {  // one colour in two layers reads as one band
            Color line = lighter(c, 0.55f);
            look.overlay.push_back({below - 1.6f, below, line, 0, 0.5f, false});
            look.overlay.push_back({below, below + 1.6f, line, 0.5f, 0, false});
        }
        look.base.push_back({below, top, c});
        look.layers.push_back({below, top, c, static_cast<int>(std::lround(m.getFloat(marks[i])))});
        if (top >= surface - kEdge) {
            look.base.push_back({surface + kEdge / 2, surface + kEdge / 2 + 1.5f, c, 0, 0});  // for filtering
            look.base.push_back({top, surface + kEdge / 2, c, 1, 0});
            look.overlay.push_back({surface - 4.5f, surface - kEdge / 2, lighter(c, 0.7f), 0, 0.65f, false});
            break;
        }
        below = top;
    }
    return look;
}

// Where a layer's mark goes and how large it is (output pixels): the largest that fits inside
// the layer, by the layer's depth and the liquid's width across the mark's top, middle and
// bottom, tried at heights through the layer (a rounded base wants it higher); of equal fits, the
// one nearest the layer's middle.
bool placeMark(const LiquidLevels& levels, const Layer& layer, Vec2& at, float& size) {
    const float depth = layer.hi - layer.lo;
    size = 0;
    constexpr int kTries = 7;
    for (int k = 0; k < kTries; ++k) {
        const float h = lerpf(layer.lo, layer.hi, (k + 0.5f) / kTries);
        // Most of a deep layer's depth; nearly all of a thin one's, up to a readable size.
        float s = std::max(0.62f * depth, std::min(0.9f * depth, kReadableMark));
        s = std::min(s, 1.9f * std::min(h - layer.lo, layer.hi - h));
        Vec2 middle{};
        const float across = levels.chordAt(h, &middle);
        s = std::min(s, 0.62f * std::min({across, levels.chordAt(h - s / 2), levels.chordAt(h + s / 2)}));
        const bool nearer = std::fabs(h - (layer.lo + layer.hi) / 2) <
                            std::fabs(levels.height(at) - (layer.lo + layer.hi) / 2);
        if (s > size + 0.5f || (s > size - 0.5f && nearer)) size = s, at = middle;
    }
    size = std::floor(size);
    return size >= kSmallestMark;
}

// Each layer's mark, upright on screen inside the liquid that layer holds: it follows the layer
// as the vessel turns and as the layer fills or drains, and stays clear of the surface, where a
// falling stream lands.
void paintMarks(SDL_Renderer* r, const Look& look, const LiquidLevels& levels, const SpritePaint& paint) {
    for (const Layer& layer : look.layers) {
        Vec2 centre{};
        float size = 0;
        if (layer.mark <= 0 || layer.hi <= layer.lo || !placeMark(levels, layer, centre, size)) continue;
        Sprite mark = Sprite::mark(layer.mark);
        Tex t = paint.textureSized(mark, size);
        if (!t.texture) continue;
        Color c = markInk(layer.colour);
        // A layer too thin to hold a readable mark (just starting to fill, or spread along a
        // steeply tilted vessel) shows it softly.
        c.a *= std::min(1.0f, (size - kSmallestMark + 1) / 5);
        const Vec2 at = paint.affine().map(centre);
        const Affine upright{{std::round(at.x), std::round(at.y)}, {1, 0}, {0, -1}};
        const LocalRect box = LocalRect::centred({size, size});
        if (!copyUpright(r, t.texture, upright, box, toSdl(c)))
            drawQuad(r, t.texture, upright, box, {}, toSdl(c));
    }
}

bool isSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// NOTE: SDL's software renderer samples textured triangles without filtering, so there the
// liquid is cut at the mask's own resolution into a texture, then scaled and turned smoothly.
void paintThroughTexture(SDL_Renderer* r, const Look& look, const LiquidLevels& levels,
                         const SpritePaint& paint, Tex mask, const Sway& sway) {
    Vec2 size = paint.size();
    const Affine& a = paint.affine();
    float k =
        std::min(std::max(mask.w / std::max(size.x, 1e-4f), std::max(a.scaleX(), a.scaleY())), 4096 / size.y);
    int tw = static_cast<int>(std::ceil(size.x * k)) + 4, th = static_cast<int>(std::ceil(size.y * k)) + 4;
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (!target) return;
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, target);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    Affine upright{{tw / 2.0f, th / 2.0f}, {k, 0}, {0, -k}};
    Batch base(levels, size, sway), light(levels, size, sway);
    for (const Strip& s : look.base) base.add(s, upright, 0.75f / k);
    for (const Strip& s : look.overlay) light.add(s, upright);
    SDL_SetTextureBlendMode(mask.texture, SDL_BLENDMODE_NONE);  // the bands keep their exact alpha
    base.draw(r, mask.texture);
    SDL_RenderFlush(r);
    SDL_SetTextureBlendMode(mask.texture, SDL_BLENDMODE_BLEND);
    light.draw(r, mask.texture);
    SDL_RenderFlush(r);
    SDL_SetRenderTarget(r, previous);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    float w = tw * a.scaleX() / k, h = th * a.scaleY() / k;
    SDL_FRect dst{a.origin.x - w / 2, a.origin.y - h / 2, w, h};
    float turn = std::atan2(-a.ax.y, a.ax.x) / kDegToRad;
    SDL_RenderCopyExF(r, target, nullptr, &dst, -turn, nullptr, SDL_FLIP_NONE);
    SDL_DestroyTexture(target);
}

}  // namespace

// The motion's sway at this size: a few pixels on a phone's bottle, level again when still.
Sway swayOf(const SpriteRenderer& s, const LiquidLevels& levels, const SpritePaint& paint) {
    Sway w;
    const PaintMotion& m = s.motion;
    const float fill = clamp01(s.material.getFloat("_fillamount"));
    if (m.still() || fill <= 0) return w;
    const float across = paint.size().x * paint.affine().scaleX();
    w.amplitude = std::clamp(across * 0.09f * std::clamp(m.amount, 0.0f, 1.0f), 0.0f, 12.0f);
    w.dimple = std::clamp(m.extra, 0.0f, 1.0f) * std::clamp(m.amount, 0.0f, 1.0f);
    w.phase = m.phase;
    w.at = std::clamp(m.at, 0.0f, 1.0f);
    w.surface = levels.levelFor(fill);
    w.depth = std::max(across * 0.35f, 4.0f);
    if (w.amplitude < 0.05f) w.amplitude = 0;
    return w;
}

void paintLiquid(SDL_Renderer* r, const SpriteRenderer& s, const SpritePaint& paint) {
    const std::filesystem::path sprites = s.sceneObject().engine().assets() / "sprites";
    LiquidLevels levels(maskShape(s.sprite, sprites), paint.size(), paint.affine());
    Look look = lookOf(s.material, levels);
    if (look.base.empty()) return;
    Tex mask = paint.texture(s.sprite);
    if (!mask.texture) return;
    const Sway sway = swayOf(s, levels, paint);
    if (isSoftware(r)) {
        paintThroughTexture(r, look, levels, paint, mask, sway);
    } else {
        Batch all(levels, paint.size(), sway);
        for (const Strip& strip : look.base) all.add(strip, paint.affine());
        for (const Strip& strip : look.overlay) all.add(strip, paint.affine());
        all.draw(r, mask.texture);
    }
    paintMarks(r, look, levels, paint);
}

}  // namespace qm::sdl
