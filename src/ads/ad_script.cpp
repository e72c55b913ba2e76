// AdScript: the direct test-unit interstitial and rewarded ad.
#include "ads/ad_script.hpp"

#include "platform/engine.hpp"
#include "services/services.hpp"

namespace qm {

void AdScript::describe(TypeBuilder<AdScript>& t) {
    t.field(QM_MEMBER(AdScript, interstitial_Ad_ID))
        .field(QM_MEMBER(AdScript, rewardedAd_ID))
        .op(QM_MEMBER(AdScript, RequestInterstitial))
        .op(QM_MEMBER(AdScript, RequestRewardedVideo))
        .op(QM_MEMBER(AdScript, ShowInterstitial))
        .op(QM_MEMBER(AdScript, ShowRewardedVideo));
}
QM_REGISTER(AdScript);

namespace {

// A replaced ad is destroyed at once unless it is on screen; then it waits for its close.
template <class Ad>
void retire(std::shared_ptr<Ad>& current, std::shared_ptr<Ad>& shown) {
    if (!current) return;
    if (current->state() == AdObject::State::Showing) {
        if (shown && shown != current) shown->destroy();
        shown = std::move(current);
    } else if (current != shown) {
        current->destroy();
    }
    current.reset();
}

}  // namespace

void AdScript::start() {
    interstitial_Ad_ID = TestAdUnits::kInterstitial;
    rewardedAd_ID = TestAdUnits::kRewarded;
    Services::of(engine()).ads().initialize([](const AdapterStatusMap&) {});
    RequestInterstitial();
    RequestRewardedVideo();
}

void AdScript::onDestroy() {
    rewardSub_.detach();
    for (auto* ad : {&interstitial_Ad, &shownInterstitial_})
        if (*ad) (*ad)->destroy();
    for (auto* ad : {&rewardedAd, &shownRewarded_})
        if (*ad) (*ad)->destroy();
    interstitial_Ad.reset();
    shownInterstitial_.reset();
    rewardedAd.reset();
    shownRewarded_.reset();
}

void AdScript::RequestInterstitial() {
    if (interstitial_Ad_ID.empty()) return;
    retire(interstitial_Ad, shownInterstitial_);
    interstitial_Ad = Services::of(engine()).ads().createInterstitial();
    std::weak_ptr<InterstitialAd> weak = interstitial_Ad;
    interstitial_Ad->loaded.subscribe(onMainLoop<AdScript>(*this, [](AdScript& s) { s.HandleOnAdLoaded(); }));
    // The shown ad is let go of once it is off screen, whichever way it left.
    auto done = onMainLoop<AdScript>(*this, [weak](AdScript& s) {
        if (auto a = weak.lock(); a && a == s.shownInterstitial_) {
            a->destroy();
            s.shownInterstitial_.reset();
        }
    });
    interstitial_Ad->closed.subscribe(done);
    interstitial_Ad->failedToShow.subscribe([done](const AdError&) { done(); });
    // NOTE: the consent answer governs these requests too, as it does the manager's.
    interstitial_Ad->load(interstitial_Ad_ID, consentRequest(personalisedAdsAllowed()));
}

void AdScript::RequestRewardedVideo() {
    if (rewardedAd_ID.empty()) return;
    retire(rewardedAd, shownRewarded_);
    rewardedAd = Services::of(engine()).ads().createRewarded();
    std::weak_ptr<RewardedAd> weak = rewardedAd;
    rewardSub_.attach(rewardedAd, [this](const AdReward&) { HandleUserEarnedReward(); });
    // Only the current ad's close asks again; a replaced one is just let go of.
    auto whenCurrent = [weak](void (AdScript::*handler)()) {
        return [weak, handler](AdScript& s) {
            auto a = weak.lock();
            if (!a) return;
            if (a == s.rewardedAd) {
                (s.*handler)();
            } else if (a == s.shownRewarded_) {
                a->destroy();
                s.shownRewarded_.reset();
            }
        };
    };
    rewardedAd->closed.subscribe(onMainLoop<AdScript>(*this, whenCurrent(&AdScript::HandleRewardedAdClosed)));
    auto failed = onMainLoop<AdScript>(*this, whenCurrent(&AdScript::HandleRewardedAdFailedToShow));
    rewardedAd->failedToShow.subscribe([failed](const AdError&) { failed(); });
    rewardedAd->load(rewardedAd_ID, consentRequest(personalisedAdsAllowed()));
}

// NOTE: these ads are the game's own full-screen ads too: they set the manager's AdShown, so
// the resume after them shows no app-open ad.
void AdScript::ShowInterstitial() {
    if (!interstitial_Ad || !interstitial_Ad->isLoaded()) return;
    markAdShown();
    interstitial_Ad->show();
    RequestInterstitial();  // the shown object is kept until its close, then destroyed
}

void AdScript::ShowRewardedVideo() {
    if (!rewardedAd || !rewardedAd->isLoaded()) return;
    markAdShown();
    rewardedAd->show();
}

void AdScript::HandleOnAdLoaded() {}

// NOTE: grants nothing and asks for no ad: the close that follows asks again, once.
void AdScript::HandleUserEarnedReward() {}

void AdScript::HandleRewardedAdClosed() { RequestRewardedVideo(); }

// A failed show counts as a close.
void AdScript::HandleRewardedAdFailedToShow() { RequestRewardedVideo(); }

}  // namespace qm
