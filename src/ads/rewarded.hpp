// Rewarded: the loader of the rewarded-ad slot. The SDK's earned-reward report only raises
// isRewarded; the reward action runs in update, on the main loop, once per report.
#pragma once
#include <memory>
#include <string>

#include "ads/ad_loader.hpp"
#include "ads/ad_loader_common.hpp"
#include "services/ad_sdk.hpp"

namespace qm {

class Rewarded : public AdLoader<Rewarded, RewardedAd>, public RewardHandOver {
    QM_COMPONENT(Rewarded)
public:
    static constexpr AdLoaderTexts kTexts{"Rewarded Loading with ID Number", "Rewarded Loaded with ID Number",
                                          "Rewarded Failed to Load"};

    bool isAdAvailable();
    void ShowAd(RewardAction _Reward);

    void AdLoaded(const std::shared_ptr<RewardedAd>& ad);
    void AdFailedtoLoad(const std::shared_ptr<RewardedAd>& ad);
    void AdClosed(const std::shared_ptr<RewardedAd>& ad);
    void RewardedCompleted();  // any thread: raises isRewarded only

    void update() override;
    void onDestroy() override;

private:
    void letGoOfAd() override;
    void startLoad(const std::string& unit, const AdRequest& request) override;

    Subscription failedSub_;
};

}  // namespace qm
