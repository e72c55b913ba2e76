// Smooth turned pictures for the software renderer (its triangles it samples unfiltered): the
// content is painted upright into a target texture, premultiplied once, and each output pixel
// under it takes a filtered sample of it, laid "over" what is already there.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/sdl/draw_context.hpp"
#include "platform/sdl/scaled_copies.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm::sdl {

namespace {

constexpr int kPad = 2;  // clear pixels round the content, so the turned edges fade out
// The kept textures a turned picture is drawn with (ScaledCopies::scratch).
constexpr int kUprightSlot = 0, kOutputSlot = 1;
constexpr std::size_t kKeptPixels = 4'000'000;  // upright pictures kept, at most

// Turns v on the screen by rad, counter-clockwise as seen (y runs down).
Vec2 turn(Vec2 v, float rad) {
    float c = std::cos(rad), s = std::sin(rad);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

bool isTurned(float rad) {
    float s = std::fabs(std::sin(rad)), c = std::fabs(std::cos(rad));
    return s > 1e-3f && c > 1e-3f;  // quarter turns stay exact without help
}

// The box round a rectangle's four corners under a.
void extent(const Affine& a, LocalRect r, Vec2& lo, Vec2& hi) {
    lo = {1e30f, 1e30f}, hi = {-1e30f, -1e30f};
    for (Vec2 p : {Vec2{r.x0, r.y0}, Vec2{r.x1, r.y0}, Vec2{r.x0, r.y1}, Vec2{r.x1, r.y1}}) {
        Vec2 q = a.map(p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
}

// box grown to hold r (an empty box becomes r).
void addToBox(SDL_Rect& box, const SDL_Rect& r) {
    if (box.w <= 0 || box.h <= 0)
        box = r;
    else
        SDL_UnionRect(&box, &r, &box);
}

// The whole pixels whose centres may lie in lo..hi.
SDL_Rect pixelsIn(Vec2 lo, Vec2 hi) {
    SDL_Rect r{static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)), 0, 0};
    r.w = static_cast<int>(std::ceil(hi.x)) - r.x;
    r.h = static_cast<int>(std::ceil(hi.y)) - r.y;
    return r;
}

}  // namespace

void growBox(SDL_Rect& box, const Affine& a, LocalRect bounds) {
    constexpr int kEdge = 3;  // filtering and the turned copies' padding reach this far
    Vec2 lo, hi;
    extent(a, bounds, lo, hi);
    SDL_Rect r = kEverywhere;
    if (lo.x <= hi.x && lo.y <= hi.y && lo.x > -1e5f && lo.y > -1e5f && hi.x < 1e5f && hi.y < 1e5f) {
        r = pixelsIn(lo, hi);
        r = {r.x - kEdge, r.y - kEdge, r.w + 2 * kEdge, r.h + 2 * kEdge};
    }
    addToBox(box, r);
}

// ---------------------------------------------------------------- one row of samples

namespace {

// a and b mixed by f/256, both channel pairs at once (premultiplied values never overflow).
inline Uint32 mix(Uint32 a, Uint32 b, Uint32 f) {
    Uint32 rb = (((a & 0xFF00FFu) * (256 - f) + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    Uint32 ag = (((a >> 8) & 0xFF00FFu) * (256 - f) + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// p (premultiplied) over d: p + d * (255 - alpha) / 255 per channel, rounded to nearest
// ((t + (t >> 8)) >> 8 with t = x + 128 is x / 255 rounded for every x up to 255 * 255).
inline Uint32 over(Uint32 p, Uint32 d) {
    const Uint32 inv = 255 - (p >> 24);
    Uint32 rb = (d & 0xFF00FFu) * inv + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    Uint32 ag = ((d >> 8) & 0xFF00FFu) * inv + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
    return p + (rb | ag);  // a channel never exceeds its alpha, so no sum passes 255
}

// n pixels whose samples all lie inside the picture.
void rowPlain(const Uint32* pre, int pw, std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv,
              Uint32* dst, int n) {
    for (int x = 0; x < n; ++x, u += du, v += dv) {
        const Uint32* t0 = pre + static_cast<std::ptrdiff_t>(v >> 16) * pw + (u >> 16);
        const Uint32* t1 = t0 + pw;
        if ((t0[0] | t0[1] | t1[0] | t1[1]) == 0) continue;
        const auto fx = static_cast<Uint32>((u >> 8) & 0xFF), fy = static_cast<Uint32>((v >> 8) & 0xFF);
        const Uint32 p = mix(mix(t0[0], t0[1], fx), mix(t1[0], t1[1], fx), fy);
        if ((p >> 24) != 0) dst[x] = (p >> 24) == 255 ? p : over(p, dst[x]);
    }
}

#if defined(__SSE2__)
// The same sums as rowPlain, two pixels at a time with each channel in 16 bits: every product
// and sum fits, so the pixels are the same to the bit. A clear pixel over d gives d back and an
// opaque one itself, so none needs a branch; only pairs of clear texels are passed over.
void rowSse2(const Uint32* pre, int pw, std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv,
             Uint32* dst, int n) {
    const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255), k256 = _mm_set1_epi16(256);
    const __m128i k128 = _mm_set1_epi16(128), fraction = _mm_set1_epi32(0xFF);
    __m128i uv = _mm_setr_epi32(u, v, u + du, v + dv);
    const __m128i step = _mm_setr_epi32(2 * du, 2 * dv, 2 * du, 2 * dv);
    const auto load = [](const Uint32* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    int x = 0;
    for (; x + 1 < n; x += 2, u += 2 * du, v += 2 * dv, uv = _mm_add_epi32(uv, step)) {
        const Uint32* a0 = pre + static_cast<std::ptrdiff_t>(v >> 16) * pw + (u >> 16);
        const Uint32* b0 = pre + static_cast<std::ptrdiff_t>((v + dv) >> 16) * pw + ((u + du) >> 16);
        // The two pixels' texels: A's left, B's left, A's right, B's right; above, then below.
        const __m128i top = _mm_unpacklo_epi32(load(a0), load(b0));
        const __m128i bottom = _mm_unpacklo_epi32(load(a0 + pw), load(b0 + pw));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(top, bottom), zero)) == 0xFFFF) continue;
        // [fx of A x4, fx of B x4] and the same for fy, from (u, v, u', v') >> 8 & 0xFF.
        const __m128i f = _mm_and_si128(_mm_srli_epi32(uv, 8), fraction);
        const __m128i fx = _mm_shufflehi_epi16(_mm_shufflelo_epi16(f, 0x00), 0x00);
        const __m128i fy = _mm_shufflehi_epi16(_mm_shufflelo_epi16(f, 0xAA), 0xAA);
        const __m128i gx = _mm_sub_epi16(k256, fx), gy = _mm_sub_epi16(k256, fy);
        auto across = [&](__m128i pair) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pair, zero), gx),
                                                _mm_mullo_epi16(_mm_unpackhi_epi8(pair, zero), fx)),
                                  8);
        };
        __m128i p = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(across(top), gy), _mm_mullo_epi16(across(bottom), fy)), 8);
        const __m128i inv = _mm_sub_epi16(k255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xFF), 0xFF));
        const __m128i d = _mm_unpacklo_epi8(load(dst + x), zero);
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, inv), k128);
        p = _mm_add_epi16(p, _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(p, zero));
    }
    rowPlain(pre, pw, u, v, du, dv, dst + x, n - x);
}
#endif

}  // namespace

