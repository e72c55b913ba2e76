// The loading scene: rectangle banner, bar over WaitTime, next scene with no delay and no
// app-open ad.
#include "progress/flow/qm_loading.hpp"

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"

namespace qm {

void qm_Loading::describe(TypeBuilder<qm_Loading>& t) {
    t.field(QM_MEMBER(qm_Loading, NextScene))
        .field(QM_MEMBER(qm_Loading, WaitTime))
        .op(QM_MEMBER(qm_Loading, StartGame))
        .op(QM_MEMBER(qm_Loading, LoadLevel));
}
QM_REGISTER(qm_Loading);

void qm_Loading::start() {
    wakeScene();
    startRoutine(StartGame());
}

Routine qm_Loading::StartGame() {
    if (AdsManagerWrapper* m = AdsManagerWrapper::Instance.get())
        m->ShowRectBanner(AdPosition::Bottom, BannerSize::mediumRectangle());
    co_await fillBar();
    callLater("LoadLevel", 0);
}

}  // namespace qm
