// The rewarded-interstitial loader: load with one completion, show with the reward callback,
// the next load right after the show.
#include "ads/rewarded_interstitial.hpp"

#include "services/services.hpp"

namespace qm {

void RewardedInterstitial::describe(TypeBuilder<RewardedInterstitial>& t) {
    describeLoader(t).field(QM_MEMBER(RewardedInterstitial, isRewarded));
}
QM_REGISTER(RewardedInterstitial);

// NOTE: this format too carries the consent extra, so a refusal holds for every request.
void RewardedInterstitial::startLoad(const std::string& unit, const AdRequest& request) {
    Services::of(engine()).ads().loadRewardedInterstitial(
        unit, request, latestAnswerTo(&RewardedInterstitial::adLoadCallback));
}

void RewardedInterstitial::adLoadCallback(const std::shared_ptr<RewardedInterstitialAd>& ad,
                                          const std::optional<AdError>& error) {
    if (!error && ad)
        AdView = ad;
    else
        loadFailed();
}

void RewardedInterstitial::RewardedCompleted(const AdReward&) { isRewarded = true; }

bool RewardedInterstitial::IsAdAvailable() { return heldOrStartLoad(AdView != nullptr); }

void RewardedInterstitial::ShowAd(RewardAction _Reward) {
    if (AdView) {
        markAdShown();
        // NOTE: a report of the earlier show still waiting for its frame is paid to it.
        takeReward(
            AdView, std::move(_Reward), [this](const AdReward& r) { RewardedCompleted(r); },
            engine().mainLoopQueue());
        adLog("RewardInterStitial Showed");
        AdLoading = false;
        showKeptUntilClosed();  // so the load below cannot drop the ad on screen
    } else if (!AdLoading) {
        LoadAd();
    }
    if (!AdLoading) reloadAfterUse();
}

void RewardedInterstitial::update() { payPending(); }

void RewardedInterstitial::onDestroy() { stopListening(); }

}  // namespace qm
