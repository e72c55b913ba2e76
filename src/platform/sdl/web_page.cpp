// The page's side of these is web/index.html (Module.onFirstFrame).
#include "platform/sdl/web_page.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>
#include <vector>

namespace qm::sdl::web {
namespace {

bool firstFrameShown = false;
bool laterFilesHere = false;

std::vector<std::function<void()>>& laterFilesWork() {
    static std::vector<std::function<void()>> w;
    return w;
}

std::vector<std::function<void()>>& waitingWork() {
    static std::vector<std::function<void()>> w;
    return w;
}

void runWaitingWork(void*) {
    for (auto& work : std::exchange(waitingWork(), {})) work();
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
    if (firstFrameShown) return;
    firstFrameShown = true;
    qm_first_frame();
    // A timeout of its own, so that the browser puts the frame on screen first.
    if (!waitingWork().empty()) emscripten_async_call(runWaitingWork, nullptr, 0);
}

void afterFirstFrame(std::function<void()> work) {
    if (firstFrameShown) return work();
    waitingWork().push_back(std::move(work));
}

void whenLaterFilesArrive(std::function<void()> work) {
    if (laterFilesHere) return work();
    laterFilesWork().push_back(std::move(work));
}

}  // namespace qm::sdl::web

// web/later_pre.js has written the later files.
extern "C" EMSCRIPTEN_KEEPALIVE void qm_later_files_arrived() {
    using namespace qm::sdl::web;
    if (laterFilesHere) return;
    laterFilesHere = true;
    for (auto& work : std::exchange(laterFilesWork(), {})) work();
}

#else

namespace qm::sdl::web {
void watchVisibility(std::function<void(bool hidden)>) {}
void firstFramePresented() {}
void afterFirstFrame(std::function<void()> work) { work(); }
void whenLaterFilesArrive(std::function<void()> work) { work(); }
}  // namespace qm::sdl::web

#endif
