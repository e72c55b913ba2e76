// The JavaScript half is web/store_pre.js (Module.qmStore); this side only tells it of writes
// and hears how the copies went.
#include "platform/store_web.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <utility>

namespace qm::web {
namespace {

std::function<void(bool)>& listener() {
    static std::function<void(bool)> l;
    return l;
}

EM_JS(void, qm_store_soon, (), {
    if (Module.qmStore) Module.qmStore.soon();
});
EM_JS(void, qm_store_now, (), {
    if (Module.qmStore) Module.qmStore.now();
});

}  // namespace

void persistSoon() { qm_store_soon(); }
void persistNow() { qm_store_now(); }
void onPersistResult(std::function<void(bool ok)> l) { listener() = std::move(l); }

}  // namespace qm::web

extern "C" EMSCRIPTEN_KEEPALIVE void qm_store_persisted(int ok) {
    if (auto& l = qm::web::listener()) l(ok != 0);
}

#else

namespace qm::web {
void persistSoon() {}
void persistNow() {}
void onPersistResult(std::function<void(bool ok)>) {}
}  // namespace qm::web

#endif
