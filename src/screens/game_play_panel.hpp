// GamePlayPanel_qm: turns a request to watch an ad into a shown rewarded ad (ad manager
// first, then the second network of the cross-network package) and the earned reward into
// its grant: coins, a tube, a hint, a skipped level or the level-complete bonus.
#pragma once
#include <functional>
#include <string>

#include "platform/component.hpp"
#include "screens/reward_grant.hpp"
#include "services/cross_network.hpp"

namespace qm {

class GamePlayPanel_qm : public Component {
    QM_COMPONENT(GamePlayPanel_qm)
public:
    // Grant codes.
    enum Grant { Coins = 1, Tube = 2, Hint = 3, Skip = 4, LevelBonus = 5 };
    static constexpr int kCoinsGrant = 100;

    void update() override;
    void onApplicationPause(bool paused) override;

    void OnClickRewardAd(int n);
    void RewardedGrant();
    void RewardedAdCompletedHandler(CrossNetworkAds::Network network, const std::string& placement);
    void netBRewarded();
    void netARewarded();
    void rewarded_netB_netA();
    void OnClickSkipNetB();
    void TriggerAds();
    void OnClickMenu();
    void ShowIntersititial();
    void ShowReward();
    void ShowInterstitialReward();
    void OnClickUndo();
    void skipButtonCheck();

    // The grant of code `n` as it stands now: who asks, and for 5 the shown panel's band.
    RewardGrant grantFor(int n);

private:
    CrossNetworkAds& net() const;
    // Shows the package's rewarded ad on `network` when one is ready; `pay` runs on its
    // reward. False when none was ready.
    bool showPackageRewarded(CrossNetworkAds::Network network, std::function<void()> pay);

    int rewardedvalue = 0;   // the latest request's code
    int indexads = 0;        // set by OnClickSkipNetB; nothing reads it
    int claimOnScreen_ = 0;  // the code of the request whose ad is up; 0 when none is
};

}  // namespace qm
