// Smooth turned sprites for the software renderer: the content is painted upright into a
// target texture, which SDL then turns with filtering (its triangles it samples unfiltered).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/sdl/draw_context.hpp"
#include "platform/sdl/scaled_copies.hpp"

namespace qm::sdl {

namespace {

constexpr int kPad = 2;  // clear pixels round the content, so the turned edges fade out

// Turns v on the screen by rad, counter-clockwise as seen (y runs down).
Vec2 turn(Vec2 v, float rad) {
    float c = std::cos(rad), s = std::sin(rad);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

bool isTurned(float rad) {
    float s = std::fabs(std::sin(rad)), c = std::fabs(std::cos(rad));
    return s > 1e-3f && c > 1e-3f;  // quarter turns stay exact without help
}

}  // namespace

void growBox(SDL_Rect& box, const Affine& a, LocalRect bounds) {
    constexpr int kEdge = 3;  // filtering and the turned copies' padding reach this far
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 p : {Vec2{bounds.x0, bounds.y0}, Vec2{bounds.x1, bounds.y0}, Vec2{bounds.x0, bounds.y1},
                   Vec2{bounds.x1, bounds.y1}}) {
        Vec2 q = a.map(p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    SDL_Rect r = kEverywhere;
    if (lo.x <= hi.x && lo.y <= hi.y && lo.x > -1e5f && lo.y > -1e5f && hi.x < 1e5f && hi.y < 1e5f) {
        r = {static_cast<int>(std::floor(lo.x)) - kEdge, static_cast<int>(std::floor(lo.y)) - kEdge, 0, 0};
        r.w = static_cast<int>(std::ceil(hi.x)) + kEdge - r.x;
        r.h = static_cast<int>(std::ceil(hi.y)) + kEdge - r.y;
    }
    if (box.w <= 0 || box.h <= 0)
        box = r;
    else
        SDL_UnionRect(&box, &r, &box);
}

namespace {

// Draws the upright picture (w x h, straight alpha) turned by rad about `centre`, filtered. Each
// output pixel is sampled at its own centre, so a part drawn again under a clip matches the
// whole. Colours are interpolated weighted by their alpha: no dark fringes at the edges.
void turnOnto(DrawContext& ctx, const std::vector<Uint32>& src, int w, int h, Vec2 centre, float rad) {
    const float c = std::cos(rad), s = std::sin(rad);
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 corner : {Vec2{-w / 2.0f, -h / 2.0f}, Vec2{w / 2.0f, -h / 2.0f}, Vec2{-w / 2.0f, h / 2.0f},
                        Vec2{w / 2.0f, h / 2.0f}}) {
        Vec2 q = centre + turn(corner, rad);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    SDL_Rect box{static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)), 0, 0};
    box.w = static_cast<int>(std::ceil(hi.x)) - box.x;
    box.h = static_cast<int>(std::ceil(hi.y)) - box.y;
    SDL_Rect clip = ctx.viewport;
    if (SDL_RenderIsClipEnabled(ctx.renderer)) SDL_RenderGetClipRect(ctx.renderer, &clip);
    SDL_Rect out;
    if (!SDL_IntersectRect(&box, &clip, &out)) return;
    ScaledCopies* copies = ScaledCopies::of(ctx.renderer);
    const Uint32 format = copies ? copies->format() : Uint32{SDL_PIXELFORMAT_ARGB8888};
    const bool swapRB = format == SDL_PIXELFORMAT_ABGR8888;
    SDL_Texture* turned = SDL_CreateTexture(ctx.renderer, format, SDL_TEXTUREACCESS_STREAMING, out.w, out.h);
    if (!turned) return;
    void* raw = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(turned, nullptr, &raw, &pitch) != 0) {
        SDL_DestroyTexture(turned);
        return;
    }
    // The picture premultiplied once, with a clear border a texel wide so that sampling needs
    // no bounds checks; then 8.8 fixed point across the output, one step per pixel.
    const int pw = w + 2, ph = h + 2;
    std::vector<std::array<std::uint16_t, 4>> pre(static_cast<std::size_t>(pw) * ph, {0, 0, 0, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint32 p = src[static_cast<std::size_t>(y) * w + x];
            std::uint16_t al = static_cast<std::uint16_t>(p >> 24);
            auto times = [al](Uint32 v) { return static_cast<std::uint16_t>((v * al + 127) / 255); };
            pre[static_cast<std::size_t>(y + 1) * pw + x + 1] = {al, times((p >> 16) & 0xFF),
                                                                 times((p >> 8) & 0xFF), times(p & 0xFF)};
        }
    constexpr int kOne = 1 << 16;
    static const std::array<int, 256> kUnpremultiply = [] {
        std::array<int, 256> t{};
        for (int a = 1; a < 256; ++a) t[static_cast<std::size_t>(a)] = (255 << 16) / a;
        return t;
    }();
    const auto fixed = [](float v) { return static_cast<std::int64_t>(std::llround(v * kOne)); };
    for (int y = 0; y < out.h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(raw) + static_cast<std::ptrdiff_t>(y) * pitch);
        // The row's first pixel centre, back in the upright picture (texel centres at .5, plus
        // the border).
        float dx0 = out.x + 0.5f - centre.x, dy = out.y + y + 0.5f - centre.y;
        std::int64_t u = fixed(dx0 * c - dy * s + w / 2.0f + 0.5f),
                     v = fixed(dx0 * s + dy * c + h / 2.0f + 0.5f);
        const std::int64_t du = fixed(c), dv = fixed(s);
        for (int x = 0; x < out.w; ++x, u += du, v += dv) {
            if (u < 0 || v < 0 || u >= std::int64_t{pw - 1} * kOne || v >= std::int64_t{ph - 1} * kOne) {
                row[x] = 0;
                continue;
            }
            const int x0 = static_cast<int>(u >> 16), y0 = static_cast<int>(v >> 16);
            const int fx = static_cast<int>((u >> 8) & 0xFF), fy = static_cast<int>((v >> 8) & 0xFF);
            const auto* t0 = &pre[static_cast<std::size_t>(y0) * pw + x0];
            const auto* t1 = t0 + pw;
            const int w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy,
                      w11 = fx * fy;
            int ch[4];
            for (int k = 0; k < 4; ++k)
                ch[k] = (t0[0][k] * w00 + t0[1][k] * w10 + t1[0][k] * w01 + t1[1][k] * w11 + (1 << 15)) >> 16;
            if (ch[0] == 0) {
                row[x] = 0;
                continue;
            }
            const int inv = kUnpremultiply[ch[0]];
            auto un = [&](int v) { return static_cast<Uint32>(std::min(255, (v * inv + (1 << 15)) >> 16)); };
            Uint32 r = un(ch[1]), g = un(ch[2]), b = un(ch[3]);
            if (swapRB) std::swap(r, b);
            row[x] = (static_cast<Uint32>(ch[0]) << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockTexture(turned);
    SDL_SetTextureBlendMode(turned, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(ctx.renderer, turned, nullptr, &out);
    SDL_RenderFlush(ctx.renderer);
    SDL_DestroyTexture(turned);
}

}  // namespace

void drawTurned(DrawContext& ctx, const Affine& a, LocalRect bounds, SDL_Texture* t,
                const std::function<void(const Affine&)>& paint) {
    if (ctx.box) growBox(*ctx.box, a, bounds);
    if (ctx.measure) return;
    float rad = std::atan2(-a.ax.y, a.ax.x);
    if (!ctx.software || !t || !isTurned(rad)) return paint(a);
    // The same mapping without the turn, about the origin; the content's upright extent.
    Affine upright{{0, 0}, turn(a.ax, -rad), turn(a.ay, -rad)};
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 p : {Vec2{bounds.x0, bounds.y0}, Vec2{bounds.x1, bounds.y0}, Vec2{bounds.x0, bounds.y1},
                   Vec2{bounds.x1, bounds.y1}}) {
        Vec2 q = upright.map(p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    lo = {std::floor(lo.x), std::floor(lo.y)};  // whole pixels: the pieces then meet on the same columns
    int w = static_cast<int>(std::ceil(hi.x - lo.x)) + 2 * kPad;
    int h = static_cast<int>(std::ceil(hi.y - lo.y)) + 2 * kPad;
    if (w > 4096 || h > 4096) return paint(a);
    SDL_Texture* target =
        SDL_CreateTexture(ctx.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return paint(a);
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    bool read = false;
    {
        TargetSwitch into(ctx.renderer, target);
        SDL_RenderSetClipRect(ctx.renderer, nullptr);
        SDL_SetRenderDrawColor(ctx.renderer, 0, 0, 0, 0);
        SDL_RenderClear(ctx.renderer);
        // The pieces never overlap, so copying them keeps their straight alpha exact.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        upright.origin = {kPad - lo.x, kPad - lo.y};
        paint(upright);
        SDL_RenderFlush(ctx.renderer);  // the copies run with the blend mode they were queued with
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        read =
            SDL_RenderReadPixels(ctx.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
    }
    SDL_DestroyTexture(target);
    Vec2 centre = a.origin + turn(Vec2{lo.x - kPad + w / 2.0f, lo.y - kPad + h / 2.0f}, rad);
    if (read) turnOnto(ctx, pixels, w, h, centre, rad);
}

}  // namespace qm::sdl
