// AppOpen: the app-open loader. Besides the manager's ShowAppOpen it shows an ad when the
// application comes back from the background: not after one of the game's own full-screen
// ads, and at most once per 30 seconds.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "ads/ad_loader.hpp"
#include "services/ad_sdk.hpp"

namespace qm {

class AppOpen : public AdLoader<AppOpen, AppOpenAd> {
    QM_COMPONENT(AppOpen)
public:
    using Clock = std::chrono::system_clock;

    static constexpr AdLoaderTexts kTexts{"Open Ad Loading ID Number", "Open Ad Loaded ID Number",
                                          "App Open Failed to Load"};
    static Clock::time_point Time1ForAds;  // shared by every app-open loader; UTC

    void ShowAd();
    bool isDealayCompleteForAds() const;
    void setTime1ForAds();

    void onLoaded(const std::shared_ptr<AppOpenAd>& ad, const std::optional<AdError>& error);
    void onApplicationPause(bool paused) override;

private:
    void letGoOfAd() override { AdView.reset(); }
    void startLoad(const std::string& unit, const AdRequest& request) override;
};

}  // namespace qm
