// The rewarded-interstitial countdown panel: "5  sec" down to "1  sec", then the ad.
#include "ads/rewarded_inter_panel.hpp"

#include <string>

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"

namespace qm {

void RewardedInterPanel::describe(TypeBuilder<RewardedInterPanel>& t) {
    t.field(QM_MEMBER(RewardedInterPanel, i))
        .op(QM_MEMBER(RewardedInterPanel, StartTimer))
        .op(QM_MEMBER(RewardedInterPanel, Nothanks))
        .op(QM_MEMBER(RewardedInterPanel, Reward));
}
QM_REGISTER(RewardedInterPanel);

// The count goes on from whatever i holds, so both ways out below set it back to 5 before closing
// the panel.
void RewardedInterPanel::onEnable() { timer_ = startRoutine(StartTimer()); }

Routine RewardedInterPanel::StartTimer() {
    while (i > 0) {
        if (msg) msg->text = std::to_string(i) + "  sec";
        // The text is written before the wait, so each number stays up for a second and 0 is never
        // shown; from 5, the ad step comes after about five seconds.
        co_await seconds(1);
        --i;
    }
    // The reward may arrive after this panel is gone (a scene load), so the action holds a Ref.
    RewardAction pay = [self = Ref<RewardedInterPanel>(this)] {
        if (RewardedInterPanel* p = self.get()) p->Reward();
    };
    // The rewarded video stands in when no rewarded interstitial is ready; with neither, or no
    // manager, the panel closes and nothing is paid.
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) {
        if (ads->IsRewardedInterAvailable())
            ads->ShowRewardedInterStitial(std::move(pay));
        else if (ads->IsRewardedVideoAvailable())
            ads->ShowRewardedVideo(std::move(pay));
    }
    i = 5;
    timer_ = {};
    sceneObject().setActive(false);
}

void RewardedInterPanel::Nothanks() {
    // Stopped first, or the countdown could still reach its own ad after the player declined.
    stopRoutine(timer_);
    i = 5;
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) ads->ShowInterstitial();
    sceneObject().setActive(false);
    writeInt(keys::NotReward, 1);
    engine().store().save();
}

// Adds to the current balance, so 250 becomes 350; with no prefmanager nothing is paid.
void RewardedInterPanel::Reward() {
    debugLog("RewardedInterPanel: reward earned, +100 coins");
    if (prefmanager* prefs = prefmanager::instance.get()) prefs->SetcoinsValue(prefs->Getcoinsvalue() + 100);
}

}  // namespace qm
