// The rewarded-interstitial loader: load with one completion, show with the reward callback,
// the next load right after the show.
#include "ads/rewarded_interstitial.hpp"

#include "platform/engine.hpp"

namespace qm {

void RewardedInterstitial::describe(TypeBuilder<RewardedInterstitial>& t) {
    t.field("AdUnitID", &RewardedInterstitial::AdUnitID)
        .field("AdCount", &RewardedInterstitial::AdCount)
        .field("Consent", &RewardedInterstitial::Consent)
        .field("AdLoading", &RewardedInterstitial::AdLoading)
        .field("isRewarded", &RewardedInterstitial::isRewarded)
        .op("LoadAd", &RewardedInterstitial::LoadAd);
}
QM_REGISTER(RewardedInterstitial);

void RewardedInterstitial::LoadAd() {
    if (AdUnitID.empty()) return;  // NOTE: nothing to ask for; the slot stays resting
    AdView.reset();
    // NOTE: this format too carries the consent extra, so a refusal holds for every request.
    Consent = personalisedAdsAllowed();
    AdLoading = true;
    if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size())) AdCount = 0;
    adLog("RewardInterStitial Loading ID Number" + std::to_string(AdCount));
    const std::string& unit = AdUnitID[AdCount];
    std::uint64_t serial = ++loadSerial_;
    auto queue = engine().mainLoopQueue();
    Ref<RewardedInterstitial> self(this);
    engine().services().ads().loadRewardedInterstitial(
        unit, consentRequest(Consent),
        [queue, self, serial](std::shared_ptr<RewardedInterstitialAd> ad,
                              const std::optional<AdError>& error) {
            queue->postTo<RewardedInterstitial>(self, [serial, ad, error](RewardedInterstitial& s) {
                if (serial == s.loadSerial_) s.adLoadCallback(ad, error);
            });
        });
}

void RewardedInterstitial::adLoadCallback(const std::shared_ptr<RewardedInterstitialAd>& ad,
                                          const std::optional<AdError>& error) {
    if (!error && ad) {
        AdView = ad;  // no loaded line for this format
        return;
    }
    if (int next = nextUnitAfterFailure(AdCount, AdUnitID); next >= 0) {
        AdCount = next;
        LoadAd();
        return;
    }
    adLog("RewardInterStitial Failed to Load");
    AdLoading = false;
    AdCount = 0;
}

void RewardedInterstitial::RewardedCompleted(const AdReward&) { isRewarded = true; }

bool RewardedInterstitial::IsAdAvailable() {
    if (AdView) return true;
    if (!AdLoading) LoadAd();
    return false;
}

void RewardedInterstitial::ShowAd(RewardAction _Reward) {
    if (AdView) {
        markAdShown();
        reward_.attach(AdView, [this](const AdReward& r) { RewardedCompleted(r); });
        payPendingReward(isRewarded, RewardHandle);  // NOTE: the earlier show's report, paid to it
        RewardHandle = std::move(_Reward);
        adLog("RewardInterStitial Showed");
        AdLoading = false;
        // NOTE: the ad on screen is kept until it closes; the load below no longer drops it.
        onScreen_ = AdView;
        std::weak_ptr<RewardedInterstitialAd> weak = AdView;
        auto release = onMainLoop<RewardedInterstitial>(*this, [weak](RewardedInterstitial& s) {
            if (s.onScreen_ == weak.lock()) s.onScreen_.reset();
        });
        AdView->closed.subscribe(release);
        AdView->failedToShow.subscribe([release](const AdError&) { release(); });
        AdView->show();
    } else if (!AdLoading) {
        LoadAd();
    }
    if (!AdLoading) {
        AdCount = 0;
        LoadAd();
    }
}

void RewardedInterstitial::update() { payPendingReward(isRewarded, RewardHandle); }

void RewardedInterstitial::onDestroy() { reward_.detach(); }

}  // namespace qm
