// AdShower: ad placements a scene designer sets up by switches on a panel, with no code. The
// panel's start, enable and disable show or hide banners and may show an interstitial; all
// of it goes through the ad manager, except the second network's interstitial.
#pragma once
#include "platform/component.hpp"

namespace qm {

class AdShower : public Component {
    QM_COMPONENT(AdShower)
public:
    bool ShowtopSmartBannerOnStart = false;
    bool ShowBottomSmartBannerOnStart = false;
    bool ShowTopSmartBanner = false;
    bool ShowTopBanner = false;
    bool ShowBottomBanner = false;
    bool HideTopSmartBanner = false;
    bool HideRectBanner = false;
    bool ShowRectBottom_onenable = false;
    bool ShowSmartOnDisBanner = false;
    bool ShowTopOnDisBanner = false;
    bool Show_Start_Top_Left = false;
    bool Show_Disable_Top_Left = false;
    bool Show_Disable_Bottom_Smart_Banner = false;
    bool ShowRectBottomLeftBanner = false;
    bool ShowIntestitial = false;
    bool ShowNetBAds = false;

    void start() override;
    void onEnable() override;
    void onDisable() override;

    // Each hides one slot first, then asks for a banner; scene controls may call them too.
    void ShowSmartBannerAd();
    void ShowSmartBannerAdBottom();
    void ShowBannerAd();
    void ShowBannerTopLeft();
    void ShowBannerAdBottom();
    void ShowRectBannerLeftBottom();
    void ShowRectBannerEnableBottom();
};

}  // namespace qm
