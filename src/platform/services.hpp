// The engine's services: ad SDK, cross-network ads, loading screen and analytics. Each is an
// interface; the engine always holds one of each (never null): what EngineConfig supplies,
// or else our simulated implementation.
#pragma once
#include <memory>

#include "platform/ad_sdk.hpp"
#include "platform/analytics.hpp"
#include "platform/cross_network.hpp"
#include "platform/loading_screen.hpp"

namespace qm {

class Engine;

// What a test or front end supplies; anything left empty gets the simulated service.
struct ServiceSet {
    std::shared_ptr<AdSdk> ads;
    std::shared_ptr<CrossNetworkAds> crossNetwork;
    std::shared_ptr<LoadingScreen> loadingScreen;
    std::shared_ptr<Analytics> analytics;
};

class Services {
public:
    Services(Engine& engine, ServiceSet supplied);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    AdSdk& ads() const { return *set_.ads; }
    CrossNetworkAds& crossNetwork() const { return *set_.crossNetwork; }
    LoadingScreen& loadingScreen() const { return *set_.loadingScreen; }
    Analytics& analytics() const { return *set_.analytics; }

    // Shared handles, for code that hands a service to another thread.
    std::shared_ptr<AdSdk> adsHandle() const { return set_.ads; }
    std::shared_ptr<Analytics> analyticsHandle() const { return set_.analytics; }

private:
    ServiceSet set_;
};

}  // namespace qm
