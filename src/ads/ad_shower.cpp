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
    t.field("ShowtopSmartBannerOnStart", &AdShower::ShowtopSmartBannerOnStart)
        .field("ShowBottomSmartBannerOnStart", &AdShower::ShowBottomSmartBannerOnStart)
        .field("ShowTopSmartBanner", &AdShower::ShowTopSmartBanner)
        .field("ShowTopBanner", &AdShower::ShowTopBanner)
        .field("ShowBottomBanner", &AdShower::ShowBottomBanner)
        .field("HideTopSmartBanner", &AdShower::HideTopSmartBanner)
        .field("HideRectBanner", &AdShower::HideRectBanner)
        .field("ShowRectBottom_onenable", &AdShower::ShowRectBottom_onenable)
        .field("ShowSmartOnDisBanner", &AdShower::ShowSmartOnDisBanner)
        .field("ShowTopOnDisBanner", &AdShower::ShowTopOnDisBanner)
        .field("Show_Start_Top_Left", &AdShower::Show_Start_Top_Left)
        .field("Show_Disable_Top_Left", &AdShower::Show_Disable_Top_Left)
        .field("Show_Disable_Bottom_Smart_Banner", &AdShower::Show_Disable_Bottom_Smart_Banner)
        .field("ShowRectBottomLeftBanner", &AdShower::ShowRectBottomLeftBanner)
        .field("ShowIntestitial", &AdShower::ShowIntestitial)
        .field("ShowNetBAds", &AdShower::ShowNetBAds)
        .op("ShowSmartBannerAd", &AdShower::ShowSmartBannerAd)
        .op("ShowSmartBannerAdBottom", &AdShower::ShowSmartBannerAdBottom)
        .op("ShowBannerAd", &AdShower::ShowBannerAd)
        .op("ShowBannerTopLeft", &AdShower::ShowBannerTopLeft)
        .op("ShowBannerAdBottom", &AdShower::ShowBannerAdBottom)
        .op("ShowRectBannerLeftBottom", &AdShower::ShowRectBannerLeftBottom)
        .op("ShowRectBannerEnableBottom", &AdShower::ShowRectBannerEnableBottom);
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
