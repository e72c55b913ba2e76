// Smooth turned sprites for the software renderer: the content is painted upright into a
// target texture, which SDL then turns with filtering (its triangles it samples unfiltered).
#include <algorithm>
#include <cmath>

#include "platform/sdl/draw_context.hpp"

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
    SDL_SetRenderTarget(ctx.renderer, target);
    SDL_SetRenderDrawColor(ctx.renderer, 0, 0, 0, 0);
    SDL_RenderClear(ctx.renderer);
    // The pieces never overlap, so copying them keeps their straight alpha exact.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    upright.origin = {kPad - lo.x, kPad - lo.y};
    paint(upright);
    SDL_RenderFlush(ctx.renderer);  // the copies run with the blend mode they were queued with
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(ctx.renderer, nullptr);

    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    Vec2 centre = a.origin + turn(Vec2{lo.x - kPad + w / 2.0f, lo.y - kPad + h / 2.0f}, rad);
    SDL_FRect dst{centre.x - w / 2.0f, centre.y - h / 2.0f, float(w), float(h)};
    SDL_RenderCopyExF(ctx.renderer, target, nullptr, &dst, -rad / kDegToRad, nullptr, SDL_FLIP_NONE);
    SDL_DestroyTexture(target);
}

}  // namespace qm::sdl