void turnedRowOver(const Uint32* pre, int pw, int ph, std::int64_t u, std::int64_t v, std::int64_t du,
                   std::int64_t dv, Uint32* dst, int n, bool portable) {
    // The pixels whose samples start inside the picture (a texel short of its far edges) are
    // one unbroken run: estimated, then settled pixel by pixel.
    const std::int64_t uMax = std::int64_t{pw - 1} << 16, vMax = std::int64_t{ph - 1} << 16;
    if (n <= 0 || pw < 2 || ph < 2 || std::abs(du) > (1 << 16) || std::abs(dv) > (1 << 16)) return;
    auto inside = [&](std::int64_t x) {
        std::int64_t su = u + du * x, sv = v + dv * x;
        return su >= 0 && sv >= 0 && su < uMax && sv < vMax;
    };
    double from = 0, to = n;
    for (auto [p0, dp, hi] : {std::tuple{u, du, uMax}, std::tuple{v, dv, vMax}}) {
        if (dp == 0) continue;
        double a = -static_cast<double>(p0) / dp, b = static_cast<double>(hi - p0) / dp;
        if (a > b) std::swap(a, b);
        from = std::max(from, std::ceil(a)), to = std::min(to, std::floor(b) + 1);
    }
    int a = static_cast<int>(std::clamp(from, 0.0, static_cast<double>(n)));
    int b = static_cast<int>(std::clamp(to, static_cast<double>(a), static_cast<double>(n)));
    while (a < b && !inside(a)) ++a;
    while (a > 0 && inside(a - 1)) --a;
    while (b > a && !inside(b - 1)) --b;
    while (b < n && b > a && inside(b)) ++b;
    if (a == b) {  // the estimate missed a run of a pixel or two: look at each
        while (a < n && !inside(a)) ++a;
        b = a;
        while (b < n && inside(b)) ++b;
    }
    if (a >= b) return;
    // Inside, every value fits in 32 bits.
    const auto su = static_cast<std::int32_t>(u + du * a), sv = static_cast<std::int32_t>(v + dv * a);
    const auto sdu = static_cast<std::int32_t>(du), sdv = static_cast<std::int32_t>(dv);
#if defined(__SSE2__)
    if (!portable) return rowSse2(pre, pw, su, sv, sdu, sdv, dst + a, b - a);
#endif
    (void)portable;
    rowPlain(pre, pw, su, sv, sdu, sdv, dst + a, b - a);
}

