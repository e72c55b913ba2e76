// BannerAd: the loader of one banner slot. A show request loads a banner at the asked size and
// anchor (the loaded view puts itself on screen); a hide removes it, even one still loading.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ad_sdk.hpp"
#include "platform/component.hpp"

namespace qm {

class BannerAd : public Component {
    QM_COMPONENT(BannerAd)
public:
    std::shared_ptr<BannerView> AdView;
    std::vector<std::string> AdUnitID;
    int AdCount = 0;
    bool Consent = true;
    bool AdLoading = false;
    // Qualified: the field shares its name with the SDK's type.
    qm::BannerSize BannerSize = qm::BannerSize::smartBanner();
    AdPosition BannerPos = AdPosition::Top;
    bool AdHideCalled = false;

    void LoadAd();
    void ShowAd(AdPosition adPosition, qm::BannerSize _adSize);
    void HideAd();

    void AdLoaded(const std::shared_ptr<BannerView>& view);
    void AdFailedtoLoad(const std::shared_ptr<BannerView>& view);

private:
    void letGoOfView();

    Subscription failedSub_, loadedSub_;
};

}  // namespace qm
