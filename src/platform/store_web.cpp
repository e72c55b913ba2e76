// The JavaScript half is web/store_pre.js (Module.qmStore); this side only tells it of writes
// and hears how the copies went.
#include "platform/store_web.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <utility>

namespace qm::web {
namespace {

std::function<void(Persisted)>& listener() {
    static std::function<void(Persisted)> l;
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
void onPersistResult(std::function<void(Persisted)> l) { listener() = std::move(l); }

}  // namespace qm::web

// 0 failed, 1 saved, 2 unread (web/store_pre.js).
extern "C" EMSCRIPTEN_KEEPALIVE void qm_store_persisted(int result) {
    using qm::web::Persisted;
    if (auto& l = qm::web::listener())
        l(result == 1 ? Persisted::Saved : result == 2 ? Persisted::Unread : Persisted::Failed);
}

#else

namespace qm::web {
void persistSoon() {}
void persistNow() {}
void onPersistResult(std::function<void(Persisted)>) {}
}  // namespace qm::web

#endif
