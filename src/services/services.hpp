// The outside services the game talks to: ad SDK, cross-network ads, loading screen and
// analytics. Each is an interface; an engine's set is kept with the engine (Engine::attach) and
// always holds one of each (never null): what `install` was given, or else our simulated service.
// Beside them sit the controls of our simulated ad network, which the driver and tests steer.
#pragma once
#include <memory>

#include "services/ad_network.hpp"
#include "services/ad_sdk.hpp"
#include "services/analytics.hpp"
#include "services/cross_network.hpp"
#include "services/loading_screen.hpp"

namespace qm {

class Engine;

// What a test or front end supplies; anything left empty gets the simulated service.
// Designated initializers name only what they supply: every member has its empty default.
struct ServiceSet {
    std::shared_ptr<AdSdk> ads = nullptr;
    std::shared_ptr<CrossNetworkAds> crossNetwork = nullptr;
    std::shared_ptr<LoadingScreen> loadingScreen = nullptr;
    std::shared_ptr<Analytics> analytics = nullptr;
};

class Services {
public:
    // Gives `engine` its services before anything uses them; a second set is a logic error.
    static Services& install(Engine& engine, ServiceSet supplied = {});
    // The engine's services; the first use installs the simulated ones if none were installed.
    static Services& of(Engine& engine);

    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    AdSdk& ads() const { return *set_.ads; }
    CrossNetworkAds& crossNetwork() const { return *set_.crossNetwork; }
    LoadingScreen& loadingScreen() const { return *set_.loadingScreen; }
    Analytics& analytics() const { return *set_.analytics; }
    AdNetworkControls& network() { return network_; }

    // Shared handles, for code that hands a service to another thread.
    std::shared_ptr<AdSdk> adsHandle() const { return set_.ads; }
    std::shared_ptr<Analytics> analyticsHandle() const { return set_.analytics; }

private:
    explicit Services(ServiceSet supplied);

    // Before the set: the services' threads may still record calls while they are joined.
    AdNetworkControls network_;
    ServiceSet set_;
};

}  // namespace qm
