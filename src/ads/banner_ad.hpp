// BannerAd: the loader of one banner slot. A show request loads a banner at the asked size and
// anchor (the loaded view puts itself on screen); a hide removes it, even one still loading.
#pragma once
#include <memory>
#include <string>

#include "ads/ad_loader.hpp"
#include "services/ad_sdk.hpp"

namespace qm {

class BannerAd : public AdLoader<BannerAd, BannerView> {
    QM_COMPONENT(BannerAd)
public:
    static constexpr AdLoaderTexts kTexts{"Banner Loading with ID Number", "Banner Loaded with ID Number",
                                          "Banner Failed to Load"};

    // Qualified: the field shares its name with the SDK's type.
    qm::BannerSize BannerSize = qm::BannerSize::smartBanner();
    AdPosition BannerPos = AdPosition::Top;
    bool AdHideCalled = false;

    void ShowAd(AdPosition adPosition, qm::BannerSize _adSize);
    void HideAd();

    void AdLoaded(const std::shared_ptr<BannerView>& view);
    void AdFailedtoLoad(const std::shared_ptr<BannerView>& view);

private:
    void letGoOfAd() override;
    void startLoad(const std::string& unit, const AdRequest& request) override;

    Subscription failedSub_, loadedSub_;
};

}  // namespace qm
