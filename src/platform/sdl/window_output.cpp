// WindowOutput: the window's renderer, or SDL's software renderer drawing straight on the
// window's pixels with only the changed rectangles sent to the screen.
#include "platform/sdl/window_output.hpp"

#include <cstring>
#include <string>

#include "platform/log.hpp"
#include "platform/sdl/scaled_copies.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5_webgl.h>
#endif

namespace qm::sdl {

WindowOutput::WindowOutput(SDL_Window* window, std::filesystem::path assets)
    : window_(window), assets_(std::move(assets)) {}

WindowOutput::~WindowOutput() { close(); }

void WindowOutput::close() {
    frames_.reset();  // its textures go before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    surface_ = nullptr;
    pending_.clear();
    presentDue_ = false;
}

bool WindowOutput::open() {
    // Asked for software frames (SDL's render-driver setting), or no other renderer to be had.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool software = driver && SDL_strcasecmp(driver, "software") == 0;
    if (!software && openRenderer()) return true;
    if (openOnWindowPixels()) return true;
    debugLog(std::string("no renderer: ") + SDL_GetError());
    return false;
}

namespace {

// Whether the renderer's OpenGL is itself drawn on the processor (a machine with no graphics
// driver): then drawing on the window's pixels ourselves costs a fraction of it.
bool drawsGlInSoftware(SDL_Renderer* r) {
#ifdef __EMSCRIPTEN__
    (void)r;
    return false;  // the browser's own business
#else
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
    if (!name) return false;
    std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (renderer.find(soft) != std::string::npos) {
            debugLog("OpenGL is drawn in software here (" + renderer + ")");
            return true;
        }
    return false;
#endif
}

// Whether what the renderer draws on keeps its pixels from one present to the next: the
// browser's canvas does when its WebGL context preserves the drawing buffer (the page's link
// asks for that), so the frames draw only their changes onto it.
bool outputKeepsPixels() {
#ifdef __EMSCRIPTEN__
    // WebKit's own pages (WebKitGTK 2.50 here) crash a few frames after the changes start being
    // drawn onto the kept canvas; there the kept picture is copied whole each frame, as before.
    const bool webKit = EM_ASM_INT({
                            const agent = navigator.userAgent;
                            const chromium = agent.indexOf("Chrome") >= 0 || agent.indexOf("Edg") >= 0;
                            return agent.indexOf("AppleWebKit") >= 0 && !chromium ? 1 : 0;
                        }) == 1;
    if (webKit) return false;
    EmscriptenWebGLContextAttributes attributes;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    return context &&
           emscripten_webgl_get_context_attributes(context, &attributes) == EMSCRIPTEN_RESULT_SUCCESS &&
           attributes.preserveDrawingBuffer;
#else
    return false;  // a window's buffers are swapped, their pixels not kept
#endif
}

}  // namespace

bool WindowOutput::openRenderer() {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) return false;
    if (drawsGlInSoftware(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) debugLog(std::string("renderer: ") + info.name);
    frames_ = std::make_unique<FrameRenderer>(renderer_, assets_);
    if (outputKeepsPixels()) {
        debugLog("the output keeps its pixels: only the changes are drawn on it");
        frames_->outputKeepsPixels(true);
    }
    onWindowPixels_ = false;
    return true;
}

// NOTE: the window's pixels must be its own memory, not a texture SDL keeps for it and uploads
// whole on every update, so the framebuffer is asked to stay unaccelerated.
bool WindowOutput::openOnWindowPixels() {
    close();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface_ = SDL_GetWindowSurface(window_);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) {
        surface_ = nullptr;
        return false;
    }
    debugLog("renderer: software, on the window's pixels");
    frames_ = std::make_unique<FrameRenderer>(renderer_, assets_, surface_->format->format);
    if (ScaledCopies* copies = ScaledCopies::of(renderer_)) copies->drawsOn(surface_);
    onWindowPixels_ = true;
    return true;
}

void WindowOutput::size(int& w, int& h) const {
    w = h = 0;
    if (onWindowPixels_)
        SDL_GetWindowSizeInPixels(window_, &w, &h);  // the pixels to come after a resize
    else if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
}

bool WindowOutput::draw(Engine& engine, bool again) {
    if (onWindowPixels_) {
        // A new window size brings new pixels: the renderer goes with the old ones, unused
        // since their last present, and a new one draws everything on the new.
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        if (!surface_ || surface_->w != w || surface_->h != h) {
            if (!openOnWindowPixels()) return false;
            again = true;
        }
    }
    if (!frames_) return false;
    int w = 0, h = 0;
    size(w, h);
    std::vector<SDL_Rect> parts = frames_->drawChanges(engine, w, h, again);
    if (parts.empty()) return false;
    pending_.insert(pending_.end(), parts.begin(), parts.end());
    presentDue_ = true;
    return true;
}

bool WindowOutput::present() {
    if (!presentDue_ || !renderer_) return false;
    presentDue_ = false;
    if (!onWindowPixels_) {
        SDL_RenderPresent(renderer_);
        pending_.clear();
        return true;
    }
    SDL_RenderFlush(renderer_);  // the queued drawing reaches the pixels
    if (SDL_UpdateWindowSurfaceRects(window_, pending_.data(), static_cast<int>(pending_.size())) != 0)
        debugLog(std::string("window update failed: ") + SDL_GetError());
    pending_.clear();
    return true;
}

void WindowOutput::lostTextures() {
    if (frames_) frames_->releaseTextures();
}

}  // namespace qm::sdl
