// The placement switches. Each step acts on the slots the earlier ones left, so the order of
// the steps is part of what a panel shows (top and bottom banner both set: it ends at the
// bottom).
#include "ads/ad_shower.hpp"

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "services/cross_network.hpp"
#include "services/services.hpp"

namespace qm {

void AdShower::describe(TypeBuilder<AdShower>& t) {
    t.field(QM_MEMBER(AdShower, ShowtopSmartBannerOnStart))
        .field(QM_MEMBER(AdShower, ShowBottomSmartBannerOnStart))
        .field(QM_MEMBER(AdShower, ShowTopSmartBanner))
        .field(QM_MEMBER(AdShower, ShowTopBanner))
        .field(QM_MEMBER(AdShower, ShowBottomBanner))
        .field(QM_MEMBER(AdShower, HideTopSmartBanner))
        .field(QM_MEMBER(AdShower, HideRectBanner))
        .field(QM_MEMBER(AdShower, ShowRectBottom_onenable))
        .field(QM_MEMBER(AdShower, ShowSmartOnDisBanner))
        .field(QM_MEMBER(AdShower, ShowTopOnDisBanner))
        .field(QM_MEMBER(AdShower, Show_Start_Top_Left))
        .field(QM_MEMBER(AdShower, Show_Disable_Top_Left))
        .field(QM_MEMBER(AdShower, Show_Disable_Bottom_Smart_Banner))
        .field(QM_MEMBER(AdShower, ShowRectBottomLeftBanner))
        .field(QM_MEMBER(AdShower, ShowIntestitial))
        .field(QM_MEMBER(AdShower, ShowNetBAds))
        .op(QM_MEMBER(AdShower, ShowSmartBannerAd))
        .op(QM_MEMBER(AdShower, ShowSmartBannerAdBottom))
        .op(QM_MEMBER(AdShower, ShowBannerAd))
        .op(QM_MEMBER(AdShower, ShowBannerTopLeft))
        .op(QM_MEMBER(AdShower, ShowBannerAdBottom))
        .op(QM_MEMBER(AdShower, ShowRectBannerLeftBottom))
        .op(QM_MEMBER(AdShower, ShowRectBannerEnableBottom));
}
QM_REGISTER(AdShower);

namespace {
// The manager gates everything on its start-up itself; without one there is nothing to ask.
AdsManagerWrapper* ads() { return AdsManagerWrapper::Instance.get(); }
}  // namespace

void AdShower::start() {
    if (ShowtopSmartBannerOnStart) ShowSmartBannerAd();
    if (ShowBottomSmartBannerOnStart) ShowSmartBannerAdBottom();
    if (HideRectBanner)
        if (AdsManagerWrapper* m = ads()) m->HideRectBanner();
}

void AdShower::onEnable() {
    AdsManagerWrapper* m = ads();
    if (HideTopSmartBanner && m) m->HideBanner();
    if (HideRectBanner && m) m->HideRectBanner();
    if (ShowTopSmartBanner) ShowSmartBannerAd();
    if (ShowTopBanner) ShowBannerAd();
    if (Show_Start_Top_Left) ShowBannerTopLeft();
    if (ShowBottomBanner) ShowBannerAdBottom();
    if (ShowRectBottomLeftBanner) ShowRectBannerLeftBottom();
    if (ShowIntestitial && m) m->ShowInterstitial();
    // Asked whether or not the second network has one ready; with none, nothing shows.
    if (ShowNetBAds) Services::of(engine()).crossNetwork().showInterstitial(CrossNetworkAds::Network::B);
    if (ShowRectBottom_onenable) ShowRectBannerEnableBottom();
}

void AdShower::onDisable() {
    if (ShowSmartOnDisBanner) ShowSmartBannerAd();
    if (ShowTopOnDisBanner) ShowBannerAd();
    if (Show_Disable_Top_Left) ShowBannerTopLeft();
    // Despite its name this switch asks for a standard-size banner, as the panels expect.
    if (Show_Disable_Bottom_Smart_Banner) ShowBannerAdBottom();
    // A closing panel never leaves its rectangle behind, whatever its switches say.
    if (AdsManagerWrapper* m = ads()) m->HideRectBanner();
}

void AdShower::ShowSmartBannerAd() {
    if (AdsManagerWrapper* m = ads()) {
        m->HideRectBanner();
        m->ShowBanner(AdPosition::Top, BannerSize::smartBanner());
    }
}

void AdShower::ShowSmartBannerAdBottom() {
    if (AdsManagerWrapper* m = ads()) {
        m->HideRectBanner();
        m->ShowBanner(AdPosition::Bottom, BannerSize::smartBanner());
    }
}

void AdShower::ShowBannerAd() {
    if (AdsManagerWrapper* m = ads()) {
        m->HideBanner();
        m->ShowBanner(AdPosition::Top, BannerSize::banner());
    }
}

void AdShower::ShowBannerTopLeft() {
    if (AdsManagerWrapper* m = ads()) {
        m->HideBanner();
        m->ShowBanner(AdPosition::TopLeft, BannerSize::banner());
    }
}

void AdShower::ShowBannerAdBottom() {
    if (AdsManagerWrapper* m = ads()) {
        m->HideBanner();
        m->ShowBanner(AdPosition::Bottom, BannerSize::banner());
    }
}

void AdShower::ShowRectBannerLeftBottom() {
    if (AdsManagerWrapper* m = ads()) {
        m->HideBanner();
        m->ShowRectBanner(AdPosition::BottomLeft, BannerSize::mediumRectangle());
    }
}

void AdShower::ShowRectBannerEnableBottom() {
    if (AdsManagerWrapper* m = ads()) {
        m->HideBanner();
        m->ShowRectBanner(AdPosition::Bottom, BannerSize::mediumRectangle());
    }
}

}  // namespace qm
