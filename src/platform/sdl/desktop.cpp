// The desktop loop: events become pointer input, one engine tick per 1/60 s, and the frame
// is drawn only when it would look different. While nothing is due (Engine::framesWanted) and
// the frames draw nothing, the loop stops ticking altogether until an event, a post to the main
// loop or the next real-time wait, so an idle game leaves the CPU idle; in the browser it stops
// asking for animation frames.
#define SDL_MAIN_HANDLED
#include "platform/sdl/desktop.hpp"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/eventloop.h>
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
#include "platform/sdl/text_entry.hpp"
#include "platform/sdl/web_page.hpp"
#include "platform/sdl/window_output.hpp"

namespace qm::sdl {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kMaxDelta = 0.1;            // a stall is not replayed as one giant step
constexpr double kPausedWaitSeconds = 0.25;  // how long to sleep between events in background
// Frames in a row that wanted nothing and drew nothing before the loop sleeps: one more than
// needed, so that what a frame changes after its draw (a destruction at its end) is drawn.
constexpr int kIdleFramesBeforeSleep = 2;
// The longest sleep at once: a wait further off (a notice up until a copy works) wakes the
// loop once an hour to find it still far.
constexpr double kLongestSleepSeconds = 3600;
// The event a post from another thread pushes, to end the window's wait.
Uint32 wakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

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
    void noteFrame(bool presented);
    double sleepSeconds() const;
    void tickAfter(double realSeconds);
#ifdef __EMSCRIPTEN__
    void sleep();
    void wake();
    static int watchEvents(void* self, SDL_Event* e);
#endif

    Engine& engine_;
    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowOutput> output_;
    std::unique_ptr<TextEntry> textEntry_;  // the device's text questions
    std::function<void()> previousDraw_;
    std::function<void(const std::string&)> previousOpen_;
    bool quit_ = false, paused_ = false;
    bool dirty_ = true;
    int sleepApplied_ = INT_MIN;  // no Device value: forces the first application
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    int idleFrames_ = 0;              // frames in a row that wanted nothing and drew nothing
    bool slept_ = false;              // the loop slept since its last tick
    std::uint64_t drawnVersion_ = 0;  // Engine::hierarchyVersion() at the latest draw
#ifdef __EMSCRIPTEN__
    double lastTick_ = now();
    bool asleep_ = false;
    long wakeTimer_ = 0;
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
    textEntry_ = std::make_unique<TextEntry>(engine_.device());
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
        wake();
    });
    // What starts the frames again: any event SDL queues (touch, mouse, keys, wheel, the
    // window, audio devices), a post to the main loop (the ad SDK's and the analytics'
    // answers, the store's copies), the page's own moments (the later files) and a timer.
    SDL_AddEventWatch(&Desktop::watchEvents, this);
    engine_.mainLoopQueue()->onPost([this] { wake(); });
    web::onWake([this] { wake(); });
    web::onRedrawWhole([this] { dirty_ = true; });
#else
    // A post from any thread ends the window's wait for events.
    wakeEventType();  // registered here, on the main thread
    engine_.mainLoopQueue()->onPost([] {
        SDL_Event e{};
        e.type = wakeEventType();
        SDL_PushEvent(&e);
    });
#endif
    return true;
}

Desktop::~Desktop() {
    engine_.mainLoopQueue()->onPost(nullptr);
    textEntry_.reset();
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
        if (!paused_ && idleFrames_ >= kIdleFramesBeforeSleep) {
            // Nothing is due: sleep until an event (a post pushes one) or the next real-time wait.
            SDL_Event e;
            double seconds = sleepSeconds();
            int ms = static_cast<int>(std::ceil(seconds * 1000));
            if (SDL_WaitEventTimeout(&e, std::max(ms, 1))) handle(e);
            waitForEvents(0);
            idleFrames_ = 0;
            slept_ = true;
            nextTick = now();
        }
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
        tickAfter(t - lastTick);  // draws at step 5, when it must
        lastTick = t;
        noteFrame(output_->present());
        // Keep the 60 Hz beat; after a long frame start afresh rather than catch up.
        nextTick += kFrameSeconds;
        if (nextTick < t) nextTick = t + kFrameSeconds;
    }
}

// One tick for `realSeconds` since the last. After a sleep, nothing waited on game time, so
// the frame moves it on by one frame's step only; the rest of the sleep goes to unscaled time
// alone, where the real-time waits (the ad SDK's latencies) count it.
void Desktop::tickAfter(double realSeconds) {
    if (std::exchange(slept_, false) && realSeconds > kFrameSeconds) {
        engine_.passIdleTime(realSeconds - kFrameSeconds);
        realSeconds = kFrameSeconds;
    }
    engine_.tick(std::min(realSeconds, kMaxDelta));
}

// After each tick: a frame that drew nothing, left nothing to draw and whose engine wants no
// frame counts towards the sleep.
void Desktop::noteFrame(bool presented) {
    const bool idle = !presented && !dirty_ && !fingerDown_ && drawnVersion_ == Engine::hierarchyVersion() &&
                      !engine_.framesWanted();
    idleFrames_ = idle ? idleFrames_ + 1 : 0;
}

// Until the next real-time wait comes due (a wait already due wants frames, so this is
// positive), at most kLongestSleepSeconds.
double Desktop::sleepSeconds() const {
    double seconds = kLongestSleepSeconds;
    if (auto due = engine_.nextRealTimeDue()) seconds = std::min(seconds, *due - engine_.time().unscaledTime);
    return std::max(seconds, 0.0);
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
    tickAfter(t - lastTick_);
    lastTick_ = t;
    const bool presented = output_->present();
    if (presented) web::firstFramePresented();  // the page's own loading bar goes
    noteFrame(presented);
    if (idleFrames_ >= kIdleFramesBeforeSleep) sleep();
}

// No more animation frames until wake(); a timer wakes the loop for the next real-time wait.
void Desktop::sleep() {
    asleep_ = true;
    emscripten_pause_main_loop();
    if (engine_.nextRealTimeDue())
        wakeTimer_ = emscripten_set_timeout(
            [](void* self) {
                static_cast<Desktop*>(self)->wakeTimer_ = 0;
                static_cast<Desktop*>(self)->wake();
            },
            sleepSeconds() * 1000, this);
}

void Desktop::wake() {
    idleFrames_ = 0;
    if (!asleep_) return;
    asleep_ = false;
    slept_ = true;
    if (wakeTimer_) emscripten_clear_timeout(std::exchange(wakeTimer_, 0));
    emscripten_resume_main_loop();
}

// Every event SDL queues, as it is queued (inside the browser's own event).
int Desktop::watchEvents(void* self, SDL_Event* e) {
    // SDL_PollEvent queues a marker of its own on every call, which is no news.
    if (e->type != SDL_POLLSENTINEL) static_cast<Desktop*>(self)->wake();
    return 0;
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
    if (textEntry_ && textEntry_->handle(e)) return;  // a question's keys: Escape cancels it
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
    drawnVersion_ = Engine::hierarchyVersion();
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
