// RewardedInterstitial: the loader of the rewarded-interstitial slot. It holds only an ad the
// SDK delivered, starts the next load within the show, and hands the reward over like Rewarded.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_loader_common.hpp"
#include "platform/ad_sdk.hpp"
#include "platform/component.hpp"

namespace qm {

class RewardedInterstitial : public Component {
    QM_COMPONENT(RewardedInterstitial)
public:
    std::shared_ptr<RewardedInterstitialAd> AdView;
    std::vector<std::string> AdUnitID;
    int AdCount = 0;
    bool Consent = true;
    bool AdLoading = false;
    std::atomic<bool> isRewarded{false};
    RewardAction RewardHandle;

    void LoadAd();
    bool IsAdAvailable();
    void ShowAd(RewardAction _Reward);

    void adLoadCallback(const std::shared_ptr<RewardedInterstitialAd>& ad,
                        const std::optional<AdError>& error);
    void RewardedCompleted(const AdReward& reward);  // any thread: raises isRewarded only

    void update() override;
    void onDestroy() override;

private:
    std::uint64_t loadSerial_ = 0;  // tells the answer of the latest load from older ones
    std::shared_ptr<RewardedInterstitialAd> onScreen_;
    RewardSubscription reward_;
};

}  // namespace qm
