// Rewarded: the loader of the rewarded-ad slot. The SDK's earned-reward report only raises
// isRewarded; the reward action runs in update, on the main loop, once per report.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_loader_common.hpp"
#include "platform/ad_sdk.hpp"
#include "platform/component.hpp"

namespace qm {

class Rewarded : public Component {
    QM_COMPONENT(Rewarded)
public:
    std::shared_ptr<RewardedAd> AdView;
    std::vector<std::string> AdUnitID;
    int AdCount = 0;
    bool Consent = true;
    bool AdLoading = false;
    std::atomic<bool> isRewarded{false};
    RewardAction RewardHandle;

    void LoadAd();
    bool isAdAvailable();
    void ShowAd(RewardAction _Reward);

    void AdLoaded(const std::shared_ptr<RewardedAd>& ad);
    void AdFailedtoLoad(const std::shared_ptr<RewardedAd>& ad);
    void AdClosed(const std::shared_ptr<RewardedAd>& ad);
    void RewardedCompleted();  // any thread: raises isRewarded only

    void update() override;
    void onDestroy() override;

private:
    void attachHandlers(const std::shared_ptr<RewardedAd>& ad);

    std::shared_ptr<RewardedAd> onScreen_;
    Subscription failedSub_;
    RewardSubscription reward_;  // after isRewarded: it goes first, so no report outlives the flag
};

}  // namespace qm
