// Smooth turned sprites for the software renderer: the content is painted upright into a
// target texture, which SDL then turns with filtering (its triangles it samples unfiltered).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>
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

namespace {
// The box round a rectangle's four corners under a.
void extent(const Affine& a, LocalRect r, Vec2& lo, Vec2& hi) {
    lo = {1e30f, 1e30f}, hi = {-1e30f, -1e30f};
    for (Vec2 p : {Vec2{r.x0, r.y0}, Vec2{r.x1, r.y0}, Vec2{r.x0, r.y1}, Vec2{r.x1, r.y1}}) {
        Vec2 q = a.map(p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
}
}  // namespace

void growBox(SDL_Rect& box, const Affine& a, LocalRect bounds) {
    constexpr int kEdge = 3;  // filtering and the turned copies' padding reach this far
    Vec2 lo, hi;
    extent(a, bounds, lo, hi);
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
    // The picture's corners turned about the centre, as turn() turns them.
    Vec2 lo, hi;
    extent(Affine{centre, {c, -s}, {s, c}}, {-w / 2.0f, -h / 2.0f, w / 2.0f, h / 2.0f}, lo, hi);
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
    // The picture premultiplied once (8 bits a channel, packed as it came), with a clear border
    // a texel wide so that sampling needs no bounds checks; then 16.16 fixed point across the
    // output, one step per pixel, and two channels at a time.
    const int pw = w + 2, ph = h + 2;
    // A picture that only turns (a spinning glow) is the same upright every frame: the last few
    // are kept, premultiplied.
    struct Kept {
        std::vector<Uint32> upright, pre;
    };
    static std::vector<Kept> kept;
    auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.upright == src; });
    if (found == kept.end()) {
        if (kept.size() >= 4) kept.erase(kept.begin());
        Kept k{src, std::vector<Uint32>(static_cast<std::size_t>(pw) * ph, 0)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Uint32 p = src[static_cast<std::size_t>(y) * w + x], al = p >> 24;
                if (al == 0) continue;
                auto times = [al](Uint32 v) { return (v * al + 127) / 255; };
                k.pre[static_cast<std::size_t>(y + 1) * pw + x + 1] =
                    (al << 24) | (times((p >> 16) & 0xFF) << 16) | (times((p >> 8) & 0xFF) << 8) |
                    times(p & 0xFF);
            }
        kept.push_back(std::move(k));
        // At most a few million pixels kept (the newest always).
        constexpr std::size_t kKeptPixels = 4'000'000;
        auto size = [&] {
            std::size_t n = 0;
            for (const Kept& e : kept) n += e.upright.size() + e.pre.size();
            return n;
        };
        while (kept.size() > 1 && size() > kKeptPixels) kept.erase(kept.begin());
        found = kept.end() - 1;
    }
    const std::vector<Uint32>& pre = found->pre;
    constexpr int kOne = 1 << 16;
    static const std::array<Uint32, 256> kUnpremultiply = [] {
        std::array<Uint32, 256> t{};
        for (Uint32 a = 1; a < 256; ++a) t[a] = (255u << 16) / a;
        return t;
    }();
    // a and b mixed by f/256, both channel pairs at once (premultiplied values never overflow).
    auto mix = [](Uint32 a, Uint32 b, Uint32 f) {
        Uint32 rb = (((a & 0xFF00FFu) * (256 - f) + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
        Uint32 ag = (((a >> 8) & 0xFF00FFu) * (256 - f) + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
        return rb | ag;
    };
    const auto fixed = [](float v) { return static_cast<std::int64_t>(std::llround(v * kOne)); };
    const std::int64_t uMax = std::int64_t{pw - 1} * kOne, vMax = std::int64_t{ph - 1} * kOne;
    for (int y = 0; y < out.h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(raw) + static_cast<std::ptrdiff_t>(y) * pitch);
        // The row's first pixel centre, back in the upright picture (texel centres at .5, plus
        // the border).
        float dx0 = out.x + 0.5f - centre.x, dy = out.y + y + 0.5f - centre.y;
        std::int64_t u = fixed(dx0 * c - dy * s + w / 2.0f + 0.5f),
                     v = fixed(dx0 * s + dy * c + h / 2.0f + 0.5f);
        const std::int64_t du = fixed(c), dv = fixed(s);
        // Only the stretch of the row where the picture lies: before and after it, clear.
        double first = 0, last = out.w;
        for (auto [p0, dp, hi] : {std::tuple{u, du, uMax}, std::tuple{v, dv, vMax}}) {
            if (dp == 0) {
                if (p0 < 0 || p0 >= hi) first = last;
                continue;
            }
            double a = -static_cast<double>(p0) / dp, b = static_cast<double>(hi - p0) / dp;
            if (a > b) std::swap(a, b);
            first = std::max(first, std::floor(a)), last = std::min(last, std::ceil(b) + 1);
        }
        const int x0 = static_cast<int>(std::clamp(first, 0.0, static_cast<double>(out.w)));
        const int x1 =
            static_cast<int>(std::clamp(last, static_cast<double>(x0), static_cast<double>(out.w)));
        std::fill(row, row + out.w, 0u);
        u += du * x0, v += dv * x0;
        for (int x = x0; x < x1; ++x, u += du, v += dv) {
            if (u < 0 || v < 0 || u >= uMax || v >= vMax) continue;
            const Uint32* t0 =
                &pre[static_cast<std::size_t>(v >> 16) * pw + static_cast<std::size_t>(u >> 16)];
            const Uint32* t1 = t0 + pw;
            if ((t0[0] | t0[1] | t1[0] | t1[1]) == 0) continue;
            const auto fx = static_cast<Uint32>((u >> 8) & 0xFF), fy = static_cast<Uint32>((v >> 8) & 0xFF);
            const Uint32 p = mix(mix(t0[0], t0[1], fx), mix(t1[0], t1[1], fx), fy);
            const Uint32 al = p >> 24;
            if (al == 0) continue;
            const Uint32 inv = kUnpremultiply[al];
            auto un = [inv](Uint32 ch) { return std::min<Uint32>(255, (ch * inv + (1u << 15)) >> 16); };
            Uint32 r = un((p >> 16) & 0xFF), g = un((p >> 8) & 0xFF), b = un(p & 0xFF);
            if (swapRB) std::swap(r, b);
            row[x] = (al << 24) | (r << 16) | (g << 8) | b;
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
    Vec2 lo, hi;
    extent(upright, bounds, lo, hi);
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
