// The rewarded-ad loader: unit-id fallback, reload on close, and the reward hand-over.
#include "ads/rewarded.hpp"

#include "platform/engine.hpp"

namespace qm {

void Rewarded::describe(TypeBuilder<Rewarded>& t) {
    t.field("AdUnitID", &Rewarded::AdUnitID)
        .field("AdCount", &Rewarded::AdCount)
        .field("Consent", &Rewarded::Consent)
        .field("AdLoading", &Rewarded::AdLoading)
        .field("isRewarded", &Rewarded::isRewarded)
        .op("LoadAd", &Rewarded::LoadAd);
}
QM_REGISTER(Rewarded);

void Rewarded::LoadAd() {
    if (AdUnitID.empty()) return;  // NOTE: nothing to ask for; the slot stays resting
    Consent = personalisedAdsAllowed();
    AdLoading = true;
    if (AdView) AdView->failedToLoad.unsubscribe(failedSub_);  // let go of, not destroyed
    AdView.reset();
    if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size())) AdCount = 0;
    adLog("Rewarded Loading with ID Number" + std::to_string(AdCount));
    const std::string& unit = AdUnitID[AdCount];
    AdRequest request = consentRequest(Consent);
    AdView = engine().services().ads().createRewarded();
    attachHandlers(AdView);  // NOTE: before the load, so no answer slips past
    AdView->load(unit, request);
}

void Rewarded::attachHandlers(const std::shared_ptr<RewardedAd>& ad) {
    std::weak_ptr<RewardedAd> weak = ad;
    auto closed = onMainLoop<Rewarded>(*this, [weak](Rewarded& s) {
        if (auto a = weak.lock()) s.AdClosed(a);
    });
    ad->closed.subscribe(closed);
    ad->failedToShow.subscribe([closed](const AdError&) { closed(); });  // NOTE: counts as a close
    auto failed = onMainLoop<Rewarded>(*this, [weak](Rewarded& s) {
        if (auto a = weak.lock()) s.AdFailedtoLoad(a);
    });
    failedSub_ = ad->failedToLoad.subscribe([failed](const AdError&) { failed(); });
    ad->loaded.subscribe(onMainLoop<Rewarded>(*this, [weak](Rewarded& s) {
        if (auto a = weak.lock()) s.AdLoaded(a);
    }));
}

void Rewarded::AdLoaded(const std::shared_ptr<RewardedAd>& ad) {
    if (ad != AdView) return;
    adLog("Rewarded Loaded with ID Number" + std::to_string(AdCount));
}

void Rewarded::AdFailedtoLoad(const std::shared_ptr<RewardedAd>& ad) {
    if (ad != AdView) return;
    if (int next = nextUnitAfterFailure(AdCount, AdUnitID); next >= 0) {
        AdCount = next;
        LoadAd();
        return;
    }
    adLog("Rewarded Failed to Load");
    AdLoading = false;
    AdCount = 0;
}

void Rewarded::AdClosed(const std::shared_ptr<RewardedAd>& ad) {
    if (ad == onScreen_) onScreen_.reset();
    if (ad != AdView) return;
    AdLoading = false;
    AdCount = 0;
    LoadAd();
}

// Any thread: only the flag; update hands it over on the main loop.
void Rewarded::RewardedCompleted() { isRewarded = true; }

bool Rewarded::isAdAvailable() {
    if (AdView && AdView->isLoaded()) return true;
    if (!AdLoading) LoadAd();
    return false;
}

void Rewarded::ShowAd(RewardAction _Reward) {
    // NOTE: a report still waiting for its frame belongs to the earlier show: pay it to that
    // show's action now instead of dropping it.
    payPendingReward(isRewarded, RewardHandle);
    adLog("Rewarded Show Called");
    if (!isAdAvailable()) return;
    markAdShown();
    reward_.attach(AdView, [this](const AdReward&) { RewardedCompleted(); });  // the earlier ad is now silent
    payPendingReward(isRewarded, RewardHandle);
    RewardHandle = std::move(_Reward);
    onScreen_ = AdView;
    AdView->show();
}

void Rewarded::update() { payPendingReward(isRewarded, RewardHandle); }

void Rewarded::onDestroy() { reward_.detach(); }

}  // namespace qm
