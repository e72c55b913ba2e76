// The loader's inserted steps: read "Ads_Show"; on 1 show an interstitial 1.5 s in and go on
// 2 s later, storing 0; otherwise store the value plus one. The banner is hidden at the end.
#include "ads/scene_loader.hpp"

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "progress/keys.hpp"
#include "services/cross_network.hpp"
#include "services/loading_screen.hpp"
#include "services/services.hpp"

namespace qm {

void SceneLoader::describe(TypeBuilder<SceneLoader>& t) {
    t.op(QM_MEMBER(SceneLoader, Interstitial_NetA_NetB)).op(QM_MEMBER(SceneLoader, netARewarded));
}
QM_REGISTER(SceneLoader);

namespace {
constexpr double kBeforeAd = 1.5, kAfterAd = 2.0;  // game seconds around the interstitial

void showInterstitial() {
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) ads->ShowInterstitial();
}
}  // namespace

double adAlternationSeconds() {
    bool due = Engine::current().store().getInt(std::string(keys::Ads_Show.name)) == 1;
    return due ? kBeforeAd + kAfterAd : 0;
}

Routine adAlternation(Ref<SceneLoader> loader) {
    Store& store = Engine::current().store();
    const std::string key(keys::Ads_Show.name);
    int shown = store.getInt(key);  // absent reads 0
    if (shown == 1) {
        co_await seconds(kBeforeAd);
        // The loader lives until the scene load, which comes after these steps.
        if (loader)
            loader->Interstitial_NetA_NetB();
        else
            showInterstitial();
        co_await seconds(kAfterAd);
        store.setInt(key, 0);
    } else {
        store.setInt(key, shown + 1);
    }
    store.save();
}

bool SceneLoader::LoadScene(const std::string& scene) {
    Ref<SceneLoader> self(this);
    LoadRequest request(
        scene, {LoadStep::await([self] { return adAlternation(self); }, adAlternationSeconds)}, {[self] {
            // Runs in the new scene: this loader has gone with the old one.
            if (self) self->loading_ = false;
            if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) ads->HideRectBanner();
        }});
    // NOTE: a refused request (another load is running) leaves the running load's flag alone.
    if (!Services::of(engine()).loadingScreen().load(std::move(request))) return false;
    loading_ = true;
    return true;
}

void SceneLoader::Interstitial_NetA_NetB() { showInterstitial(); }

void SceneLoader::netARewarded() {
    CrossNetworkAds& net = Services::of(engine()).crossNetwork();
    if (net.isRewardedReady(CrossNetworkAds::Network::A)) net.showRewarded(CrossNetworkAds::Network::A);
}

}  // namespace qm
