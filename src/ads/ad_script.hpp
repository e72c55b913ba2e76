// AdScript: talks to the ad SDK directly, without the manager, with the network's test units:
// an interstitial and a rewarded ad that keep themselves loaded.
#pragma once
#include <memory>
#include <string>

#include "ads/ad_loader_common.hpp"
#include "platform/component.hpp"
#include "services/ad_sdk.hpp"

namespace qm {

class AdScript : public Component {
    QM_COMPONENT(AdScript)
public:
    std::shared_ptr<InterstitialAd> interstitial_Ad;
    std::shared_ptr<RewardedAd> rewardedAd;
    std::string interstitial_Ad_ID;
    std::string rewardedAd_ID;

    void start() override;
    void onDestroy() override;

    void RequestInterstitial();
    void RequestRewardedVideo();
    void ShowInterstitial();
    void ShowRewardedVideo();

    void HandleOnAdLoaded();
    void HandleUserEarnedReward();  // SDK thread
    void HandleRewardedAdClosed();
    void HandleRewardedAdFailedToShow();

private:
    // Ads on screen that a newer request has replaced; each is destroyed once, at its close.
    std::shared_ptr<InterstitialAd> shownInterstitial_;
    std::shared_ptr<RewardedAd> shownRewarded_;
    RewardSubscription rewardSub_;
};

}  // namespace qm
