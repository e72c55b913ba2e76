// FrameRenderer: clears to the camera's colour, then runs the world and canvas passes.
// OffscreenRenderer wraps it around a software renderer and a surface.
#include "platform/sdl/frame_renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/sdl/draw_context.hpp"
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

    Impl(SDL_Renderer* r, const std::filesystem::path& assets)
        : renderer(r), textures(r, assets / "sprites"), texts(r, assets / "fonts" / "Comfortaa-Bold.ttf") {
        SDL_RendererInfo info;
        software = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
};

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, std::filesystem::path assets)
    : impl_(std::make_unique<Impl>(renderer, assets)) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    registerBuiltinShaders();
}

FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::releaseTextures() {
    impl_->textures.clear();
    impl_->texts.clear();
}

std::uint64_t FrameRenderer::signature(Engine& engine, int width, int height) const {
    return frameSignature(engine, width, height);
}

void FrameRenderer::draw(Engine& engine, int width, int height) {
    SDL_Renderer* r = impl_->renderer;
    ScreenMap map = ScreenMap::of(engine.input().screen().size(), width, height);
    SDL_Rect viewport{0, 0, width, height};
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    Camera* cam = engine.findObjectOfType<Camera>();
    SDL_Color bg = toSdl(cam ? cam->backgroundColor : kNoCamera);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(r, &viewport);

    DrawContext ctx{r, map, viewport, impl_->textures, impl_->texts, impl_->software};
    drawWorld(engine, ctx);
    drawCanvases(engine, ctx);
    SDL_RenderSetClipRect(r, nullptr);
    impl_->textures.endFrame();
    impl_->texts.endFrame();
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
    frames = std::make_unique<FrameRenderer>(renderer, assets);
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

Pixels readPng(const std::filesystem::path& file) {
    Pixels out;
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!s) return out;
    auto row = static_cast<std::size_t>(s->w) * 4;
    out.rgba.resize(row * static_cast<std::size_t>(s->h));
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out.rgba[row * static_cast<std::size_t>(y)],
                    static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, row);
    out.width = s->w, out.height = s->h;
    SDL_FreeSurface(s);
    return out;
}

}  // namespace qm::sdl
