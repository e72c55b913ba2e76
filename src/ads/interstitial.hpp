// Interstitial: the loader of one interstitial slot of the ad manager. It keeps one ad loading
// or loaded, tries its unit ids in order and reloads once the shown ad closes.
#pragma once
#include <memory>
#include <string>

#include "ads/ad_loader.hpp"
#include "services/ad_sdk.hpp"

namespace qm {

class Interstitial : public AdLoader<Interstitial, InterstitialAd> {
    QM_COMPONENT(Interstitial)
public:
    static constexpr AdLoaderTexts kTexts{"Inter Loading with ID Number", "Inter Loaded with ID Number",
                                          "Inter Failed to Load"};

    bool isAdAvailable();
    void ShowAd();

    void AdLoaded(const std::shared_ptr<InterstitialAd>& ad);
    void AdFailedtoLoad(const std::shared_ptr<InterstitialAd>& ad);
    void AdClosed(const std::shared_ptr<InterstitialAd>& ad);

private:
    void letGoOfAd() override;
    void startLoad(const std::string& unit, const AdRequest& request) override;

    Subscription failedSub_;
};

}  // namespace qm
