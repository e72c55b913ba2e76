// RewardedInterstitial: the loader of the rewarded-interstitial slot. It holds only an ad the
// SDK delivered, starts the next load within the show, and hands the reward over like Rewarded.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ads/ad_loader.hpp"
#include "ads/ad_loader_common.hpp"
#include "services/ad_sdk.hpp"

namespace qm {

class RewardedInterstitial : public AdLoader<RewardedInterstitial, RewardedInterstitialAd>,
                             public RewardHandOver {
    QM_COMPONENT(RewardedInterstitial)
public:
    // No loaded line for this format.
    static constexpr AdLoaderTexts kTexts{"RewardInterStitial Loading ID Number", nullptr,
                                          "RewardInterStitial Failed to Load"};

    bool IsAdAvailable();
    void ShowAd(RewardAction _Reward);

    void adLoadCallback(const std::shared_ptr<RewardedInterstitialAd>& ad,
                        const std::optional<AdError>& error);
    void RewardedCompleted(const AdReward& reward);  // any thread: raises isRewarded only

    void update() override;
    void onDestroy() override;

private:
    void letGoOfAd() override { AdView.reset(); }
    void startLoad(const std::string& unit, const AdRequest& request) override;
};

}  // namespace qm
