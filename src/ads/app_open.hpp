// AppOpen: the app-open loader. Besides the manager's ShowAppOpen it shows an ad when the
// application comes back from the background: not after one of the game's own full-screen
// ads, and at most once per 30 seconds.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ad_sdk.hpp"
#include "platform/component.hpp"

namespace qm {

class AppOpen : public Component {
    QM_COMPONENT(AppOpen)
public:
    using Clock = std::chrono::system_clock;

    std::shared_ptr<AppOpenAd> AdView;
    std::vector<std::string> AdUnitID;
    int AdCount = 0;
    bool Consent = true;
    bool AdLoading = false;
    static Clock::time_point Time1ForAds;  // shared by every app-open loader; UTC

    void LoadAd();
    void ShowAd();
    bool isDealayCompleteForAds() const;
    void setTime1ForAds();

    void onLoaded(const std::shared_ptr<AppOpenAd>& ad, const std::optional<AdError>& error);
    void onApplicationPause(bool paused) override;

private:
    std::uint64_t loadSerial_ = 0;
    std::shared_ptr<AppOpenAd> onScreen_;
};

}  // namespace qm
