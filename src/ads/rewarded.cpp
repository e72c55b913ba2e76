// The rewarded-ad loader: unit-id fallback, reload on close, and the reward hand-over.
#include "ads/rewarded.hpp"

#include "services/services.hpp"

namespace qm {

void Rewarded::describe(TypeBuilder<Rewarded>& t) {
    describeLoader(t).field(QM_MEMBER(Rewarded, isRewarded));
}
QM_REGISTER(Rewarded);

// The previous object is let go of, not destroyed.
void Rewarded::letGoOfAd() {
    if (AdView) AdView->failedToLoad.unsubscribe(failedSub_);
    AdView.reset();
}

void Rewarded::startLoad(const std::string& unit, const AdRequest& request) {
    AdView = Services::of(engine()).ads().createRewarded();
    listenClosed(AdView, &Rewarded::AdClosed);  // NOTE: before the load, so no answer slips past
    failedSub_ = listenFailedToLoad(AdView, &Rewarded::AdFailedtoLoad);
    listenLoaded(AdView, &Rewarded::AdLoaded);
    AdView->load(unit, request);
}

void Rewarded::AdLoaded(const std::shared_ptr<RewardedAd>& ad) {
    if (ad == AdView) logLoaded();
}

void Rewarded::AdFailedtoLoad(const std::shared_ptr<RewardedAd>& ad) {
    if (ad == AdView) loadFailed();
}

void Rewarded::AdClosed(const std::shared_ptr<RewardedAd>& ad) {
    if (ad == onScreen_) onScreen_.reset();
    if (ad == AdView) reloadAfterUse();
}

// Any thread: only the flag; update hands it over on the main loop.
void Rewarded::RewardedCompleted() { isRewarded = true; }

bool Rewarded::isAdAvailable() { return heldOrStartLoad(AdView && AdView->isLoaded()); }

void Rewarded::ShowAd(RewardAction _Reward) {
    // NOTE: a report still waiting for its frame belongs to the earlier show: pay it to that
    // show's action now instead of dropping it.
    payPending();
    adLog("Rewarded Show Called");
    if (!isAdAvailable()) return;
    markAdShown();
    takeReward(
        AdView, std::move(_Reward), [this](const AdReward&) { RewardedCompleted(); },
        engine().mainLoopQueue());
    onScreen_ = AdView;
    AdView->show();
}

void Rewarded::update() { payPending(); }

void Rewarded::onDestroy() { stopListening(); }

}  // namespace qm
