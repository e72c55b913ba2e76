// The banner loader: unit-id fallback, one banner per slot, and a hide that also catches a
// banner still on its way.
#include "ads/banner_ad.hpp"

#include "ads/ad_loader_common.hpp"
#include "platform/engine.hpp"

namespace qm {

void BannerAd::describe(TypeBuilder<BannerAd>& t) {
    t.field("AdUnitID", &BannerAd::AdUnitID)
        .field("AdCount", &BannerAd::AdCount)
        .field("Consent", &BannerAd::Consent)
        .field("AdLoading", &BannerAd::AdLoading)
        .field("BannerPos", &BannerAd::BannerPos)
        .field("AdHideCalled", &BannerAd::AdHideCalled)
        .op("LoadAd", &BannerAd::LoadAd)
        .op("HideAd", &BannerAd::HideAd);
}
QM_REGISTER(BannerAd);

// Destroys the current view once and forgets it, so nothing destroys it a second time.
void BannerAd::letGoOfView() {
    if (!AdView) return;
    AdView->failedToLoad.unsubscribe(failedSub_);
    AdView->loaded.unsubscribe(loadedSub_);
    if (!AdView->destroyed()) AdView->destroy();
    AdView.reset();
}

void BannerAd::LoadAd() {
    if (AdUnitID.empty()) return;  // NOTE: nothing to ask for; the slot stays resting
    Consent = personalisedAdsAllowed();
    AdLoading = true;
    letGoOfView();
    if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size())) AdCount = 0;
    adLog("Banner Loading with ID Number" + std::to_string(AdCount));
    const std::string& unit = AdUnitID[AdCount];
    AdRequest request = consentRequest(Consent);
    AdView = engine().services().ads().createBanner(BannerSize, BannerPos);
    std::weak_ptr<BannerView> weak = AdView;
    auto failed = onMainLoop<BannerAd>(*this, [weak](BannerAd& s) {
        if (auto v = weak.lock()) s.AdFailedtoLoad(v);
    });
    failedSub_ = AdView->failedToLoad.subscribe([failed](const AdError&) { failed(); });
    loadedSub_ = AdView->loaded.subscribe(onMainLoop<BannerAd>(*this, [weak](BannerAd& s) {
        if (auto v = weak.lock()) s.AdLoaded(v);
    }));
    AdView->load(unit, request);
}

void BannerAd::AdLoaded(const std::shared_ptr<BannerView>& view) {
    if (view != AdView) return;  // a view this slot let go of
    adLog("Banner Loaded with ID Number" + std::to_string(AdCount));
    if (AdHideCalled) {  // hidden while it loaded: it must not stay on screen
        AdLoading = false;
        letGoOfView();
    }
}

void BannerAd::AdFailedtoLoad(const std::shared_ptr<BannerView>& view) {
    if (view != AdView) return;
    if (int next = nextUnitAfterFailure(AdCount, AdUnitID); next >= 0) {
        AdCount = next;
        LoadAd();
        return;
    }
    adLog("Banner Failed to Load");
    AdLoading = false;
    AdCount = 0;
}

void BannerAd::ShowAd(AdPosition adPosition, qm::BannerSize _adSize) {
    if (AdLoading) return;  // one banner per slot: loading or on screen
    BannerSize = _adSize;
    BannerPos = adPosition;
    AdHideCalled = false;
    AdCount = 0;
    LoadAd();
}

// NOTE: the hidden view's late answers are dropped with it (a failure no longer walks on to
// the next unit), so a show request right after the hide is served instead of being refused
// by a load of the hidden banner.
void BannerAd::HideAd() {
    AdLoading = false;
    AdHideCalled = true;
    letGoOfView();
}

}  // namespace qm
