// showrewardedvideoad: forwards a reward code to the gameplay panel's OnClickRewardAd.
#include "ads/show_rewarded_video_ad.hpp"

#include "platform/engine.hpp"

namespace qm {

void showrewardedvideoad::describe(TypeBuilder<showrewardedvideoad>& t) {
    t.op(QM_MEMBER(showrewardedvideoad, OnShowrewardedad));
}
QM_REGISTER(showrewardedvideoad);

// The panel is reached through its described operation, by type name, so the ads library
// does not depend on the gameplay screens.
void showrewardedvideoad::OnShowrewardedad(int n) {
    for (Component* c : engine().findObjectsOfType<Component>()) {
        if (c->typeName() != "GamePlayPanel_qm") continue;
        if (const OpInfo* op = c->typeInfo().findOp("OnClickRewardAd"); op && op->arg == OpArg::Int) {
            op->call(*c, n);
            return;
        }
    }
}

}  // namespace qm
