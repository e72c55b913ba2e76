// The banner loader: unit-id fallback, one banner per slot, and a hide that also catches a
// banner still on its way.
#include "ads/banner_ad.hpp"

#include "services/services.hpp"

namespace qm {

void BannerAd::describe(TypeBuilder<BannerAd>& t) {
    describeLoader(t)
        .field(QM_MEMBER(BannerAd, BannerPos))
        .field(QM_MEMBER(BannerAd, AdHideCalled))
        .op(QM_MEMBER(BannerAd, HideAd));
}
QM_REGISTER(BannerAd);

// Destroys the current view once and forgets it, so nothing destroys it a second time.
void BannerAd::letGoOfAd() {
    if (!AdView) return;
    AdView->failedToLoad.unsubscribe(failedSub_);
    AdView->loaded.unsubscribe(loadedSub_);
    if (!AdView->destroyed()) AdView->destroy();
    AdView.reset();
}

void BannerAd::startLoad(const std::string& unit, const AdRequest& request) {
    AdView = Services::of(engine()).ads().createBanner(BannerSize, BannerPos);
    failedSub_ = listenFailedToLoad(AdView, &BannerAd::AdFailedtoLoad);
    loadedSub_ = listenLoaded(AdView, &BannerAd::AdLoaded);
    AdView->load(unit, request);
}

void BannerAd::AdLoaded(const std::shared_ptr<BannerView>& view) {
    if (view != AdView) return;  // a view this slot let go of
    logLoaded();
    if (AdHideCalled) {  // hidden while it loaded: it must not stay on screen
        AdLoading = false;
        letGoOfAd();
    }
}

void BannerAd::AdFailedtoLoad(const std::shared_ptr<BannerView>& view) {
    if (view == AdView) loadFailed();
}

void BannerAd::ShowAd(AdPosition adPosition, qm::BannerSize _adSize) {
    if (AdLoading) return;  // one banner per slot: loading or on screen
    BannerSize = _adSize;
    BannerPos = adPosition;
    AdHideCalled = false;
    AdCount = 0;
    LoadAd();
}

// NOTE: the hidden view's late answers are dropped with it (its failure does not walk on to
// the next unit), so a show request right after the hide is served instead of being refused
// by a load of the hidden banner.
void BannerAd::HideAd() {
    AdLoading = false;
    AdHideCalled = true;
    letGoOfAd();
}

}  // namespace qm
