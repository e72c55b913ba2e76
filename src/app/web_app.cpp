// Built into the browser's program only (web/web.cmake).
#include "app/web_app.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "app/headless/dump.hpp"
#include "platform/engine.hpp"
#include "platform/store_notice.hpp"
#include "platform/store_web.hpp"

namespace qm::app {
namespace {

Engine* pageEngine = nullptr;
LogCapture* pageLog = nullptr;

// A notice that waits for the copy that works again rather than for a time.
constexpr double kUntilSaved = 1e9;
constexpr const char* kNotSaving = "Progress is not being saved; trying again";
constexpr const char* kSavedAgain = "Progress saved";
// Nothing is tried again here: a copy would replace the progress that could not be read.
constexpr const char* kUnread = "Progress could not be loaded and is not being saved";

void showPersistResult(Engine& engine, web::Persisted result) {
    SceneObject* shown = engine.find(kStoreNoticeObject);
    if (result != web::Persisted::Saved) {
        if (!shown)
            showStoreNotice(engine, result == web::Persisted::Unread ? kUnread : kNotSaving, kUntilSaved);
        return;
    }
    if (shown) shown->destroy();
    showStoreNotice(engine, kSavedAgain, 3);
}

EM_JS(void, qm_expose_dump, (), {
    window.quillmereDump = function() { return JSON.parse(UTF8ToString(Module._qm_dump_json())); };
});

}  // namespace

void startWebPage(Engine& engine) {
    pageEngine = &engine;
    pageLog = new LogCapture();  // lines from here on, for the dumps
    web::onPersistResult([&engine](web::Persisted result) {
        engine.postToMainLoop([&engine, result] { showPersistResult(engine, result); });
    });
    qm_expose_dump();
}

}  // namespace qm::app

// The headless driver's dump of this frame, but for its view: the canvas in CSS pixels and the
// scale from reference pixels to them, so a page script can touch what the dump names.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qm_dump_json() {
    static std::string text;
    qm::Engine& engine = *qm::app::pageEngine;
    nlohmann::json dump = qm::headless::dumpState(engine, *qm::app::pageLog);
    const qm::ScreenShape shape = engine.input().screen();
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double cssPerPixel = shape.width > 0 ? cssWidth / shape.width : 1;
    dump["view"] = {{"width", cssWidth},
                    {"height", cssHeight},
                    {"scale", shape.scale() * cssPerPixel},
                    {"pixels", {shape.width, shape.height}},
                    {"devicePixelRatio", emscripten_get_device_pixel_ratio()}};
    text = qm::headless::dumpText(dump);
    return text.c_str();
}
