// GamePlayPanel_qm: turns a request to watch an ad into a shown rewarded ad (ad manager
// first, then the second network of the cross-network package) and the earned reward into
// its grant: coins, a tube, a hint, a skipped level or the level-complete bonus.
#pragma once
#include <string>

#include "platform/ad_sdk_event.hpp"
#include "platform/component.hpp"
#include "platform/cross_network.hpp"

namespace qm {

class GamePlayPanel_qm : public Component {
    QM_COMPONENT(GamePlayPanel_qm)
public:
    // Grant codes.
    enum Grant { Coins = 1, Tube = 2, Hint = 3, Skip = 4, LevelBonus = 5 };
    static constexpr int kCoinsGrant = 100;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;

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

private:
    CrossNetworkAds& net() const;
    void unsubscribe();

    int rewardedvalue = 0;  // the latest request's code; paid when a reward arrives
    int indexads = 0;       // set by OnClickSkipNetB; nothing reads it
    Subscription completed_;
};

}  // namespace qm
