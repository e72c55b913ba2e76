// FrameRenderer: clears to the camera's colour, then runs the world and canvas passes.
// OffscreenRenderer wraps it around a software renderer and a surface.
#include "platform/sdl/frame_renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/sdl/asset_check.hpp"
#include "platform/sdl/draw_context.hpp"
#include "platform/sdl/frame_looks.hpp"
#include "platform/sdl/scaled_copies.hpp"
#include "platform/sdl/shaders.hpp"
#include "platform/sdl/text_cache.hpp"
#include "platform/sdl/texture_cache.hpp"

namespace qm::sdl {

namespace {
const Color kNoCamera = Color::rgb(30, 30, 46);
}  // namespace

ScreenMap ScreenMap::of(Vec2 screen, int outputWidth, int outputHeight) {
    ScreenMap m;
    m.width = outputWidth;
    m.height = outputHeight;
    // The whole screen fits the output; for the window's own shape it fills it exactly.
    m.scale = std::min(static_cast<float>(std::max(outputWidth, 1)) / std::max(screen.x, 1.0f),
                       static_cast<float>(std::max(outputHeight, 1)) / std::max(screen.y, 1.0f));
    // Whole-pixel corners keep the text on pixel boundaries; for the window's own shape both
    // offsets are 0, and for a rounded picture size at most a pixel.
    m.x = std::floor((outputWidth - screen.x * m.scale) / 2 + 0.5f);
    m.y = std::floor((outputHeight - screen.y * m.scale) / 2 + 0.5f);
    return m;
}

struct FrameRenderer::Impl {
    SDL_Renderer* renderer;
    TextureCache textures;
    TextCache texts;
    bool software = false;
    bool outputKeeps = false;              // the output holds the last picture: no kept texture
    std::unique_ptr<ScaledCopies> copies;  // the software renderer's
    Scenery scenery;
    Looks looks;
    // The picture drawChanges keeps: what it shows, piece by piece, and where each piece lies.
    // The software renderer draws on memory that keeps its pixels, as does the browser's canvas
    // (`outputKeeps`); other renderers keep the picture in `frame` and copy it whole onto the
    // output.
    bool kept = false;
    int keptW = 0, keptH = 0;
    Looks shown, next;  // next: the looks before last, whose room the next frame's take
    // The pieces it is made of: the world's renderers in drawing order, and the canvases'
    // elements as they were when the scenery last made its lists (Scenery::made), read again
    // only when it makes them afresh.
    std::vector<const void*> shownWorld, shownElements;
    std::uint64_t shownMade = 0;
    std::vector<SDL_Rect> worldBoxes, elementBoxes;
    SDL_Texture* frame = nullptr;
    unsigned partsSinceAged = 0;

    Impl(SDL_Renderer* r, const std::filesystem::path& assets, std::uint32_t format)
        : renderer(r), textures(r, assets / "sprites"), texts(r, assets / kFontFile) {
        SDL_RendererInfo info;
        software = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        if (software)
            copies =
                std::make_unique<ScaledCopies>(r, format ? format : std::uint32_t{SDL_PIXELFORMAT_ARGB8888});
    }
    ~Impl() { dropKept(); }
    bool drawsOnOutput() const { return software || outputKeeps; }
    void dropKept() {
        if (frame) SDL_DestroyTexture(frame);
        frame = nullptr;
        kept = false;
    }
    // Draws the frame, or only its part `only`; `measure` keeps every piece's box.
    void paint(Engine& engine, int width, int height, const SDL_Rect* only, bool measure);
    void endFrame();  // once per frame drawn, however many parts
    std::vector<const void*> worldPieces() const;
    std::vector<const void*> elementPieces() const;
};

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, std::filesystem::path assets, std::uint32_t outputFormat)
    : impl_(std::make_unique<Impl>(renderer, assets, outputFormat)) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    registerBuiltinShaders();
}

FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::outputKeepsPixels(bool keeps) {
    if (impl_->outputKeeps == keeps) return;
    impl_->dropKept();  // the next picture is drawn whole, where it now goes
    impl_->outputKeeps = keeps;
}

