// The simulated cross-network package and its scripted double.
#include "services/cross_network.hpp"

#include <utility>

#include "platform/engine.hpp"
#include "platform/main_loop_queue.hpp"
#include "services/ad_sdk_overlay.hpp"
#include "services/services.hpp"

namespace qm {

// Turns requests for full-screen ads into recorded calls, events and callbacks. In both packages a
// show settles its network and readiness, records the outcome, and only then stops early or goes
// ahead. The simulated one needs bind() first, draws an overlay and posts its callbacks to the
// main loop; the scripted one draws nothing and calls back directly.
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
// Keeps ready and shown apart, so a refusal can be told from an ad that wasn't ready: a refused
// rewarded show on B gives "NetShowRewarded" with network "B", ready "1", shown "0".
AdCall showCall(CrossNetworkAds::Kind kind, CrossNetworkAds::Network resolved, std::string_view placement,
                bool ready, bool shown) {
    return {"NetShow" + std::string(crossKindName(kind)),
            std::string(placement),
            {{"network", std::string(1, networkLetter(resolved))},
             {"ready", ready ? "1" : "0"},
             {"shown", shown ? "1" : "0"}}};
}
}  // namespace

// ---------------------------------------------------------------- simulated

void SimulatedCrossNetworkAds::bind(Engine& engine) {
    engine_ = &engine;
    network_ = &Services::of(engine).network();
    queue_ = engine.mainLoopQueue();
}

const AdNetworkConfig& SimulatedCrossNetworkAds::config() {
    // Read at most once; a configuration passed to the constructor means the file is never read.
    if (!config_) config_ = AdNetworkConfig::loadOrDefault(engine_->assets() / "ads.json");
    return *config_;
}

CrossNetworkAds::Network SimulatedCrossNetworkAds::resolve(Network network) const {
    if (network != Network::Default) return network;
    char def = config_ ? config_->crossDefaultNetwork : 'A';
    // Any letter but 'B' falls back to A, so the result is never Default.
    return def == 'B' ? Network::B : Network::A;
}

bool SimulatedCrossNetworkAds::isReady(Kind, Network network, std::string_view) {
    config();  // the default network comes from the file
    return network_->networkReady(networkLetter(resolve(network)));
}

void SimulatedCrossNetworkAds::doShow(Kind kind, Network network, std::string_view placement,
                                      ShowCallbacks callbacks) {
    Network n = resolve(network);
    bool ready = isReady(kind, n, placement);
    AdNetworkControls& controls = *network_;
    // Refusal applies only to a ready ad: one that isn't ready returns below without calling
    // `failed`, even while another ad is on screen.
    bool refused = ready && controls.adOnScreen();
    controls.record(showCall(kind, n, placement, ready, ready && !refused));
    if (!ready) return;
    if (refused) {
        if (callbacks.failed) queue_->post(std::move(callbacks.failed));
        return;
    }

    const AdNetworkConfig& cfg = config();
    // The index moves on only here, so refused and unready shows don't use up a house ad.
    FullScreenAdLook look{cfg.houseAd(nextHouseAd_++), std::string("Network ") + networkLetter(n),
                          cfg.crossCountdown, ""};
    if (kind == Kind::Rewarded) look.rewardLine = "Watch to the end for your reward";
    FullScreenAdView& view = showFullScreenAdView(*engine_, look);
    if (kind == Kind::Rewarded) {
        view.earnedLine = "Reward earned!";
        // An owned copy, since the view of the placement may be gone by the time the ad ends.
        std::string where(placement);
        // The view ends once, so this show's reward is handed over once.
        view.onEnd = [this, n, where, rewarded = std::move(callbacks.rewarded)]() mutable {
            queue_->post([this, n, where, rewarded = std::move(rewarded)] {
                rewardedCompleted.fire(n, where);
                if (rewarded) rewarded();
            });
        };
    }
    // False if the game was already paused, so closing the ad lifts only a pause this show asked
    // for.
    bool pause = cfg.pauseGameWhileShown && !engine_->applicationPaused();
    view.onClose = [this, pause] {
        if (pause) queue_->post([this] { engine_->setApplicationPaused(false); });
    };
    if (pause) queue_->post([this] { engine_->setApplicationPaused(true); });
    shown.fire(kind, n);
}

// ---------------------------------------------------------------- scripted

bool ScriptedCrossNetworkAds::isReady(Kind kind, Network network, std::string_view) {
    // setReady() stores resolved networks, so the lookup resolves too: with default A, Default and
    // A share one entry. A pair never set is not ready.
    auto it = ready_.find({kind, resolve(network)});
    return it != ready_.end() && it->second;
}

void ScriptedCrossNetworkAds::doShow(Kind kind, Network network, std::string_view placement,
                                     ShowCallbacks callbacks) {
    bool ready = isReady(kind, network, placement);
    calls_.push_back(showCall(kind, resolve(network), placement, ready, ready && !refuse_));
    if (!ready) return;
    if (refuse_) {
        if (callbacks.failed) callbacks.failed();
        return;
    }
    // Replaces the callback of an earlier rewarded show not yet completed, even with an empty one.
    if (kind == Kind::Rewarded) pendingReward_ = std::move(callbacks.rewarded);
    shown.fire(kind, resolve(network));
}

void ScriptedCrossNetworkAds::completeRewarded(Network network, const std::string& placement) {
    rewardedCompleted.fire(resolve(network), placement);
    // The field is emptied before the call, so a reward that starts another rewarded show can
    // leave its own callback there.
    if (auto reward = std::exchange(pendingReward_, {})) reward();
}

}  // namespace qm