// ---------------------------------------------------------------- the upright picture

namespace {

// Where a painted picture shows: its texels in `pre`'s places (a texel in from the border), and
// the farthest one's centre from the picture's centre.
struct Coverage {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    float reach = 0;
    bool empty() const { return x1 < x0; }
};

// Each row is looked at from both ends only: along a row the distance from the centre is
// largest at its ends.
Coverage coverageOf(const std::vector<Uint32>& painted, int w, int h) {
    Coverage c;
    float far2 = 0;
    for (int y = 0; y < h; ++y) {
        const Uint32* row = &painted[static_cast<std::size_t>(y) * w];
        int a = 0;
        while (a < w && (row[a] >> 24) == 0) ++a;
        if (a == w) continue;
        int b = w - 1;
        while ((row[b] >> 24) == 0) --b;
        c.x0 = std::min(c.x0, a + 1), c.x1 = std::max(c.x1, b + 1);
        c.y0 = std::min(c.y0, y + 1), c.y1 = y + 1;
        const float dy = y + 0.5f - h / 2.0f;
        for (int x : {a, b}) {
            const float dx = x + 0.5f - w / 2.0f;
            far2 = std::max(far2, dx * dx + dy * dy);
        }
    }
    c.reach = std::sqrt(far2);
    return c;
}

// An upright picture premultiplied (8 bits a channel, in the order it came), with a clear
// border a texel wide so that sampling needs no bounds checks.
struct Upright {
    int w = 0, h = 0;
    std::vector<Uint32> painted;  // as painted, straight alpha: to know it again
    std::vector<Uint32> pre;      // (w + 2) x (h + 2)
    Coverage shows;
};

const Upright& premultiplied(const std::vector<Uint32>& painted, int w, int h) {
    // A picture that only turns (a spinning glow) is the same upright every frame: the last
    // few are kept, with at most a few million pixels (the newest always).
    static std::vector<Upright> kept;
    for (const Upright& k : kept)
        if (k.w == w && k.h == h && k.painted == painted) return k;
    if (kept.size() >= 4) kept.erase(kept.begin());
    const int pw = w + 2;
    Upright k{w, h, painted, std::vector<Uint32>(static_cast<std::size_t>(pw) * (h + 2), 0),
              coverageOf(painted, w, h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint32 p = painted[static_cast<std::size_t>(y) * w + x], al = p >> 24;
            if (al == 0) continue;
            auto times = [al](Uint32 v) { return (v * al + 127) / 255; };
            k.pre[static_cast<std::size_t>(y + 1) * pw + x + 1] =
                (al << 24) | (times((p >> 16) & 0xFF) << 16) | (times((p >> 8) & 0xFF) << 8) |
                times(p & 0xFF);
        }
    kept.push_back(std::move(k));
    auto size = [&] {
        std::size_t n = 0;
        for (const Upright& e : kept) n += e.painted.size() + e.pre.size();
        return n;
    };
    while (kept.size() > 1 && size() > kKeptPixels) kept.erase(kept.begin());
    return kept.back();
}

// The 32-bit formats with alpha (or nothing) in the top byte, which the turn works in as they
// are; any other output is read and written as ARGB8888.
Uint32 workingFormat(Uint32 f) {
    switch (f) {
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_BGR888:
            return f;
        default:
            return SDL_PIXELFORMAT_ARGB8888;
    }
}

// The output pixels the upright picture, turned by rad about `centre`, may change: a sample
// shows only within a texel of a texel that shows, so inside the turned box of those texels and
// within the reach of the farthest one (plus a texel's diagonal). Empty when nothing shows.
SDL_Rect reachOf(const Coverage& shows, int w, int h, Vec2 centre, float rad) {
    if (shows.empty()) return {0, 0, 0, 0};
    const float c = std::cos(rad), s = std::sin(rad), hw = w / 2.0f, hh = h / 2.0f;
    Vec2 lo, hi;
    extent(Affine{centre, {c, -s}, {s, c}},
           {shows.x0 - 1.5f - hw, shows.y0 - 1.5f - hh, shows.x1 + 0.5f - hw, shows.y1 + 0.5f - hh}, lo, hi);
    const float reach = shows.reach + 1.5f;
    lo = {std::max(lo.x, centre.x - reach), std::max(lo.y, centre.y - reach)};
    hi = {std::min(hi.x, centre.x + reach), std::min(hi.y, centre.y + reach)};
    return pixelsIn(lo, hi);
}

// Where the turned rows are laid: straight on the output surface when its owner told us of it
// and the renderer draws on it unmoved and unscaled; else a kept streaming texture the output
// under the picture is read into, copied back in place after.
class Canvas {
public:
    Canvas(DrawContext& ctx, ScaledCopies& copies, Uint32 format, const SDL_Rect& out)
        : renderer_(ctx.renderer), out_(out) {
        SDL_Surface* surface = copies.surface();
        SDL_Rect viewport{};
        float sx = 0, sy = 0;
        SDL_RenderGetViewport(renderer_, &viewport);
        SDL_RenderGetScale(renderer_, &sx, &sy);
        if (surface && !SDL_GetRenderTarget(renderer_) && surface->format->format == format &&
            viewport.x == 0 && viewport.y == 0 && sx == 1 && sy == 1 && out.x >= 0 && out.y >= 0 &&
            out.x + out.w <= surface->w && out.y + out.h <= surface->h &&
            (!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0)) {
            SDL_RenderFlush(renderer_);  // what lies under the picture reaches the pixels first
            surface_ = surface;
            pitch_ = surface->pitch;
            rows_ = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(out.y) * pitch_ +
                    out.x * 4;
            return;
        }
        texture_ = copies.scratch(kOutputSlot, format, SDL_TEXTUREACCESS_STREAMING, out.w, out.h);
        const SDL_Rect inTexture{0, 0, out.w, out.h};
        void* raw = nullptr;
        if (!texture_ || SDL_LockTexture(texture_, &inTexture, &raw, &pitch_) != 0) return;
        if (SDL_RenderReadPixels(renderer_, &out, format, raw, pitch_) != 0) {
            SDL_UnlockTexture(texture_);
            return;
        }
        rows_ = static_cast<Uint8*>(raw);
    }
    ~Canvas() {
        if (!rows_) return;
        if (surface_) {
            if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
            return;
        }
        SDL_UnlockTexture(texture_);
        const SDL_Rect inTexture{0, 0, out_.w, out_.h};
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, texture_, &inTexture, &out_);
        SDL_RenderFlush(renderer_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ready() const { return rows_ != nullptr; }
    // The pixels of output row y from column x.
    Uint32* at(int x, int y) const {
        return reinterpret_cast<Uint32*>(rows_ + static_cast<std::ptrdiff_t>(y - out_.y) * pitch_) +
               (x - out_.x);
    }

private:
    SDL_Renderer* renderer_;
    SDL_Rect out_;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Uint8* rows_ = nullptr;
    int pitch_ = 0;
};

// Lays the upright picture, turned by rad about `centre`, over the output within `box` (its
// reach). Each output pixel is sampled at its own centre, so a part drawn again under a clip
// matches the whole.
void turnOnto(DrawContext& ctx, ScaledCopies& copies, Uint32 format, const Upright& up, Vec2 centre,
              float rad, const SDL_Rect& box) {
    const float c = std::cos(rad), s = std::sin(rad);
    const int w = up.w, h = up.h, pw = w + 2;
    const float reach = up.shows.reach + 1.5f;
    SDL_Rect clip = ctx.viewport;
    if (SDL_RenderIsClipEnabled(ctx.renderer)) SDL_RenderGetClipRect(ctx.renderer, &clip);
    SDL_Rect out;
    if (!SDL_IntersectRect(&box, &clip, &out)) return;
    Canvas canvas(ctx, copies, format, out);
    if (!canvas.ready()) return;
    constexpr int kOne = 1 << 16;
    const auto fixed = [](float v) { return static_cast<std::int64_t>(std::llround(v * kOne)); };
    const std::int64_t du = fixed(c), dv = fixed(s);
    // Where a sample may start and show: from a texel before the first that shows to the last.
    const std::int64_t uLo = std::int64_t{up.shows.x0 - 1} * kOne, uHi = std::int64_t{up.shows.x1 + 1} * kOne;
    const std::int64_t vLo = std::int64_t{up.shows.y0 - 1} * kOne, vHi = std::int64_t{up.shows.y1 + 1} * kOne;
    // Each row steps from the box's first column whatever the clip, so that a pixel gets the
    // same sample however much of the row is drawn.
    const int anchor = box.x;
    for (int y = out.y; y < out.y + out.h; ++y) {
        // The row's first pixel centre, back in the upright picture (texel centres at .5, plus
        // the border).
        float dx0 = anchor + 0.5f - centre.x, dy = y + 0.5f - centre.y;
        if (dy * dy >= reach * reach) continue;
        std::int64_t u = fixed(dx0 * c - dy * s + w / 2.0f + 0.5f),
                     v = fixed(dx0 * s + dy * c + h / 2.0f + 0.5f);
        // Only the stretch of the row where the picture may show, rounded outwards: the samples
        // decide, this only spares the clear ones.
        const float half = std::sqrt(reach * reach - dy * dy);
        double first = std::floor(centre.x - half - 0.5f - anchor),
               last = std::ceil(centre.x + half - 0.5f - anchor) + 1;
        for (auto [p0, dp, pLo, pHi] : {std::tuple{u, du, uLo, uHi}, std::tuple{v, dv, vLo, vHi}}) {
            if (dp == 0) {
                if (p0 < pLo || p0 >= pHi) first = last;
                continue;
            }
            double a = static_cast<double>(pLo - p0) / dp, b = static_cast<double>(pHi - p0) / dp;
            if (a > b) std::swap(a, b);
            first = std::max(first, std::floor(a)), last = std::min(last, std::ceil(b) + 1);
        }
        const double from = out.x - anchor, to = out.x + out.w - anchor;
        const int x0 = static_cast<int>(std::clamp(first, from, to));
        const int x1 = static_cast<int>(std::clamp(last, static_cast<double>(x0), to));
        turnedRowOver(up.pre.data(), pw, h + 2, u + du * x0, v + dv * x0, du, dv, canvas.at(anchor + x0, y),
                      x1 - x0);
    }
}

}  // namespace

void drawTurned(DrawContext& ctx, const Affine& a, LocalRect bounds, SDL_Texture* t,
                const std::function<void(const Affine&)>& paint) {
    const float rad = std::atan2(-a.ax.y, a.ax.x);
    ScaledCopies* copies = ctx.software && t ? ScaledCopies::of(ctx.renderer) : nullptr;
    auto untouched = [&] {
        if (ctx.box) growBox(*ctx.box, a, bounds);
        if (!ctx.measure) paint(a);
    };
    if (!copies || !isTurned(rad)) return untouched();
    // The same mapping without the turn, about the origin; the content's upright extent. What
    // the turn back leaves of the other axis is rounding: without it the upright picture is a
    // plain kept copy rather than SDL's triangles.
    Affine upright{{0, 0}, turn(a.ax, -rad), turn(a.ay, -rad)};
    if (std::fabs(upright.ax.y) <= 1e-4f * std::fabs(upright.ax.x)) upright.ax.y = 0;
    if (std::fabs(upright.ay.x) <= 1e-4f * std::fabs(upright.ay.y)) upright.ay.x = 0;
    Vec2 lo, hi;
    extent(upright, bounds, lo, hi);
    lo = {std::floor(lo.x), std::floor(lo.y)};  // whole pixels: the pieces then meet on the same columns
    int w = static_cast<int>(std::ceil(hi.x - lo.x)) + 2 * kPad;
    int h = static_cast<int>(std::ceil(hi.y - lo.y)) + 2 * kPad;
    if (!(w > 0 && h > 0 && w <= 4096 && h <= 4096)) return untouched();
    // What the turn works in: the output's own format where it can, the picture in its order.
    SDL_Texture* current = SDL_GetRenderTarget(ctx.renderer);
    Uint32 outputFormat = copies->outputFormat();
    if (current) SDL_QueryTexture(current, &outputFormat, nullptr, nullptr, nullptr);
    const Uint32 format = workingFormat(outputFormat), pictureFormat = withAlphaOf(format);
    SDL_Texture* target = copies->scratch(kUprightSlot, pictureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return untouched();
    // Painted even when only measured: what the picture covers decides the pixels it changes,
    // and a turning glow covers a disc, half of its turned square's box.
    static std::vector<Uint32> painted;  // kept: a turning picture is read back every frame
    painted.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    bool read = false;
    {
        TargetSwitch into(ctx.renderer, target);
        SDL_RenderSetClipRect(ctx.renderer, nullptr);
        const SDL_Rect all{0, 0, w, h};
        SDL_BlendMode drawBlend = SDL_BLENDMODE_BLEND, blend = SDL_BLENDMODE_BLEND;
        SDL_GetRenderDrawBlendMode(ctx.renderer, &drawBlend);
        SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(ctx.renderer, 0, 0, 0, 0);
        SDL_RenderFillRect(ctx.renderer, &all);
        SDL_SetRenderDrawBlendMode(ctx.renderer, drawBlend);
        // The pieces never overlap, so copying them keeps their straight alpha exact.
        SDL_GetTextureBlendMode(t, &blend);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        upright.origin = {kPad - lo.x, kPad - lo.y};
        paint(upright);
        SDL_RenderFlush(ctx.renderer);  // the copies run with the blend mode they were queued with
        SDL_SetTextureBlendMode(t, blend);
        read = SDL_RenderReadPixels(ctx.renderer, &all, pictureFormat, painted.data(), w * 4) == 0;
    }
    if (!read) return untouched();
    // Measured or drawn, the kept premultiplied copy knows what it covers (finding it costs less
    // than looking again).
    const Upright& up = premultiplied(painted, w, h);
    const Vec2 centre = a.origin + turn(Vec2{lo.x - kPad + w / 2.0f, lo.y - kPad + h / 2.0f}, rad);
    const SDL_Rect box = reachOf(up.shows, w, h, centre, rad);
    // A one-off large picture's pixels are not held on to.
    if (painted.size() > kKeptPixels / 4) std::vector<Uint32>().swap(painted);
    if (box.w <= 0 || box.h <= 0) return;
    if (ctx.box) addToBox(*ctx.box, box);
    if (!ctx.measure) turnOnto(ctx, *copies, format, up, centre, rad, box);
}

}  // namespace qm::sdl
