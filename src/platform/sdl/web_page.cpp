// The page's side of these is web/index.html (Module.onFirstFrame).
#include "platform/sdl/web_page.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

namespace qm::sdl::web {
namespace {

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
});

}  // namespace

void watchVisibility(std::function<void(bool hidden)> changed) {
    visibilityListener() = std::move(changed);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
}

void firstFramePresented() {
    static bool told = false;
    if (!told) qm_first_frame();
    told = true;
}

}  // namespace qm::sdl::web

#else

namespace qm::sdl::web {
void watchVisibility(std::function<void(bool hidden)>) {}
void firstFramePresented() {}
}  // namespace qm::sdl::web

#endif
