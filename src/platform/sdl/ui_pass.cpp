// The canvas pass: every UI element of the shown canvases, back to front, in reference
// pixels scaled onto the output; scrolling lists clip what lies inside them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine.hpp"
#include "platform/sdl/draw_context.hpp"
#include "platform/sdl/frame_looks.hpp"
#include "platform/sdl/shapes.hpp"
#include "platform/sdl/text_cache.hpp"
#include "platform/sdl/texture_cache.hpp"
#include "platform/ui.hpp"

namespace qm::sdl {

namespace {

const Color kDisabledTint = Color::rgb(200, 200, 200, 128);

// The element's own space: reference pixels from its centre, y up, turned and scaled with it.
Affine elementAffine(const UIElement& e, const DrawContext& ctx) {
    const SceneObject& o = e.sceneObject();
    Vec3 p = o.position();
    Vec3 s = o.lossyScale();
    Vec2 screen = e.engine().input().screen().size();
    Vec2 centre{screen.x / 2 + p.x, screen.y / 2 - p.y};
    return Affine::of(ctx.map.toOutput(centre), o.rotation(), s.x, s.y, ctx.map.scale);
}

SDL_Rect outputRect(const Rect& r, const ScreenMap& map) {
    int x0 = static_cast<int>(std::floor(map.x + r.x * map.scale));
    int y0 = static_cast<int>(std::floor(map.y + r.y * map.scale));
    int x1 = static_cast<int>(std::ceil(map.x + (r.x + r.w) * map.scale));
    int y1 = static_cast<int>(std::ceil(map.y + (r.y + r.h) * map.scale));
    return {x0, y0, x1 - x0, y1 - y0};
}

// What the element's scrolling lists leave of the output (each chain worked out once a frame).
class ListClips {
public:
    explicit ListClips(const DrawContext& ctx) : ctx_(ctx), clips_(ctx.scenery.chains().size()) {}
    const SDL_Rect& of(int chain) {
        if (chain < 0) return ctx_.viewport;
        std::optional<SDL_Rect>& c = clips_[static_cast<std::size_t>(chain)];
        if (!c) {
            SDL_Rect clip = ctx_.viewport;
            for (const ScrollView* sv : ctx_.scenery.chains()[static_cast<std::size_t>(chain)]) {
                SDL_Rect list = outputRect(sv->screenRect(), ctx_.map);
                if (!SDL_IntersectRect(&clip, &list, &clip)) {
                    clip = {0, 0, 0, 0};
                    break;
                }
            }
            c = clip;
        }
        return *c;
    }

private:
    const DrawContext& ctx_;
    std::vector<std::optional<SDL_Rect>> clips_;
};

// Inside a scrolling list most elements lie outside the list's window: they are not drawn at
// all. The box is taken generously, since a text or an outline may spill over it.
bool culled(const UIElement& e, const SDL_Rect& clip, const DrawContext& ctx) {
    if (clip.x == ctx.viewport.x && clip.y == ctx.viewport.y && clip.w == ctx.viewport.w &&
        clip.h == ctx.viewport.h)
        return false;
    const Rect r = e.screenRect(ctx.screen);
    // The box's whole-pixel cover meets the clip exactly when its edges reach past the clip's.
    const ScreenMap& m = ctx.map;
    float x0 = m.x + (r.x - r.w / 2) * m.scale, x1 = m.x + (r.x + r.w * 1.5f) * m.scale;
    float y0 = m.y + (r.y - r.h / 2) * m.scale, y1 = m.y + (r.y + r.h * 1.5f) * m.scale;
    if (clip.w <= 0 || clip.h <= 0) return true;
    return !(x0 < static_cast<float>(clip.x + clip.w) && x1 > static_cast<float>(clip.x) &&
             y0 < static_cast<float>(clip.y + clip.h) && y1 > static_cast<float>(clip.y));
}

bool same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Runs of elements, [first, end), that lie in a grid's cells wholly out of its list's window.
using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

// A list of thousands of cells shows a few rows of them: the rows are found by halving over the
// cells' heights (which fall with the cell's place while its grid places them), and the cells
// above and below them are not looked at. A cell counts as out when its centre lies further
// from the window than twice the furthest any cell's element reached (or a cell's size): so
// a cell's content that turns, grows or pulses a little still has its elements culled one by one.
Runs unseenCells(ListClips& lists, const DrawContext& ctx) {
    Runs runs;
    for (const Scenery::Grid& g : ctx.scenery.grids()) {
        const std::size_t n = g.cells.size();
        if (!g.layout->isActiveAndEnabled()) continue;  // its cells may lie anywhere
        const SDL_Rect& clip = lists.of(g.lists);
        if (clip.w <= 0 || clip.h <= 0) {
            runs.emplace_back(g.starts[0], g.starts[n]);
            continue;
        }
        if (same(clip, ctx.viewport)) continue;  // nothing is culled against the whole output
        const SceneObject& content = *g.content;
        const float sy = content.lossyScale().y;
        const Vec2 cell = g.layout->cellSize;
        // Upright, and rows that go down: otherwise the heights need not fall with the place.
        if (content.rotation() != 0 || !(sy > 0) || !(cell.y + g.layout->spacing.y >= 0)) continue;
        const float reach = 2 * std::max({g.reach, std::fabs(cell.x * sy), std::fabs(cell.y * sy)});
        const float top = (static_cast<float>(clip.y) - ctx.map.y) / ctx.map.scale;
        const float bottom = (static_cast<float>(clip.y + clip.h) - ctx.map.y) / ctx.map.scale;
        auto centre = [&](std::size_t k) { return ctx.screen.y / 2 - g.cells[k]->position().y; };
        // The first cell for which `past` is false, over cells for which it holds first.
        auto firstNot = [&](auto past) {
            std::size_t lo = 0, hi = n;
            while (lo < hi) {
                std::size_t mid = lo + (hi - lo) / 2;
                if (past(centre(mid)))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            return lo;
        };
        const std::size_t from = firstNot([&](float y) { return y + reach < top; });
        const std::size_t to = firstNot([&](float y) { return y - reach <= bottom; });
        if (from > 0) runs.emplace_back(g.starts[0], g.starts[from]);
        if (to < n) runs.emplace_back(g.starts[std::max(from, to)], g.starts[n]);
    }
    std::sort(runs.begin(), runs.end());
    return runs;
}

Color tintFor(const Scenery::Element& e) {
    return e.button && !e.button->interactable ? kDisabledTint : Color{};
}

LocalRect fitRatio(LocalRect r, float ratio) {
    if (ratio <= 0 || r.height() <= 0) return r;
    float w = r.width(), h = r.height();
    if (w / h > ratio)
        w = h * ratio;
    else
        h = w / ratio;
    float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

// The sprite's nine pieces over rect (the whole image unless a fill cuts it short).
void drawSliced(const Image& img, const Affine& a, SDL_Color c, DrawContext& ctx, LocalRect rect) {
    // Borders are source pixels shown at as many reference pixels.
    Tex t = ctx.textures.get(img.sprite, std::max(a.scaleX(), a.scaleY()));
    const float* b = img.sprite.border;
    float pu = t.pxPerSource / std::max(t.w, 1), pv = t.pxPerSource / std::max(t.h, 1);
    drawTurned(ctx, a, rect, t.texture, [&](const Affine& m) {
        drawNineSlice(ctx.renderer, t.texture, m, rect, {b[0], b[1], b[2], b[3]},
                      {b[0] * pu, b[1] * pv, b[2] * pu, b[3] * pv}, c);
    });
}

// A fill over a sliced sprite keeps the sprite's sliced shape: the shape drawn to the fill's reach
// keeps both rounded ends, and shorter than its two ends a built-in rounded rectangle shows the
// part of itself that lies in itself moved back, a sliver round at both ends. So a bar's fill
// never shows a square or stepped end, nor leaves the shape of the full bar.
void drawSlicedFill(const Image& img, const Affine& a, SDL_Color c, DrawContext& ctx) {
    float fill = clamp01(img.fillAmount);
    if (fill <= 0) return;
    const bool across = img.fillMethod == Image::FillMethod::Horizontal;
    const float* b = img.sprite.border;
    LocalRect rect = LocalRect::centred(img.size);
    // The ends as the nine-slice draws them: shrunk together where they overlap.
    float fx = b[0] + b[2] > rect.width() ? rect.width() / (b[0] + b[2]) : 1;
    float fy = b[1] + b[3] > rect.height() ? rect.height() / (b[1] + b[3]) : 1;
    float ends = across ? (b[0] + b[2]) * fx : (b[1] + b[3]) * fy;
    float reach = fill * (across ? rect.width() : rect.height());
    bool builtIn = shapeNamed(img.sprite.name) == Shape::RoundRect;
    if (fill < 1 && reach < ends && builtIn) {
        float sx = a.scaleX(), sy = a.scaleY();
        float radius = std::min({b[0] * fx * sx, b[2] * fx * sx, b[1] * fy * sy, b[3] * fy * sy});
        Tex t = ctx.textures.fillSliver({rect.width() * sx, rect.height() * sy}, radius,
                                        reach * (across ? sx : sy), across);
        if (!t.texture) return;
        // The sliver's pixels are output pixels, from the start of the box.
        LocalRect piece = rect;
        if (across)
            piece.x1 = rect.x0 + t.w / sx, piece.y0 = rect.y1 - t.h / sy;
        else
            piece.y1 = rect.y0 + t.h / sy, piece.x1 = rect.x0 + t.w / sx;
        return drawTurned(ctx, a, piece, t.texture, [&](const Affine& m) {
            if (!ctx.software || !copyUpright(ctx.renderer, t.texture, m, piece, c))
                drawQuad(ctx.renderer, t.texture, m, piece, {}, c);
        });
    }
    // Other sprites shorter than their ends squash them, as a squashed button's corners do.
    if (across)
        rect.x1 = rect.x0 + reach;
    else
        rect.y1 = rect.y0 + reach;
    drawSliced(img, a, c, ctx, rect);
}

void drawImage(const Image& img, Color tint, DrawContext& ctx) {
    SDL_Color c = toSdl(sdl::tint(img.color, tint));
    if (c.a == 0 || img.size.x <= 0 || img.size.y <= 0) return;
    Affine a = elementAffine(img, ctx);
    const float* b = img.sprite.border;
    bool bordered = b[0] > 0 || b[1] > 0 || b[2] > 0 || b[3] > 0;
    if (img.sprite && img.type == Image::Type::Sliced && bordered)
        return drawSliced(img, a, c, ctx, LocalRect::centred(img.size));
    bool alongAxis = img.type == Image::Type::Filled && img.fillMethod != Image::FillMethod::Radial360;
    if (img.sprite && alongAxis && bordered) return drawSlicedFill(img, a, c, ctx);
    LocalRect rect = LocalRect::centred(img.size);
    float detail = std::max(img.size.x * a.scaleX() / std::max(img.sprite.width, 1.0f),
                            img.size.y * a.scaleY() / std::max(img.sprite.height, 1.0f));
    // A rounded rectangle of no radius is a plain one: its built-in picture has no size to stretch.
    const bool plain = !img.sprite || (img.sprite.name == "@roundrect" && img.sprite.width <= 0);
    Tex t = plain ? ctx.textures.white() : ctx.textures.get(img.sprite, detail);
    if (img.sprite && img.preserveAspect && img.type != Image::Type::Sliced)
        rect = fitRatio(rect, float(t.w) / float(std::max(t.h, 1)));
    UvRect uv;
    bool radial = img.type == Image::Type::Filled && img.fillMethod == Image::FillMethod::Radial360;
    float fill = img.type == Image::Type::Filled ? clamp01(img.fillAmount) : 1;
    if (fill <= 0) return;
    if (img.type == Image::Type::Filled && img.fillMethod == Image::FillMethod::Horizontal)
        rect.x1 = rect.x0 + rect.width() * fill, uv.u1 = fill;
    if (img.type == Image::Type::Filled && img.fillMethod == Image::FillMethod::Vertical)
        rect.y1 = rect.y0 + rect.height() * fill, uv.v1 = fill;
    drawTurned(ctx, a, rect, t.texture, [&](const Affine& m) {
        if (radial) drawRadialFill(ctx.renderer, t.texture, m, rect, fill, c);
        // The software renderer's quads lose a texel: a small texture stretched over a wide
        // image (a flat band) would lose a whole strip of it. A copy keeps every texel.
        else if (!ctx.software || fill < 1 || !copyUpright(ctx.renderer, t.texture, m, rect, c))
            drawQuad(ctx.renderer, t.texture, m, rect, uv, c);
    });
}

void drawText(const Text& text, Color tint, DrawContext& ctx) {
    Color colour = sdl::tint(text.color, tint);
    SDL_Color c = toSdl(colour);
    int px = static_cast<int>(std::lround(text.fontSize * ctx.map.scale));
    if (c.a == 0 || text.text.empty() || px <= 0) return;
    TextStyle style;
    style.pixelSize = px;
    style.color = c;
    style.outline = toSdl(sdl::tint(text.outlineColor, tint));
    if (text.outlineWidth > 0 && style.outline.a > 0)
        style.outlinePx = std::max(1, static_cast<int>(std::lround(text.outlineWidth * ctx.map.scale)));
    style.align = static_cast<int>(text.alignment);
    style.wrapPx = static_cast<int>(text.size.x * ctx.map.scale);
    TextTex t = ctx.texts.get(text.text, style);
    if (!t.tex.texture) return;
    // Rendered at output size, so one texture pixel is one output pixel at scale 1. The lines'
    // block is centred on the element; glyphs that reach past it hang over its edges.
    float s = ctx.map.scale;
    float tw = t.tex.w / s, pad = style.outlinePx / s, half = text.size.x / 2;
    float x0 = text.alignment == Text::Align::Left    ? -half - pad
               : text.alignment == Text::Align::Right ? half - tw + pad
                                                      : -tw / 2;
    float blockHalf = t.blockHeight() / s / 2;
    LocalRect rect{x0, -blockHalf - t.below / s, x0 + tw, blockHalf + t.above / s};
    Affine a = elementAffine(text, ctx);
    Vec2 corner = a.map({rect.x0, rect.y1});  // snapped to whole pixels to stay crisp
    a.origin = a.origin + Vec2{std::round(corner.x) - corner.x, std::round(corner.y) - corner.y};
    SDL_Color shade{255, 255, 255, c.a};
    drawTurned(ctx, a, rect, t.tex.texture, [&](const Affine& m) {
        if (!ctx.software || !copyUpright(ctx.renderer, t.tex.texture, m, rect, shade))
            drawQuad(ctx.renderer, t.tex.texture, m, rect, {}, shade);
    });
}

}  // namespace

namespace {

void drawElement(const Scenery::Element& e, DrawContext& ctx) {
    Color t = tintFor(e);
    if (e.image)
        drawImage(*e.image, t, ctx);
    else if (e.text)
        drawText(*e.text, t, ctx);
}

// What one element touches, drawn or only measured, cut to its lists.
SDL_Rect drawnBox(const Scenery::Element& e, const SDL_Rect& clip, DrawContext& ctx) {
    SDL_Rect box{0, 0, 0, 0};
    SDL_Rect* const kept = ctx.box;
    ctx.box = &box;
    drawElement(e, ctx);
    ctx.box = kept;
    return SDL_IntersectRect(&box, &clip, &box) ? box : SDL_Rect{0, 0, 0, 0};
}

}  // namespace

void drawCanvases(Engine&, DrawContext& ctx, std::vector<SDL_Rect>* boxes) {
    SDL_Rect current = ctx.viewport;
    SDL_RenderSetClipRect(ctx.renderer, &current);
    ListClips lists(ctx);
    const std::vector<Scenery::Element>& elements = ctx.scenery.elements();
    if (boxes) boxes->assign(elements.size(), SDL_Rect{0, 0, 0, 0});
    for (std::uint32_t i : shownElements(ctx)) {
        const Scenery::Element& e = elements[i];
        SDL_Rect clip = lists.of(e.lists);
        if (!same(clip, current)) {
            SDL_RenderSetClipRect(ctx.renderer, &clip);
            current = clip;
        }
        if (boxes)
            (*boxes)[i] = drawnBox(e, clip, ctx);
        else
            drawElement(e, ctx);
    }
}

void drawCanvasesIn(DrawContext& ctx, const SDL_Rect& only, const std::vector<SDL_Rect>& boxes) {
    SDL_Rect current = only;
    SDL_RenderSetClipRect(ctx.renderer, &current);
    ListClips lists(ctx);
    const std::vector<Scenery::Element>& elements = ctx.scenery.elements();
    for (std::size_t i = 0; i < elements.size() && i < boxes.size(); ++i) {
        if (!SDL_HasIntersection(&boxes[i], &only)) continue;
        SDL_Rect clip = lists.of(elements[i].lists);
        if (!SDL_IntersectRect(&clip, &only, &clip)) continue;
        if (!same(clip, current)) {
            SDL_RenderSetClipRect(ctx.renderer, &clip);
            current = clip;
        }
        drawElement(elements[i], ctx);
    }
}

std::vector<char> elementsShown(DrawContext& ctx) {
    std::vector<char> shown(ctx.scenery.elements().size(), 0);
    for (std::uint32_t i : shownElements(ctx)) shown[i] = 1;
    return shown;
}

std::vector<std::uint32_t> shownElements(DrawContext& ctx) {
    const std::vector<Scenery::Element>& elements = ctx.scenery.elements();
    std::vector<std::uint32_t> shown;
    ListClips lists(ctx);
    // A frame after the last, the elements and their objects have left the caches: asking for
    // those a few places ahead lets their reads overlap (this loop waits on memory, not sums).
    constexpr std::size_t kAhead = 8;
    const Runs unseen = unseenCells(lists, ctx);
    std::size_t run = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        while (run < unseen.size() && unseen[run].second <= i) ++run;
        if (run < unseen.size() && unseen[run].first <= i) {
            i = unseen[run].second - 1;
            continue;
        }
        if (i + kAhead < elements.size()) {
            __builtin_prefetch(elements[i + kAhead].element);
            __builtin_prefetch(elements[i + kAhead].object);  // its world values follow its name
            __builtin_prefetch(reinterpret_cast<const char*>(elements[i + kAhead].object) + 64);
        }
        const Scenery::Element& e = elements[i];
        if (!e.image && !e.text) continue;
        SDL_Rect clip = lists.of(e.lists);
        if (clip.w > 0 && clip.h > 0 && !culled(*e.element, clip, ctx))
            shown.push_back(static_cast<std::uint32_t>(i));
    }
    return shown;
}

SDL_Rect measureElement(std::size_t i, DrawContext& ctx) {
    const Scenery::Element& e = ctx.scenery.elements()[i];
    if (!e.image && !e.text) return {0, 0, 0, 0};
    ListClips lists(ctx);
    SDL_Rect clip = lists.of(e.lists);
    if (clip.w <= 0 || clip.h <= 0 || culled(*e.element, clip, ctx)) return {0, 0, 0, 0};
    const bool kept = ctx.measure;
    ctx.measure = true;
    SDL_Rect box = drawnBox(e, clip, ctx);
    ctx.measure = kept;
    return box;
}

}  // namespace qm::sdl
