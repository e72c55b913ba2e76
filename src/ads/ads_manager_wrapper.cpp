// The ad manager: start-up of the SDK and its loads in turn, the gate, and the operations the
// screens call through Instance.
#include "ads/ads_manager_wrapper.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "services/services.hpp"

namespace qm {

Ref<AdsManagerWrapper> AdsManagerWrapper::Instance;

void AdsManagerWrapper::describe(TypeBuilder<AdsManagerWrapper>& t) {
    t.field(QM_MEMBER(AdsManagerWrapper, InitSucceded))
        .field(QM_MEMBER(AdsManagerWrapper, AdShown))
        .field(QM_MEMBER(AdsManagerWrapper, testDeviceIds))
        .field(QM_MEMBER(AdsManagerWrapper, TopBannerCalled))
        .op(QM_MEMBER(AdsManagerWrapper, initialize))
        .op(QM_MEMBER(AdsManagerWrapper, ShowInterstitial))
        .op(QM_MEMBER(AdsManagerWrapper, ShowCpinterstitial))
        .op(QM_MEMBER(AdsManagerWrapper, ShowRewardedInterStitialHandler))
        .op(QM_MEMBER(AdsManagerWrapper, HideBanner))
        .op(QM_MEMBER(AdsManagerWrapper, HideRectBanner))
        .op(QM_MEMBER(AdsManagerWrapper, ShowAppOpen))
        .op(QM_MEMBER(AdsManagerWrapper, LoadAdsInTurn));
}
QM_REGISTER(AdsManagerWrapper);

// The first manager wins and lives for the whole run; a later copy removes its own object.
void AdsManagerWrapper::awake() {
    if (!claimInstance(Instance, *this)) return;
    engine().keepAcrossLoads(sceneObject());
    // NOTE: every full-screen ad of the game counts, the package's included, so the resume
    // after it shows no app-open ad straight after it.
    Ref<AdsManagerWrapper> self(this);
    netShown_ = Services::of(engine()).crossNetwork().shown.subscribe(
        [self](CrossNetworkAds::Kind, CrossNetworkAds::Network) {
            if (self) self->AdShown = true;
        });
}

void AdsManagerWrapper::onDestroy() {
    if (netShown_) Services::of(engine()).crossNetwork().shown.unsubscribe(netShown_);
}

void AdsManagerWrapper::initialize(bool /*agree*/) {
    AdSdk& sdk = Services::of(engine()).ads();
    // NOTE: test devices are configured before the SDK starts, so its first requests see them.
    if (!testDeviceIds.empty()) sdk.setRequestConfiguration(RequestConfiguration{testDeviceIds});
    // The completion is posted to the main loop whichever thread the SDK answers on.
    auto queue = engine().mainLoopQueue();
    Ref<AdsManagerWrapper> self(this);
    sdk.initialize([queue, self](const AdapterStatusMap& statuses) {
        queue->postTo<AdsManagerWrapper>(
            self, [statuses](AdsManagerWrapper& m) { m.onInitializationComplete(statuses); });
    });
    Log("Init Called");
}

void AdsManagerWrapper::onInitializationComplete(const AdapterStatusMap& statuses) {
    for (const auto& [name, status] : statuses) {
        if (status.state == AdapterStatus::State::NotReady)
            debugLog("Adapter: " + name + " not ready.");
        else
            debugLog("Adapter: " + name + " is initialized.");
    }
    startRoutine(LoadAdsInTurn());
}

Routine AdsManagerWrapper::LoadAdsInTurn() {
    Log("Init Success");
    if (_inter) _inter->LoadAd();
    co_await seconds(0.2);
    if (_rewarded) _rewarded->LoadAd();
    co_await seconds(0.2);
    if (_cp) _cp->LoadAd();
    co_await seconds(0.2);
    if (_rewardInter) _rewardInter->LoadAd();
    co_await seconds(0.2);
    if (_appOpen) _appOpen->LoadAd();
    InitSucceded = true;
}

void AdsManagerWrapper::ShowInterstitial() {
    if (InitSucceded && _inter) _inter->ShowAd();
}

void AdsManagerWrapper::ShowCpinterstitial() {
    if (InitSucceded && _cp) _cp->ShowAd();
}

bool AdsManagerWrapper::IsInterstitialAvailable() {
    return InitSucceded && _inter && _inter->isAdAvailable();
}

void AdsManagerWrapper::ShowRewardedVideo(RewardAction _Reward) {
    if (InitSucceded && _rewarded) _rewarded->ShowAd(std::move(_Reward));
}

void AdsManagerWrapper::ShowRewardedInterStitial(RewardAction _Reward) {
    if (InitSucceded && _rewardInter) _rewardInter->ShowAd(std::move(_Reward));
}

bool AdsManagerWrapper::IsRewardedInterAvailable() {
    return InitSucceded && _rewardInter && _rewardInter->IsAdAvailable();
}

// Not gated: the countdown panel when a rewarded interstitial is held, else the interstitial.
void AdsManagerWrapper::ShowRewardedInterStitialHandler() {
    if (_rewardInter && _rewardInter->IsAdAvailable()) {
        if (RewardPanel) RewardPanel->setActive(true);
        return;
    }
    if (_inter) _inter->ShowAd();
}

bool AdsManagerWrapper::IsRewardedVideoAvailable() {
    return InitSucceded && _rewarded && _rewarded->isAdAvailable();
}

void AdsManagerWrapper::ShowBanner(AdPosition adPosition, BannerSize _adSize) {
    if (!InitSucceded || TopBannerCalled) return;
    TopBannerCalled = true;
    if (_banner) _banner->ShowAd(adPosition, _adSize);
}

void AdsManagerWrapper::HideBanner() {
    if (!InitSucceded) return;
    TopBannerCalled = false;
    if (_banner) _banner->HideAd();
}

void AdsManagerWrapper::ShowRectBanner(AdPosition adPosition, BannerSize _adsize) {
    if (InitSucceded && _rectBanner) _rectBanner->ShowAd(adPosition, _adsize);
}

void AdsManagerWrapper::HideRectBanner() {
    if (!InitSucceded) return;
    TopBannerCalled = false;  // the flag of the other slot too, as the screens rely on
    if (_rectBanner) _rectBanner->HideAd();
}

// Marks the ad as shown even when none was on hand, so the next resume shows none either.
void AdsManagerWrapper::ShowAppOpen() {
    if (!InitSucceded) return;
    if (_appOpen) _appOpen->ShowAd();
    AdShown = true;
}

void AdsManagerWrapper::Log(const std::string& text) {
    debugLog(text);
    if (Text* label = _log.get()) label->text = text;
}

}  // namespace qm
