// The interstitial loader: unit-id fallback, reload on close, and the cross-network
// interstitial of the second network when nothing is loaded at a show.
#include "ads/interstitial.hpp"

#include "ads/ad_loader_common.hpp"
#include "platform/engine.hpp"

namespace qm {

void Interstitial::describe(TypeBuilder<Interstitial>& t) {
    t.field("AdUnitID", &Interstitial::AdUnitID)
        .field("AdCount", &Interstitial::AdCount)
        .field("Consent", &Interstitial::Consent)
        .field("AdLoading", &Interstitial::AdLoading)
        .op("LoadAd", &Interstitial::LoadAd)
        .op("ShowAd", &Interstitial::ShowAd);
}
QM_REGISTER(Interstitial);

void Interstitial::LoadAd() {
    if (AdUnitID.empty()) return;  // NOTE: nothing to ask for; the slot stays resting
    Consent = personalisedAdsAllowed();
    AdLoading = true;
    if (AdView && AdView != onScreen_) {
        AdView->failedToLoad.unsubscribe(failedSub_);
        AdView->destroy();
    }
    AdView.reset();
    if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size())) AdCount = 0;
    adLog("Inter Loading with ID Number" + std::to_string(AdCount));
    const std::string& unit = AdUnitID[AdCount];
    AdRequest request = consentRequest(Consent);
    AdView = engine().services().ads().createInterstitial();
    // NOTE: handlers go on before the load starts, so an answer can never slip past them.
    attachHandlers(AdView);
    AdView->load(unit, request);
}

void Interstitial::attachHandlers(const std::shared_ptr<InterstitialAd>& ad) {
    std::weak_ptr<InterstitialAd> weak = ad;
    auto closed = onMainLoop<Interstitial>(*this, [weak](Interstitial& s) {
        if (auto a = weak.lock()) s.AdClosed(a);
    });
    ad->closed.subscribe(closed);
    // NOTE: a failed show counts as a close, so the slot is never wedged on a dead ad.
    ad->failedToShow.subscribe([closed](const AdError&) { closed(); });
    auto failed = onMainLoop<Interstitial>(*this, [weak](Interstitial& s) {
        if (auto a = weak.lock()) s.AdFailedtoLoad(a);
    });
    failedSub_ = ad->failedToLoad.subscribe([failed](const AdError&) { failed(); });
    ad->loaded.subscribe(onMainLoop<Interstitial>(*this, [weak](Interstitial& s) {
        if (auto a = weak.lock()) s.AdLoaded(a);
    }));
}

void Interstitial::AdLoaded(const std::shared_ptr<InterstitialAd>& ad) {
    if (ad != AdView) return;  // an answer for an object we let go of
    adLog("Inter Loaded with ID Number" + std::to_string(AdCount));
}

void Interstitial::AdFailedtoLoad(const std::shared_ptr<InterstitialAd>& ad) {
    if (ad != AdView) return;
    if (int next = nextUnitAfterFailure(AdCount, AdUnitID); next >= 0) {
        AdCount = next;
        LoadAd();
        return;
    }
    adLog("Inter Failed to Load");
    AdLoading = false;
    AdCount = 0;
}

void Interstitial::AdClosed(const std::shared_ptr<InterstitialAd>& ad) {
    if (ad == onScreen_) onScreen_.reset();
    if (!ad->destroyed()) ad->destroy();
    if (ad != AdView) return;  // a newer load already took the slot over
    AdView.reset();
    AdLoading = false;
    AdCount = 0;
    LoadAd();
}

bool Interstitial::isAdAvailable() {
    if (AdView && AdView->isLoaded()) return true;
    if (!AdLoading) LoadAd();
    return false;
}

void Interstitial::ShowAd() {
    adLog("Inter Show Called");
    if (isAdAvailable()) {
        markAdShown();
        onScreen_ = AdView;
        AdView->show();
        return;
    }
    engine().services().crossNetwork().show(CrossNetworkAds::Kind::Interstitial, CrossNetworkAds::Network::B,
                                            CrossNetworkAds::kDefaultPlacement);
}

}  // namespace qm
