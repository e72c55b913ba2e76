// The gameplay screen's rewarded actions and its direct calls to the cross-network package.
#include "screens/game_play_panel.hpp"

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "progress/sound_manager.hpp"
#include "screens/level_complete_reward.hpp"
#include "services/services.hpp"

namespace qm {

void GamePlayPanel_qm::describe(TypeBuilder<GamePlayPanel_qm>& t) {
    t.op(QM_MEMBER(GamePlayPanel_qm, OnClickRewardAd))
        .op(QM_MEMBER(GamePlayPanel_qm, RewardedGrant))
        .op(QM_MEMBER(GamePlayPanel_qm, netBRewarded))
        .op(QM_MEMBER(GamePlayPanel_qm, netARewarded))
        .op(QM_MEMBER(GamePlayPanel_qm, rewarded_netB_netA))
        .op(QM_MEMBER(GamePlayPanel_qm, OnClickSkipNetB))
        .op(QM_MEMBER(GamePlayPanel_qm, TriggerAds))
        .op(QM_MEMBER(GamePlayPanel_qm, OnClickMenu))
        .op(QM_MEMBER(GamePlayPanel_qm, ShowIntersititial))
        .op(QM_MEMBER(GamePlayPanel_qm, ShowReward))
        .op(QM_MEMBER(GamePlayPanel_qm, ShowInterstitialReward))
        .op(QM_MEMBER(GamePlayPanel_qm, OnClickUndo))
        .op(QM_MEMBER(GamePlayPanel_qm, skipButtonCheck));
}
QM_REGISTER(GamePlayPanel_qm);

using Network = CrossNetworkAds::Network;

CrossNetworkAds& GamePlayPanel_qm::net() const { return Services::of(engine()).crossNetwork(); }

void GamePlayPanel_qm::update() { skipButtonCheck(); }

// A full-screen ad sends the game to the background; the return means it has closed.
void GamePlayPanel_qm::onApplicationPause(bool paused) {
    if (!paused) claimOnScreen_ = 0;
}

RewardGrant GamePlayPanel_qm::grantFor(int n) {
    RewardGrant g{n, 0, Ref<GamePlayPanel_qm>(this), {}, {}};
    if (n == LevelBonus)
        if (auto* panel = engine().findObjectOfType<levelcompeletedoublereward>()) {
            g.amount = panel->bandReward();
            g.rewardPanel = Ref<levelcompeletedoublereward>(panel);
            g.showingPaid = panel->showingMark();
        }
    return g;
}

// NOTE: the grant is fixed when the ad is asked for and paid through the store whether or
// not this panel is still there when the reward arrives (see RewardGrant). The same offer
// claimed again while its ad is up asks for no second ad.
void GamePlayPanel_qm::OnClickRewardAd(int n) {
    if (n != 0 && n == claimOnScreen_) return;
    if (SoundManager* s = SoundManager::instance.get()) s->PlaySound();
    rewardedvalue = n;
    Ref<GamePlayPanel_qm> self(this);
    auto settle = [self, n] {
        if (self && self->claimOnScreen_ == n) self->claimOnScreen_ = 0;
    };
    auto pay = [settle, grant = grantFor(n).once()] {
        settle();
        grant();
    };
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) {
        if (ads->IsRewardedInterAvailable()) {
            claimOnScreen_ = n;
            return ads->ShowRewardedInterStitial(pay);
        }
        if (ads->IsRewardedVideoAvailable()) {
            claimOnScreen_ = n;
            return ads->ShowRewardedVideo(pay);
        }
    }
    claimOnScreen_ = n;  // before the show: a refusal may answer at once
    if (!showPackageRewarded(Network::B, pay)) claimOnScreen_ = 0;
}

// Pays the latest request's code now.
void GamePlayPanel_qm::RewardedGrant() { grantFor(rewardedvalue).pay(); }

void GamePlayPanel_qm::RewardedAdCompletedHandler(Network, const std::string&) { RewardedGrant(); }

bool GamePlayPanel_qm::showPackageRewarded(Network network, std::function<void()> pay) {
    if (!net().isRewardedReady(network)) return false;
    Ref<GamePlayPanel_qm> self(this);
    int code = rewardedvalue;
    // A refusal (another ad is on screen) pays nothing and leaves the offer open again.
    auto failed = [self, code] {
        if (self && self->claimOnScreen_ == code) self->claimOnScreen_ = 0;
    };
    net().showRewarded(network, {std::move(pay), failed});
    return true;
}

// The package's own rewarded ads pay the latest request's code, fixed at the show.
void GamePlayPanel_qm::netBRewarded() { showPackageRewarded(Network::B, grantFor(rewardedvalue).once()); }

void GamePlayPanel_qm::netARewarded() { showPackageRewarded(Network::A, grantFor(rewardedvalue).once()); }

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

void GamePlayPanel_qm::ShowReward() { showPackageRewarded(Network::Default, grantFor(rewardedvalue).once()); }

void GamePlayPanel_qm::ShowInterstitialReward() {
    if (net().isRewardedInterstitialReady()) net().showRewardedInterstitial();
}

void GamePlayPanel_qm::OnClickUndo() {}

// Asked every frame; the answer is not used.
void GamePlayPanel_qm::skipButtonCheck() { (void)net().isRewardedReady(); }

}  // namespace qm