void FrameRenderer::releaseTextures() {
    impl_->dropKept();
    if (impl_->copies) impl_->copies->clear();
    impl_->textures.clear();
    impl_->texts.clear();
}

std::uint64_t FrameRenderer::signature(Engine& engine, int width, int height) {
    Impl& m = *impl_;
    m.scenery.update(engine);
    ScreenMap map = ScreenMap::of(engine.input().screen().size(), width, height);
    DrawContext ctx{m.renderer, map,       {0, 0, width, height},         m.textures, m.texts,
                    m.software, m.scenery, engine.input().screen().size()};
    takeLooks(engine, ctx, m.looks);
    return m.looks.whole();
}

void FrameRenderer::Impl::paint(Engine& engine, int width, int height, const SDL_Rect* only, bool measure) {
    SDL_Renderer* r = renderer;
    ScreenMap map = ScreenMap::of(engine.input().screen().size(), width, height);
    SDL_Rect viewport{0, 0, width, height};
    // Everything a part draws, its clearing too, lies under its clip (on WebGL, the scissor).
    SDL_RenderSetClipRect(r, only ? only : nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    Camera* cam = engine.findObjectOfType<Camera>();
    SDL_Color bg = toSdl(cam ? cam->backgroundColor : kNoCamera);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    if (only)
        SDL_RenderFillRect(r, only);  // a clear would ignore the clip
    else
        SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(r, only ? only : &viewport);

    scenery.update(engine);
    DrawContext ctx{r, map, viewport, textures, texts, software, scenery, engine.input().screen().size()};
    if (only) {
        drawWorld(engine, ctx, only, &worldBoxes);
        drawCanvasesIn(ctx, *only, elementBoxes);
    } else {
        if (measure) worldBoxes = sdl::worldBoxes(engine, ctx);
        drawWorld(engine, ctx);
        drawCanvases(engine, ctx, measure ? &elementBoxes : nullptr);
    }
    SDL_RenderSetClipRect(r, nullptr);
}

void FrameRenderer::Impl::endFrame() {
    textures.endFrame();
    texts.endFrame();
    if (copies) copies->endFrame();
}

std::vector<const void*> FrameRenderer::Impl::worldPieces() const {
    std::vector<const void*> out;
    out.reserve(scenery.world().size());
    for (const WorldItem& w : scenery.world())
        out.push_back(w.sprite ? static_cast<const void*>(w.sprite) : static_cast<const void*>(w.line));
    return out;
}

std::vector<const void*> FrameRenderer::Impl::elementPieces() const {
    std::vector<const void*> out;
    out.reserve(scenery.elements().size());
    for (const Scenery::Element& e : scenery.elements()) out.push_back(e.element);
    return out;
}

void FrameRenderer::draw(Engine& engine, int width, int height) {
    impl_->kept = false;  // the output no longer holds the kept picture
    impl_->paint(engine, width, height, nullptr, false);
    impl_->endFrame();
}

namespace {

std::int64_t area(const SDL_Rect& r) { return static_cast<std::int64_t>(r.w) * r.h; }

// The changed boxes as a few rectangles: ones that meet, or that cost little more drawn as one,
// become one; past 32 of them, the cheapest pairs join.
std::vector<SDL_Rect> mergeParts(std::vector<SDL_Rect> parts) {
    constexpr std::size_t kMostParts = 32;
    constexpr std::int64_t kSlack = 32 * 32;  // a pass over the pieces costs about this many pixels
    bool joined = true;
    while (joined) {
        joined = false;
        for (std::size_t i = 0; i < parts.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < parts.size() && !joined; ++j) {
                SDL_Rect u;
                SDL_UnionRect(&parts[i], &parts[j], &u);
                if (SDL_HasIntersection(&parts[i], &parts[j]) ||
                    area(u) <= area(parts[i]) + area(parts[j]) + kSlack) {
                    parts[i] = u;
                    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
            }
    }
    while (parts.size() > kMostParts) {
        std::size_t bi = 0, bj = 1;
        std::int64_t best = INT64_MAX;
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                SDL_Rect u;
                SDL_UnionRect(&parts[i], &parts[j], &u);
                std::int64_t cost = area(u) - area(parts[i]) - area(parts[j]);
                if (cost < best) best = cost, bi = i, bj = j;
            }
        SDL_UnionRect(&parts[bi], &parts[bj], &parts[bi]);
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    return parts;
}

}  // namespace

std::vector<SDL_Rect> FrameRenderer::drawChanges(Engine& engine, int width, int height, bool again) {
    Impl& m = *impl_;
    SDL_Renderer* r = m.renderer;
    const SDL_Rect output{0, 0, width, height};
    if (width <= 0 || height <= 0) return {};
    if (!m.drawsOnOutput() && m.frame && (m.keptW != width || m.keptH != height)) m.dropKept();
    if (!m.drawsOnOutput() && !m.frame) {
        m.kept = false;
        m.frame = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!m.frame) {  // nowhere to keep a picture: every frame is drawn whole
            draw(engine, width, height);
            return {output};
        }
        SDL_SetTextureBlendMode(m.frame, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(m.frame, SDL_ScaleModeNearest);
    }
    m.scenery.update(engine);
    ScreenMap map = ScreenMap::of(engine.input().screen().size(), width, height);
    DrawContext ctx{r,       map,        output,    m.textures,
                    m.texts, m.software, m.scenery, engine.input().screen().size()};
    Looks& now = m.next;
    takeLooks(engine, ctx, now);
    std::vector<const void*> world = m.worldPieces();
    // Thousands of list cells: their elements are compared only when the lists were made afresh.
    const bool madeAfresh = m.scenery.made() != m.shownMade;
    if (madeAfresh) m.shownMade = m.scenery.made();
    std::vector<const void*> elements = madeAfresh ? m.elementPieces() : std::vector<const void*>{};
    bool whole = again || !m.kept || m.keptW != width || m.keptH != height || now.camera != m.shown.camera ||
                 world != m.shownWorld || (madeAfresh && elements != m.shownElements);
    std::vector<SDL_Rect> parts;
    if (!whole) {
        // What changed: where it was, and where it is now.
        auto add = [&](SDL_Rect a, const SDL_Rect& b) {
            if (a.w <= 0 || a.h <= 0)
                a = b;
            else if (b.w > 0 && b.h > 0)
                SDL_UnionRect(&a, &b, &a);
            if (SDL_IntersectRect(&a, &output, &a)) parts.push_back(a);
        };
        bool worldMoved = false;
        for (std::size_t i = 0; i < now.world.size(); ++i)
            worldMoved = worldMoved || now.world[i] != m.shown.world[i];
        if (worldMoved) {
            std::vector<SDL_Rect> boxes = worldBoxes(engine, ctx);
            for (std::size_t i = 0; i < now.world.size(); ++i)
                if (now.world[i] != m.shown.world[i]) add(m.worldBoxes[i], boxes[i]);
            m.worldBoxes = std::move(boxes);
        }
        // Only an element shown now or before can have changed: the rest are hidden in both.
        auto changed = [&](std::uint32_t i) {
            if (now.elements[i] == m.shown.elements[i]) return;
            SDL_Rect was = m.elementBoxes[i];
            m.elementBoxes[i] = measureElement(i, ctx);
            add(was, m.elementBoxes[i]);
        };
        const std::vector<std::uint32_t>&a = now.shown, &b = m.shown.shown;
        for (std::size_t x = 0, y = 0; x < a.size() || y < b.size();) {
            if (y == b.size() || (x < a.size() && a[x] < b[y]))
                changed(a[x++]);
            else if (x == a.size() || b[y] < a[x])
                changed(b[y++]);
            else
                changed(a[x++]), ++y;
        }
        std::swap(m.shown, now);
        if (parts.empty()) return {};
        parts = mergeParts(std::move(parts));
        std::int64_t drawn = 0;
        for (const SDL_Rect& p : parts) drawn += area(p);
        // Most of the picture: drawn whole, which also measures every box afresh.
        whole = 10 * drawn > 6 * area(output);
    } else {
        std::swap(m.shown, now);
    }
    {
        std::optional<TargetSwitch> into;
        if (m.frame) into.emplace(r, m.frame);
        if (whole)
            m.paint(engine, width, height, nullptr, true);
        else
            for (const SDL_Rect& p : parts) m.paint(engine, width, height, &p, false);
    }
    // The caches drop what a frame did not use; a part drawn again uses only what lies in it,
    // while the rest still shows, so parts age them an eighth as fast.
    if (whole || ++m.partsSinceAged % 8 == 0) m.endFrame();
    if (m.frame) {
        SDL_RenderSetClipRect(r, nullptr);
        SDL_RenderCopy(r, m.frame, nullptr, nullptr);
    }
    m.shownWorld = std::move(world);
    if (madeAfresh) m.shownElements = std::move(elements);
    m.kept = true;
    m.keptW = width, m.keptH = height;
    if (whole) return {output};
    return parts;
}

// ---------------------------------------------------------------- off screen

struct OffscreenRenderer::Impl {
    std::filesystem::path assets;
    // Made for one size at a time; a new size makes them again.
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<FrameRenderer> frames;

    ~Impl() { release(); }
    void release() {
        frames.reset();  // its textures belong to the renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
    }
    bool prepare(int w, int h, std::string& error);
};

bool OffscreenRenderer::Impl::prepare(int w, int h, std::string& error) {
    if (surface && surface->w == w && surface->h == h) return true;
    release();
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        error = std::string("software renderer unavailable: ") + SDL_GetError();
        release();
        return false;
    }
    frames = std::make_unique<FrameRenderer>(renderer, assets, SDL_PIXELFORMAT_RGBA32);
    return true;
}

// NOTE: no IMG_Init here: SDL2_image starts its PNG codec on first use, and IMG_Quit is not
// counted, so one renderer ending would pull the codec from under another.
OffscreenRenderer::OffscreenRenderer(std::filesystem::path assets) : impl_(std::make_unique<Impl>()) {
    impl_->assets = std::move(assets);
}

OffscreenRenderer::~OffscreenRenderer() = default;

bool OffscreenRenderer::savePng(Engine& engine, const std::filesystem::path& file, int width, int height,
                                std::string* error) {
    std::string why;
    if (width <= 0 || height <= 0)
        why = "bad size " + std::to_string(width) + "x" + std::to_string(height);
    else if (impl_->prepare(width, height, why)) {
        impl_->frames->draw(engine, width, height);
        // The software renderer's queued drawing reaches the surface here.
        SDL_RenderPresent(impl_->renderer);
        if (IMG_SavePNG(impl_->surface, file.string().c_str()) != 0)
            why = "cannot write " + file.string() + ": " + IMG_GetError();
    }
    if (why.empty()) return true;
    if (error) *error = why;
    return false;
}

namespace {
// A 32-bit RGBA surface's rows, without their padding.
Pixels surfacePixels(const SDL_Surface* s) {
    Pixels out;
    auto row = static_cast<std::size_t>(s->w) * 4;
    out.rgba.resize(row * static_cast<std::size_t>(s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out.rgba[row * static_cast<std::size_t>(y)],
                    static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, row);
    out.width = s->w, out.height = s->h;
    return out;
}
}  // namespace

Pixels OffscreenRenderer::frame(Engine& engine, int width, int height, bool changes, float* changedShare) {
    std::string why;
    if (width <= 0 || height <= 0 || !impl_->prepare(width, height, why)) return {};
    float share = 1;
    if (changes) {
        share = 0;
        for (const SDL_Rect& part : impl_->frames->drawChanges(engine, width, height))
            share += static_cast<float>(part.w) * static_cast<float>(part.h) /
                     (static_cast<float>(width) * height);
    } else {
        impl_->frames->draw(engine, width, height);
    }
    if (changedShare) *changedShare = share;
    SDL_RenderPresent(impl_->renderer);
    return surfacePixels(impl_->surface);
}

Pixels readPng(const std::filesystem::path& file) {
    Pixels out;
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!s) return out;
    out = surfacePixels(s);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace qm::sdl
