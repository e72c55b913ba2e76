// Geometry helpers of the SDL back end: quads, nine-slices, radial fills and soft-edged
// polylines, each one SDL_RenderGeometry call in output pixels.
#include <algorithm>
#include <cmath>

#include "platform/sdl/draw_context.hpp"
#include "platform/sdl/scaled_copies.hpp"

namespace qm::sdl {

namespace {

SDL_Vertex vertex(Vec2 p, SDL_Color c, float u, float v) {
    // Our texture coordinates run v up; SDL's run down.
    return SDL_Vertex{{p.x, p.y}, c, {u, 1 - v}};
}

void render(SDL_Renderer* r, SDL_Texture* t, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx) {
    if (v.empty() || idx.empty()) return;
    SDL_RenderGeometry(r, t, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void pushQuadIndices(std::vector<int>& idx, int a, int b, int c, int d) {
    idx.insert(idx.end(), {a, b, c, a, c, d});
}

// In the software renderer an upright, unmirrored rectangle of texels goes onto whole output
// pixels as a kept scaled copy (scaled_copies.hpp). False, drawing nothing, where that does
// not apply: other renderers, turned or mirrored mappings, sizes beyond the copies' reach.
bool copyExactly(SDL_Renderer* r, SDL_Texture* t, const Affine& a, LocalRect rect, UvRect uv, SDL_Color c) {
    ScaledCopies* copies = ScaledCopies::of(r);
    if (!copies || !t || a.ax.y != 0 || a.ay.x != 0 || !(a.ax.x > 0) || !(a.ay.y < 0)) return false;
    if (!(uv.u1 > uv.u0) || !(uv.v1 > uv.v0)) return false;
    Vec2 lo = a.map({rect.x0, rect.y1}), hi = a.map({rect.x1, rect.y0});
    constexpr float kFar = 1e6f;
    if (!(std::fabs(lo.x) < kFar && std::fabs(lo.y) < kFar && std::fabs(hi.x) < kFar &&
          std::fabs(hi.y) < kFar))
        return false;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return false;
    // Edges rounded one by one, so pieces that meet in local space meet on the same pixel.
    auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    int x0 = px(lo.x), y0 = px(lo.y), x1 = px(hi.x), y1 = px(hi.y);
    if (x1 <= x0 || y1 <= y0) return true;  // narrower than a pixel: nothing shows
    int sx0 = px(clamp01(uv.u0) * tw), sx1 = px(clamp01(uv.u1) * tw);
    int sy0 = px((1 - clamp01(uv.v1)) * th), sy1 = px((1 - clamp01(uv.v0)) * th);
    sx1 = std::max(sx1, std::min(sx0 + 1, tw)), sx0 = std::min(sx0, sx1 - 1);
    sy1 = std::max(sy1, std::min(sy0 + 1, th)), sy0 = std::min(sy0, sy1 - 1);
    return copies->copy(t, {sx0, sy0, sx1 - sx0, sy1 - sy0}, {x0, y0, x1 - x0, y1 - y0}, c);
}

Vec2 normalized(Vec2 v) {
    float len = std::hypot(v.x, v.y);
    return len > 0 ? v * (1 / len) : Vec2{0, 0};
}

}  // namespace

Affine Affine::of(Vec2 at, float deg, float sx, float sy, float unit) {
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    // Local y is up, output y is down: the second row of the turn flips sign.
    return Affine{at, {unit * c * sx, -unit * s * sx}, {-unit * s * sy, -unit * c * sy}};
}

SDL_Color toSdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255)); };
    return SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void drawQuad(SDL_Renderer* r, SDL_Texture* t, const Affine& a, LocalRect rect, UvRect uv, SDL_Color c) {
    if (copyExactly(r, t, a, rect, uv, c)) return;
    std::vector<SDL_Vertex> v{vertex(a.map({rect.x0, rect.y0}), c, uv.u0, uv.v0),
                              vertex(a.map({rect.x1, rect.y0}), c, uv.u1, uv.v0),
                              vertex(a.map({rect.x1, rect.y1}), c, uv.u1, uv.v1),
                              vertex(a.map({rect.x0, rect.y1}), c, uv.u0, uv.v1)};
    render(r, t, v, {0, 1, 2, 0, 2, 3});
}

bool copyUpright(SDL_Renderer* r, SDL_Texture* t, const Affine& a, LocalRect rect, SDL_Color c) {
    if (!t || a.ax.y != 0 || a.ay.x != 0 || a.ax.x <= 0 || a.ay.y >= 0) return false;
    if (copyExactly(r, t, a, rect, {}, c)) return true;
    // Corners meant to lie on whole pixels stay there: the copy cuts its corners down to them.
    Vec2 lo = a.map({rect.x0, rect.y1}), hi = a.map({rect.x1, rect.y0});
    SDL_FRect dst{std::round(lo.x), std::round(lo.y), std::round(hi.x) - std::round(lo.x),
                  std::round(hi.y) - std::round(lo.y)};
    // The copy takes the modulation set when it is queued.
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_RenderCopyF(r, t, nullptr, &dst);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    return true;
}

