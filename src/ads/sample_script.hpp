// SampleScript: a panel of test buttons, each forwarding to one ad-manager operation.
#pragma once
#include "platform/component.hpp"

namespace qm {

class SampleScript : public Component {
    QM_COMPONENT(SampleScript)
public:
    void initialize(bool agree);
    void ShowInterstitial();
    void ShowRewardedVideo();
    void ShowRewardedInter();
    void ShowSmartBanner();
    void ShowRectBanner();
    void HideRectBanner();
    void HideBanner();
    void ShowAppOpen();
};

}  // namespace qm
