// The page's side of these is web/index.html (Module.onFirstFrame).
#include "platform/sdl/web_page.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>
#include <vector>

namespace qm::sdl::web {
namespace {

// Work that waits for a moment of the page's start, run once it comes (at once after it).
struct Moment {
    bool come = false;
    std::vector<std::function<void()>> waiting;

    void then(std::function<void()> work) {
        if (come) return work();
        waiting.push_back(std::move(work));
    }
    void arrive() {
        if (come) return;
        come = true;
        for (auto& work : std::exchange(waiting, {})) work();
    }
};

Moment firstFramePast, laterFilesHere;

std::function<void()>& waker() {
    static std::function<void()> w;
    return w;
}
void wakeLoop() {
    if (auto& w = waker()) w();
}

std::function<void()>& redrawer() {
    static std::function<void()> r;
    return r;
}

std::function<void(bool)>& visibilityListener() {
    static std::function<void(bool)> l;
    return l;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (auto& l = visibilityListener()) l(e->hidden != 0);
    return EM_FALSE;
}

EM_JS(void, qm_first_frame, (), {
    Module.firstFrameTime = performance.now();
    if (Module.onFirstFrame) Module.onFirstFrame();
    if (Module.qmLaterFiles) Module.qmLaterFiles.fetch();
});

}  // namespace

void watchVisibility(std::function<void(bool hidden)> changed) {
    visibilityListener() = std::move(changed);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
}

void firstFramePresented() {
    static bool told = false;
    if (told) return;
    told = true;
    qm_first_frame();
    // A timeout of its own, so that the browser puts the frame on screen first.
    emscripten_async_call(
        [](void*) {
            firstFramePast.arrive();
            wakeLoop();
        },
        nullptr, 0);
}

void afterFirstFrame(std::function<void()> work) { firstFramePast.then(std::move(work)); }

void whenLaterFilesArrive(std::function<void()> work) { laterFilesHere.then(std::move(work)); }

void onWake(std::function<void()> wake) { waker() = std::move(wake); }

void onRedrawWhole(std::function<void()> redraw) { redrawer() = std::move(redraw); }

}  // namespace qm::sdl::web

extern "C" EMSCRIPTEN_KEEPALIVE void qm_draw_whole() {
    if (auto& r = qm::sdl::web::redrawer()) r();
    qm::sdl::web::wakeLoop();
}

// web/later_pre.js has written the later files.
extern "C" EMSCRIPTEN_KEEPALIVE void qm_later_files_arrived() {
    qm::sdl::web::laterFilesHere.arrive();
    qm::sdl::web::wakeLoop();
}

#else

namespace qm::sdl::web {
void watchVisibility(std::function<void(bool hidden)>) {}
void firstFramePresented() {}
void afterFirstFrame(std::function<void()> work) { work(); }
void whenLaterFilesArrive(std::function<void()> work) { work(); }
void onWake(std::function<void()>) {}
void onRedrawWhole(std::function<void()>) {}
}  // namespace qm::sdl::web

#endif