void drawNineSlice(SDL_Renderer* r, SDL_Texture* t, const Affine& a, LocalRect rect, Borders local,
                   Borders uv, SDL_Color c) {
    // Borders wider than the rectangle shrink together, as a squashed button's corners do.
    float fx = local.left + local.right > rect.width() ? rect.width() / (local.left + local.right) : 1;
    float fy = local.bottom + local.top > rect.height() ? rect.height() / (local.bottom + local.top) : 1;
    const float xs[4] = {rect.x0, rect.x0 + local.left * fx, rect.x1 - local.right * fx, rect.x1};
    const float ys[4] = {rect.y0, rect.y0 + local.bottom * fy, rect.y1 - local.top * fy, rect.y1};
    const float us[4] = {0, uv.left, 1 - uv.right, 1};
    const float vs[4] = {0, uv.bottom, 1 - uv.top, 1};
    std::vector<SDL_Vertex> v;
    v.reserve(16);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) v.push_back(vertex(a.map({xs[i], ys[j]}), c, us[i], vs[j]));
    std::vector<int> idx;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            if (copyExactly(r, t, a, {xs[i], ys[j], xs[i + 1], ys[j + 1]},
                            {us[i], vs[j], us[i + 1], vs[j + 1]}, c))
                continue;
            int k = j * 4 + i;
            pushQuadIndices(idx, k, k + 1, k + 5, k + 4);
        }
    render(r, t, v, idx);
}

void drawRadialFill(SDL_Renderer* r, SDL_Texture* t, const Affine& a, LocalRect rect, float amount,
                    SDL_Color c) {
    if (amount <= 0) return;
    if (amount >= 1) return drawQuad(r, t, a, rect, {}, c);
    // Work in the unit square centred on the rect, where its corners lie at 45 degrees.
    auto edgePoint = [](float deg) {
        Vec2 d{std::sin(deg * kDegToRad), std::cos(deg * kDegToRad)};
        return d * (0.5f / std::max(std::fabs(d.x), std::fabs(d.y)));
    };
    auto put = [&](Vec2 n) {
        Vec2 p{rect.x0 + (n.x + 0.5f) * rect.width(), rect.y0 + (n.y + 0.5f) * rect.height()};
        return vertex(a.map(p), c, n.x + 0.5f, n.y + 0.5f);
    };
    float end = amount * 360;
    std::vector<SDL_Vertex> v{put({0, 0}), put(edgePoint(0))};
    for (float corner = 45; corner < end; corner += 90) v.push_back(put(edgePoint(corner)));
    v.push_back(put(edgePoint(end)));
    std::vector<int> idx;
    for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    render(r, t, v, idx);
}

namespace {

constexpr float kFeather = 1.5f;  // output pixels over which a line's edge fades out

// The side direction at each point and how far to push along it per unit of half width.
void joinNormals(const std::vector<LinePoint>& p, std::vector<Vec2>& dir, std::vector<float>& reach) {
    std::size_t n = p.size();
    std::vector<Vec2> seg(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Vec2 d = normalized(p[i + 1].at - p[i].at);
        seg[i] = {-d.y, d.x};
    }
    dir.assign(n, {});
    reach.assign(n, 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0 || i == n - 1) {
            dir[i] = seg[i == 0 ? 0 : n - 2];
            continue;
        }
        Vec2 m = normalized(seg[i - 1] + seg[i]);
        float cosHalf = m.x * seg[i].x + m.y * seg[i].y;
        if (cosHalf < 1e-3f) {  // the line doubles back: no sensible mitre
            dir[i] = seg[i];
            continue;
        }
        dir[i] = m;
        reach[i] = 1 / std::max(cosHalf, 0.25f);  // mitres longer than 4x are cut
    }
}

}  // namespace

void drawPolyline(SDL_Renderer* r, const std::vector<LinePoint>& in) {
    std::vector<LinePoint> p;
    for (const LinePoint& q : in)
        if (p.empty() || std::hypot(q.at.x - p.back().at.x, q.at.y - p.back().at.y) > 0.01f) p.push_back(q);
    if (p.size() < 2) return;
    std::vector<Vec2> dir;
    std::vector<float> reach;
    joinNormals(p, dir, reach);
    // Four columns per point: soft outer edge, solid left, solid right, soft outer edge.
    std::vector<SDL_Vertex> v;
    for (std::size_t i = 0; i < p.size(); ++i) {
        SDL_Color solid = p[i].color;
        if (p[i].width < 1) solid.a = static_cast<Uint8>(solid.a * std::max(p[i].width, 0.0f));
        SDL_Color clear = solid;
        clear.a = 0;
        float core = std::max(p[i].width / 2 - kFeather / 2, 0.0f) * reach[i];
        float outer = (std::max(p[i].width / 2, kFeather / 2) + kFeather / 2) * reach[i];
        Vec2 d = dir[i];
        v.push_back(vertex(p[i].at + d * outer, clear, 0, 0));
        v.push_back(vertex(p[i].at + d * core, solid, 0, 0));
        v.push_back(vertex(p[i].at - d * core, solid, 0, 0));
        v.push_back(vertex(p[i].at - d * outer, clear, 0, 0));
    }
    std::vector<int> idx;
    for (int i = 0; i + 1 < static_cast<int>(p.size()); ++i)
        for (int col = 0; col < 3; ++col) {
            int a = i * 4 + col;
            pushQuadIndices(idx, a, a + 1, a + 5, a + 4);
        }
    render(r, nullptr, v, idx);
}

}  // namespace qm::sdl
