// The desktop loop: events become pointer input, one engine tick per 1/60 s, and the frame
// is drawn only when it would look different, so an idle game leaves the CPU idle.
#define SDL_MAIN_HANDLED
#include "platform/sdl/desktop.hpp"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/sdl/frame_renderer.hpp"
#include "platform/sdl/web_page.hpp"
#include "platform/sdl/window_output.hpp"

namespace qm::sdl {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kMaxDelta = 0.1;            // a stall is not replayed as one giant step
constexpr double kPausedWaitSeconds = 0.25;  // how long to sleep between events in background

double now() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

class Desktop {
public:
    Desktop(Engine& engine, const DesktopOptions& options) : engine_(engine), options_(options) {}
    ~Desktop();
    bool open();
    void run();
#ifdef __EMSCRIPTEN__
    void browserFrame();
#endif

private:
    void waitForEvents(double until);
    void handle(const SDL_Event& e);
    void handleWindow(const SDL_WindowEvent& w);
    void pushPointer(PointerEvent::Kind kind, Vec2 outputPixels, float wheel = 0);
    Vec2 windowToOutput(int x, int y) const;
    void followWindowShape();
    void setPaused(bool paused);
    void applySleepTimeout();
    void drawIfChanged();

    Engine& engine_;
    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowOutput> output_;
    std::function<void()> previousDraw_;
    std::function<void(const std::string&)> previousOpen_;
    bool quit_ = false, paused_ = false;
    bool dirty_ = true;
    int sleepApplied_ = INT_MIN;  // no Device value: forces the first application
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
#ifdef __EMSCRIPTEN__
    double lastTick_ = now();
#endif
};

bool Desktop::open() {
    // Let the system's own screen sleep apply unless the game asks for "never".
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        debugLog(std::string("no window: ") + SDL_GetError());
        return false;
    }
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options_.width, options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        debugLog(std::string("no window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    output_ = std::make_unique<WindowOutput>(window_, options_.assets);
    if (!output_->open()) {
        output_.reset();
        return false;
    }
    followWindowShape();
    previousDraw_ = std::exchange(engine_.onDraw, [this] { drawIfChanged(); });
    previousOpen_ = std::exchange(engine_.device().onOpenAddress, [](const std::string& address) {
        if (SDL_OpenURL(address.c_str()) != 0) debugLog("cannot open " + address + ": " + SDL_GetError());
    });
#ifdef __EMSCRIPTEN__
    // A hidden tab is the application in the background: paused while the browser hides it,
    // with what it stored copied out before it may be closed unseen.
    web::watchVisibility([this](bool hidden) {
        setPaused(hidden);
        if (hidden) engine_.store().save();
        lastTick_ = now();
    });
#endif
    return true;
}

Desktop::~Desktop() {
    if (output_) {
        engine_.onDraw = std::move(previousDraw_);
        engine_.device().onOpenAddress = std::move(previousOpen_);
    }
    output_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Desktop::run() {
    double lastTick = now(), nextTick = lastTick;
    while (!quit_) {
        waitForEvents(paused_ ? now() + kPausedWaitSeconds : nextTick);
        if (quit_) break;
        double t = now();
        if (paused_) {  // in the background nothing runs; the clock restarts on return
            lastTick = nextTick = t;
            continue;
        }
        if (t < nextTick) continue;
        applySleepTimeout();
        followWindowShape();
        engine_.tick(std::min(t - lastTick, kMaxDelta));  // draws at step 5, when it must
        lastTick = t;
        output_->present();
        // Keep the 60 Hz beat; after a long frame start afresh rather than catch up.
        nextTick += kFrameSeconds;
        if (nextTick < t) nextTick = t + kFrameSeconds;
    }
}

#ifdef __EMSCRIPTEN__
// The browser owns the loop and calls this once an animation frame, at its own pace (none in
// a hidden tab): what arrived, then one tick of the real time since the last.
void Desktop::browserFrame() {
    if (quit_) return emscripten_cancel_main_loop();
    waitForEvents(0);  // a time already past: polls only
    double t = now();
    if (paused_) {
        lastTick_ = t;
        return;
    }
    applySleepTimeout();
    followWindowShape();
    engine_.tick(std::min(t - lastTick_, kMaxDelta));
    lastTick_ = t;
    if (output_->present()) web::firstFramePresented();  // the page's own loading bar goes
}
#endif

// Sleeps in the event queue until `until`, handling whatever arrives meanwhile.
void Desktop::waitForEvents(double until) {
    SDL_Event e;
    while (!quit_) {
        double left = until - now();
        int ms = left > 0 ? static_cast<int>(std::ceil(left * 1000)) : 0;
        if (ms <= 0 ? !SDL_PollEvent(&e) : !SDL_WaitEventTimeout(&e, ms)) return;
        handle(e);
    }
}

void Desktop::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindow(e.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setPaused(false);
            break;
        case SDL_RENDER_DEVICE_RESET:
            output_->lostTextures(), dirty_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
            dirty_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events too; their mouse copies would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pushPointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                        windowToOutput(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                pushPointer(PointerEvent::Kind::Move, windowToOutput(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            pushPointer(PointerEvent::Kind::Wheel, windowToOutput(x, y), notches);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const SDL_TouchFingerEvent& f = e.tfinger;
            // One pointer: the first finger down leads until it lifts.
            if (e.type == SDL_FINGERDOWN && !fingerDown_)
                fingerDown_ = true, finger_ = f.fingerId;
            else if (!fingerDown_ || f.fingerId != finger_)
                break;
            int w = 0, h = 0;
            output_->size(w, h);
            auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                        : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                 : PointerEvent::Kind::Move;
            if (kind == PointerEvent::Kind::Up) fingerDown_ = false;
            pushPointer(kind, {f.x * w, f.y * h});
            break;
        }
        default:
            break;
    }
}

void Desktop::handleWindow(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            setPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            setPaused(false), dirty_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            dirty_ = true;
            break;
        default:
            break;
    }
}

// Window coordinates are points; the renderer's output may have more pixels (high DPI).
Vec2 Desktop::windowToOutput(int x, int y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    output_->size(ow, oh);
    return {(x + 0.5f) * ow / std::max(ww, 1), (y + 0.5f) * oh / std::max(wh, 1)};
}

// The engine's screen is the window's output itself, so the scenes lay out for its shape and
// a resize takes effect from the next frame.
void Desktop::followWindowShape() {
    int w = 0, h = 0;
    output_->size(w, h);
    if (w > 0 && h > 0) engine_.input().setScreen({w, h});
}

void Desktop::pushPointer(PointerEvent::Kind kind, Vec2 outputPixels, float wheel) {
    followWindowShape();
    engine_.input().push({kind, engine_.input().screen().toReference(outputPixels), wheel});
}

void Desktop::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    engine_.setApplicationPaused(paused);
    dirty_ = true;
}

void Desktop::applySleepTimeout() {
    int wanted = engine_.device().sleepTimeout();
    if (wanted == sleepApplied_) return;
    sleepApplied_ = wanted;
    if (wanted == Device::kSleepNever)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// Only what looks different is drawn; the window gets a new picture only when there is one
// (or it lost the old one).
void Desktop::drawIfChanged() {
    output_->draw(engine_, dirty_);
    dirty_ = false;
}

}  // namespace

int runDesktop(Engine& engine, const DesktopOptions& options) {
    SDL_SetMainReady();
#ifdef __EMSCRIPTEN__
    // Kept for the page's life: the loop runs on after main has returned.
    auto* desktop = new Desktop(engine, options);
    if (!desktop->open()) return 1;
    emscripten_set_main_loop_arg([](void* d) { static_cast<Desktop*>(d)->browserFrame(); }, desktop, 0, 0);
#else
    Desktop desktop(engine, options);
    if (!desktop.open()) return 1;
    desktop.run();
#endif
    return 0;
}

}  // namespace qm::sdl
