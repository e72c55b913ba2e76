// Interstitial: the loader of one interstitial slot of the ad manager. It keeps one ad loading
// or loaded, tries its unit ids in order and reloads once the shown ad closes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ad_sdk.hpp"
#include "platform/component.hpp"

namespace qm {

class Interstitial : public Component {
    QM_COMPONENT(Interstitial)
public:
    std::shared_ptr<InterstitialAd> AdView;
    std::vector<std::string> AdUnitID;
    int AdCount = 0;
    bool Consent = true;
    bool AdLoading = false;

    void LoadAd();
    bool isAdAvailable();
    void ShowAd();

    void AdLoaded(const std::shared_ptr<InterstitialAd>& ad);
    void AdFailedtoLoad(const std::shared_ptr<InterstitialAd>& ad);
    void AdClosed(const std::shared_ptr<InterstitialAd>& ad);

private:
    void attachHandlers(const std::shared_ptr<InterstitialAd>& ad);

    std::shared_ptr<InterstitialAd> onScreen_;  // kept until it closes, whatever loads meanwhile
    Subscription failedSub_;
};

}  // namespace qm
