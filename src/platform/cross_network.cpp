// The simulated cross-network package and its scripted double.
#include "platform/cross_network.hpp"

#include "platform/ad_sdk_overlay.hpp"
#include "platform/engine.hpp"
#include "platform/main_loop_queue.hpp"

namespace qm {

std::string_view crossKindName(CrossNetworkAds::Kind kind) {
    switch (kind) {
        case CrossNetworkAds::Kind::Interstitial:
            return "Interstitial";
        case CrossNetworkAds::Kind::Rewarded:
            return "Rewarded";
        case CrossNetworkAds::Kind::RewardedInterstitial:
            return "RewardedInterstitial";
    }
    return "Unknown";
}

char networkLetter(CrossNetworkAds::Network network) {
    switch (network) {
        case CrossNetworkAds::Network::A:
            return 'A';
        case CrossNetworkAds::Network::B:
            return 'B';
        case CrossNetworkAds::Network::Default:
            return '?';
    }
    return '?';
}

namespace {
AdCall showCall(CrossNetworkAds::Kind kind, CrossNetworkAds::Network resolved, std::string_view placement,
                bool ready) {
    return {"NetShow" + std::string(crossKindName(kind)),
            std::string(placement),
            {{"network", std::string(1, networkLetter(resolved))}, {"ready", ready ? "1" : "0"}}};
}
}  // namespace

// ---------------------------------------------------------------- simulated

void SimulatedCrossNetworkAds::bind(Engine& engine) {
    engine_ = &engine;
    queue_ = engine.mainLoopQueue();
}

const AdNetworkConfig& SimulatedCrossNetworkAds::config() {
    // Loaded at the first use and kept from then on. The path comes from the engine, so bind()
    // must have run before.
    if (!config_) config_ = AdNetworkConfig::loadOrDefault(engine_->assets() / "ads.json");
    return *config_;
}

CrossNetworkAds::Network SimulatedCrossNetworkAds::resolve(Network network) const {
    if (network != Network::Default) return network;
    char def = config_ ? config_->crossDefaultNetwork : 'A';
    // Whatever the setting holds other than 'B' gives A, so Default never comes out of here.
    return def == 'B' ? Network::B : Network::A;
}

bool SimulatedCrossNetworkAds::isReady(Kind, Network network, std::string_view) {
    config();  // the default network comes from the file
    return engine_->adNetwork().networkReady(networkLetter(resolve(network)));
}

void SimulatedCrossNetworkAds::show(Kind kind, Network network, std::string_view placement) {
    Network n = resolve(network);
    bool ready = isReady(kind, n, placement);
    AdNetworkControls& controls = engine_->adNetwork();
    // Recorded ahead of the checks below, so a show that is refused also appears, with ready as
    // "0" when the network had nothing.
    controls.record(showCall(kind, n, placement, ready));
    if (!ready || controls.adOnScreen()) return;

    const AdNetworkConfig& cfg = config();
    // The house ad index moves on only for ads that get this far; refused shows do not use one up.
    FullScreenAdLook look{cfg.houseAd(nextHouseAd_++), std::string("Network ") + networkLetter(n),
                          cfg.crossCountdown, ""};
    if (kind == Kind::Rewarded) look.rewardLine = "Watch to the end for your reward";
    FullScreenAdView& view = showFullScreenAdView(*engine_, look);
    if (kind == Kind::Rewarded) {
        view.earnedLine = "Reward earned!";
        // An owned copy, because the callback runs long after the caller's string_view may have
        // ended.
        std::string where(placement);
        view.onEnd = [this, n, where] {
            // Posted rather than fired here, so listeners run when the main loop queue is drained
            // and not inside the view's own callback.
            queue_->post([this, n, where] { rewardedCompleted.fire(n, where); });
        };
    }
    // Decided once, before the ad pauses anything. If the application is already paused, this ad
    // neither pauses nor resumes it, so closing the ad does not end a pause that something else
    // began.
    bool pause = cfg.pauseGameWhileShown && !engine_->applicationPaused();
    view.onClose = [this, pause] {
        if (pause) queue_->post([this] { engine_->setApplicationPaused(false); });
    };
    if (pause) queue_->post([this] { engine_->setApplicationPaused(true); });
}

// ---------------------------------------------------------------- scripted

bool ScriptedCrossNetworkAds::isReady(Kind kind, Network network, std::string_view) {
    // A pair of kind and network that has no entry counts as not ready.
    auto it = ready_.find({kind, resolve(network)});
    return it != ready_.end() && it->second;
}

void ScriptedCrossNetworkAds::show(Kind kind, Network network, std::string_view placement) {
    // Only notes the call. No view opens, and the reward event comes from completeRewarded when
    // the script asks for it.
    calls_.push_back(showCall(kind, resolve(network), placement, isReady(kind, network, placement)));
}

void ScriptedCrossNetworkAds::completeRewarded(Network network, const std::string& placement) {
    rewardedCompleted.fire(resolve(network), placement);
}

}  // namespace qm
