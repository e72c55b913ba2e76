// SimulatedAdSdk: the engine's default ad SDK, a house-ad network configured by
// assets/ads.json and steered at run time through its network controls (Services::network()) (the headless
// driver's ad-fill, ad-finish and ad-close). Every call it gets is recorded there.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/ref.hpp"
#include "services/ad_sdk.hpp"
#include "services/ad_sdk_config.hpp"

namespace qm {

class MainLoopQueue;
class SceneObject;

class SimulatedAdSdk : public AdSdk {
public:
    SimulatedAdSdk() = default;  // reads assets/ads.json of its engine when first needed
    explicit SimulatedAdSdk(AdNetworkConfig config) : config_(std::move(config)) {}

    void bind(Engine& engine) override;
    void initialize(std::function<void(const AdapterStatusMap&)> onComplete) override;
    void setRequestConfiguration(const RequestConfiguration& config) override;
    RequestConfiguration requestConfiguration() const override { return requestConfig_; }

    const AdNetworkConfig& config();

protected:
    void startLoad(const std::shared_ptr<AdObject>& ad, std::uint64_t ticket,
                   const AdRequest& request) override;
    void present(const std::shared_ptr<FullScreenAd>& ad) override;
    void bannerVisibilityChanged(BannerView& banner) override;
    void release(AdObject& ad) override;
    void record(AdCall call) override;
    void post(std::function<void()> job) override;

private:
    struct BannerSlot {
        const BannerView* banner;
        std::size_t houseAd;
        Ref<SceneObject> view;
    };
    void answerLoad(AdObject& ad, std::uint64_t ticket, bool fills);
    void drawBanner(BannerView& banner);
    void closeFullScreen(const std::shared_ptr<FullScreenAd>& ad);
    void reportRewardFromThread(const std::shared_ptr<FullScreenAd>& ad);
    BannerSlot* slotOf(const AdObject& banner);
    std::string badge(const std::string& unitId) const;

    Engine* engine_ = nullptr;
    AdNetworkControls* network_ = nullptr;  // of the engine's services; SDK threads record there
    std::shared_ptr<MainLoopQueue> queue_;
    std::optional<AdNetworkConfig> config_;
    RequestConfiguration requestConfig_;
    std::size_t nextHouseAd_ = 0;
    std::vector<BannerSlot> banners_;
    bool pausedByAd_ = false;  // the game went to the background for our full-screen ad
};

}  // namespace qm
