// The interstitial loader: unit-id fallback, destroy and reload on close, and the cross-network
// interstitial of the second network when nothing is loaded at a show.
#include "ads/interstitial.hpp"

#include "services/services.hpp"

namespace qm {

void Interstitial::describe(TypeBuilder<Interstitial>& t) {
    describeLoader(t).op(QM_MEMBER(Interstitial, ShowAd));
}
QM_REGISTER(Interstitial);

// The previous object is destroyed, unless it is the one on screen (AdClosed destroys that).
void Interstitial::letGoOfAd() {
    if (AdView && AdView != onScreen_) {
        AdView->failedToLoad.unsubscribe(failedSub_);
        AdView->destroy();
    }
    AdView.reset();
}

void Interstitial::startLoad(const std::string& unit, const AdRequest& request) {
    AdView = Services::of(engine()).ads().createInterstitial();
    // NOTE: handlers go on before the load starts, so an answer can never slip past them.
    listenClosed(AdView, &Interstitial::AdClosed);
    failedSub_ = listenFailedToLoad(AdView, &Interstitial::AdFailedtoLoad);
    listenLoaded(AdView, &Interstitial::AdLoaded);
    AdView->load(unit, request);
}

void Interstitial::AdLoaded(const std::shared_ptr<InterstitialAd>& ad) {
    if (ad == AdView) logLoaded();  // else an answer for an object we let go of
}

void Interstitial::AdFailedtoLoad(const std::shared_ptr<InterstitialAd>& ad) {
    if (ad == AdView) loadFailed();
}

void Interstitial::AdClosed(const std::shared_ptr<InterstitialAd>& ad) {
    if (ad == onScreen_) onScreen_.reset();
    if (!ad->destroyed()) ad->destroy();
    if (ad != AdView) return;  // a newer load already took the slot over
    AdView.reset();
    reloadAfterUse();
}

bool Interstitial::isAdAvailable() { return heldOrStartLoad(AdView && AdView->isLoaded()); }

void Interstitial::ShowAd() {
    adLog("Inter Show Called");
    if (isAdAvailable()) {
        markAdShown();
        onScreen_ = AdView;
        AdView->show();
        return;
    }
    Services::of(engine()).crossNetwork().show(
        CrossNetworkAds::Kind::Interstitial, CrossNetworkAds::Network::B, CrossNetworkAds::kDefaultPlacement);
}

}  // namespace qm
