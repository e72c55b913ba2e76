// The gameplay screen's rewarded actions and its direct calls to the cross-network package.
#include "screens/game_play_panel.hpp"

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"
#include "progress/sound_manager.hpp"
#include "screens/level_complete_reward.hpp"
#include "screens/ui_manager.hpp"

namespace qm {

void GamePlayPanel_qm::describe(TypeBuilder<GamePlayPanel_qm>& t) {
    t.op("OnClickRewardAd", &GamePlayPanel_qm::OnClickRewardAd)
        .op("RewardedGrant", &GamePlayPanel_qm::RewardedGrant)
        .op("netBRewarded", &GamePlayPanel_qm::netBRewarded)
        .op("netARewarded", &GamePlayPanel_qm::netARewarded)
        .op("rewarded_netB_netA", &GamePlayPanel_qm::rewarded_netB_netA)
        .op("OnClickSkipNetB", &GamePlayPanel_qm::OnClickSkipNetB)
        .op("TriggerAds", &GamePlayPanel_qm::TriggerAds)
        .op("OnClickMenu", &GamePlayPanel_qm::OnClickMenu)
        .op("ShowIntersititial", &GamePlayPanel_qm::ShowIntersititial)
        .op("ShowReward", &GamePlayPanel_qm::ShowReward)
        .op("ShowInterstitialReward", &GamePlayPanel_qm::ShowInterstitialReward)
        .op("OnClickUndo", &GamePlayPanel_qm::OnClickUndo)
        .op("skipButtonCheck", &GamePlayPanel_qm::skipButtonCheck);
}
QM_REGISTER(GamePlayPanel_qm);

using Network = CrossNetworkAds::Network;

// NOTE: one subscription while enabled, withdrawn on disable and destroy, so a panel enabled
// twice still pays one grant per completed ad, and no handler outlives its panel.
void GamePlayPanel_qm::onEnable() {
    unsubscribe();
    Ref<GamePlayPanel_qm> self(this);
    completed_ = net().rewardedCompleted.subscribe([self](Network n, const std::string& placement) {
        if (self) self->RewardedAdCompletedHandler(n, placement);
    });
}

void GamePlayPanel_qm::onDisable() { unsubscribe(); }
void GamePlayPanel_qm::onDestroy() { unsubscribe(); }

CrossNetworkAds& GamePlayPanel_qm::net() const { return engine().services().crossNetwork(); }

void GamePlayPanel_qm::unsubscribe() {
    if (completed_) net().rewardedCompleted.unsubscribe(completed_);
}

void GamePlayPanel_qm::update() { skipButtonCheck(); }

void GamePlayPanel_qm::OnClickRewardAd(int n) {
    if (SoundManager* s = SoundManager::instance.get()) s->PlaySound();
    rewardedvalue = n;
    Ref<GamePlayPanel_qm> self(this);
    auto grant = [self] {
        if (self) self->RewardedGrant();
    };
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) {
        if (ads->IsRewardedInterAvailable()) return ads->ShowRewardedInterStitial(grant);
        if (ads->IsRewardedVideoAvailable()) return ads->ShowRewardedVideo(grant);
    }
    netBRewarded();
}

// The code is read when the reward arrives: the latest request wins.
void GamePlayPanel_qm::RewardedGrant() {
    UIManager_qm* hud = UIManager_qm::instance.get();
    switch (rewardedvalue) {
        case Coins:
            writeInt(keys::coinsvalue.name, readInt(keys::coinsvalue) + kCoinsGrant);
            break;
        case Tube:
            writeInt(keys::tubepref.name, readInt(keys::tubepref) + 1);
            if (hud) hud->Setaddtubeandhintvalue();
            break;
        case Hint:
            writeInt(keys::hintpref.name, readInt(keys::hintpref) + 1);
            if (hud) hud->Setaddtubeandhintvalue();
            break;
        case Skip:
            if (hud) hud->SkipLevel();
            break;
        case LevelBonus:
            if (auto* panel = engine().findObjectOfType<levelcompeletedoublereward>())
                panel->assigndoublereward();
            break;
        default:
            break;
    }
}

void GamePlayPanel_qm::RewardedAdCompletedHandler(Network, const std::string&) { RewardedGrant(); }

void GamePlayPanel_qm::netBRewarded() {
    if (net().isRewardedReady(Network::B)) net().showRewarded(Network::B);
}

void GamePlayPanel_qm::netARewarded() {
    if (net().isRewardedReady(Network::A)) net().showRewarded(Network::A);
}

void GamePlayPanel_qm::rewarded_netB_netA() {
    if (net().isRewardedReady(Network::A))
        netARewarded();
    else
        netBRewarded();
}

void GamePlayPanel_qm::OnClickSkipNetB() {
    if (!net().isRewardedReady(Network::B)) return;
    indexads = 1;
    netBRewarded();
}

// Both questions are asked before either is shown; at most one interstitial.
void GamePlayPanel_qm::TriggerAds() {
    bool onDefault = net().isInterstitialReady();
    bool onB = net().isInterstitialReady(Network::B);
    if (onDefault)
        net().showInterstitial();
    else if (onB)
        net().showInterstitial(Network::B);
}

void GamePlayPanel_qm::OnClickMenu() { TriggerAds(); }

void GamePlayPanel_qm::ShowIntersititial() {
    if (net().isInterstitialReady()) net().showInterstitial();
}

void GamePlayPanel_qm::ShowReward() {
    if (net().isRewardedReady()) net().showRewarded();
}

void GamePlayPanel_qm::ShowInterstitialReward() {
    if (net().isRewardedInterstitialReady()) net().showRewardedInterstitial();
}

void GamePlayPanel_qm::OnClickUndo() {}

// Asked every frame; the answer is not used.
void GamePlayPanel_qm::skipButtonCheck() { (void)net().isRewardedReady(); }

}  // namespace qm
