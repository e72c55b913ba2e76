// The stuck panel's opening, once per lost board, and its three buttons.
#include "screens/stuck_panel.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "puzzle/effects.hpp"
#include "puzzle/stuck_detector.hpp"
#include "screens/ui_manager.hpp"

namespace qm {

void StuckPanel_qm::describe(TypeBuilder<StuckPanel_qm>& t) {
    t.field(QM_MEMBER(StuckPanel_qm, answered))
        .op(QM_MEMBER(StuckPanel_qm, RetryClick))
        .op(QM_MEMBER(StuckPanel_qm, AddTubeClick))
        .op(QM_MEMBER(StuckPanel_qm, CloseClick));
}
QM_REGISTER(StuckPanel_qm);

void StuckPanel_qm::update() {
    StuckDetector* d = detector.get();
    SceneObject* box = dialog.get();
    if (!d || !box) return;
    // The panel speaks of one board; a board that changed under it is judged afresh.
    if (box->activeSelf() && !d->stuck()) box->setActive(false);
    if (!d->stuck() || d->stuckBoards <= answered) return;
    if (std::any_of(heldBackBy.begin(), heldBackBy.end(),
                    [](const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }))
        return;
    // A seal's burst and glow play out first.
    if (engine().findObjectOfType<ParticleBurst>() || engine().findObjectOfType<GlowPulse>()) return;
    answered = d->stuckBoards;
    SceneObject* tube = tubeButton.get();
    if (tube) tube->setActive(d->tubeWins());
    if (SceneObject* retry = retryButton.get(); retry && tube) {
        const Vec3 at = retry->localPosition();
        retry->setLocalPosition({d->tubeWins() ? -tube->localPosition().x : 0, at.y, at.z});
    }
    box->setActive(true);
}

void StuckPanel_qm::RetryClick() {
    if (UIManager_qm* h = hud.get()) h->RetryClick();
}

void StuckPanel_qm::AddTubeClick() {
    CloseClick();
    if (UIManager_qm* h = hud.get()) h->AddTubeClick();
}

void StuckPanel_qm::CloseClick() {
    if (SceneObject* box = dialog.get()) box->setActive(false);
}

}  // namespace qm
