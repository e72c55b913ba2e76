// The cross-network ads package: two ad networks (the first, 'A', and the second, 'B') with
// readiness checks and shows for three kinds of full-screen ad, and an event for a rewarded
// ad whose reward was earned. SimulatedCrossNetworkAds is the default; the double follows.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/ad_network.hpp"
#include "services/ad_sdk_config.hpp"
#include "services/ad_sdk_event.hpp"

namespace qm {

class Engine;
class MainLoopQueue;

class CrossNetworkAds {
public:
    enum class Network { Default, A, B };  // Default: the package's configured network
    enum class Kind { Interstitial, Rewarded, RewardedInterstitial };
    static constexpr std::string_view kDefaultPlacement = "Default";

    // What one show answers besides the ad itself; each runs at most once, on the main thread.
    struct ShowCallbacks {
        std::function<void()> rewarded;  // this show's rewarded ad was watched to its reward
        std::function<void()> failed;    // refused: another full-screen ad is on screen
    };

    virtual ~CrossNetworkAds() = default;
    virtual void bind(Engine&) {}

    // A positive answer means the matching show puts an ad on screen.
    virtual bool isReady(Kind kind, Network network = Network::Default,
                         std::string_view placement = kDefaultPlacement) = 0;
    // Shows an ad if one is ready; otherwise nothing. Recorded either way, with whether it
    // went on screen. NOTE: a show asked while a full-screen ad is on screen is refused and
    // answers through `failed`; the ad on screen keeps its own callbacks.
    void show(Kind kind, Network network = Network::Default, std::string_view placement = kDefaultPlacement,
              ShowCallbacks callbacks = {}) {
        doShow(kind, network, placement, std::move(callbacks));
    }
    // The network (A or B, never Default) that Default stands for.
    virtual Network resolve(Network network) const = 0;

    bool isInterstitialReady(Network n = Network::Default) { return isReady(Kind::Interstitial, n); }
    bool isRewardedReady(Network n = Network::Default) { return isReady(Kind::Rewarded, n); }
    bool isRewardedInterstitialReady() { return isReady(Kind::RewardedInterstitial); }
    void showInterstitial(Network n = Network::Default) { show(Kind::Interstitial, n); }
    void showRewarded(Network n = Network::Default, ShowCallbacks callbacks = {}) {
        show(Kind::Rewarded, n, kDefaultPlacement, std::move(callbacks));
    }
    void showRewardedInterstitial() { show(Kind::RewardedInterstitial); }

    // Once per rewarded ad whose reward the player earned, on the main thread, with the
    // network that showed it and the placement. Subscribers may leave while it fires.
    AdEvent<Network, std::string> rewardedCompleted;
    // An ad of the package went on screen (main thread, during the show).
    AdEvent<Kind, Network> shown;

protected:
    virtual void doShow(Kind kind, Network network, std::string_view placement, ShowCallbacks callbacks) = 0;
};

std::string_view crossKindName(CrossNetworkAds::Kind kind);  // "Interstitial", ...
char networkLetter(CrossNetworkAds::Network network);        // 'A', 'B'; '?' for Default

// Readiness follows Services::network().networkReady (the driver's net-ready); shows draw
// the house-ad overlay and are recorded as "NetShow<Kind>" with the placement as the unit.
class SimulatedCrossNetworkAds : public CrossNetworkAds {
public:
    SimulatedCrossNetworkAds() = default;  // reads assets/ads.json of its engine when first needed
    explicit SimulatedCrossNetworkAds(AdNetworkConfig config) : config_(std::move(config)) {}

    void bind(Engine& engine) override;
    bool isReady(Kind kind, Network network, std::string_view placement) override;
    Network resolve(Network network) const override;

protected:
    void doShow(Kind kind, Network network, std::string_view placement, ShowCallbacks callbacks) override;

private:
    const AdNetworkConfig& config();

    Engine* engine_ = nullptr;
    AdNetworkControls* network_ = nullptr;
    std::shared_ptr<MainLoopQueue> queue_;
    std::optional<AdNetworkConfig> config_;
    std::size_t nextHouseAd_ = 0;
};

// The test double: readiness set by the test, shows recorded, the event fired on demand. A
// ready show counts as on screen (and fires `shown`) unless the test makes it refuse shows.
class ScriptedCrossNetworkAds : public CrossNetworkAds {
public:
    explicit ScriptedCrossNetworkAds(Network defaultNetwork = Network::A) : default_(defaultNetwork) {}

    void setReady(Kind kind, Network network, bool ready) { ready_[{kind, resolve(network)}] = ready; }
    // While set, ready shows answer as if another full-screen ad were on screen.
    void refuseShows(bool refuse) { refuse_ = refuse; }
    bool isReady(Kind kind, Network network, std::string_view placement) override;
    Network resolve(Network network) const override {
        return network == Network::Default ? default_ : network;
    }

    const std::vector<AdCall>& calls() const { return calls_; }
    // Fires rewardedCompleted at once, as the package would after a watched rewarded ad, then
    // the `rewarded` callback of the latest rewarded show that went on screen (once).
    void completeRewarded(Network network = Network::Default, const std::string& placement = "Default");

protected:
    void doShow(Kind kind, Network network, std::string_view placement, ShowCallbacks callbacks) override;

private:
    Network default_;
    bool refuse_ = false;
    std::map<std::pair<Kind, Network>, bool> ready_;
    std::vector<AdCall> calls_;
    std::function<void()> pendingReward_;
};

}  // namespace qm
