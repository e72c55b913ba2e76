// Fills the gaps of a supplied service set with the simulated services and binds them all.
#include "platform/services.hpp"

#include "platform/ad_sdk_simulated.hpp"

namespace qm {

Services::Services(Engine& engine, ServiceSet supplied) : set_(std::move(supplied)) {
    if (!set_.ads) set_.ads = std::make_shared<SimulatedAdSdk>();
    if (!set_.crossNetwork) set_.crossNetwork = std::make_shared<SimulatedCrossNetworkAds>();
    if (!set_.loadingScreen) set_.loadingScreen = std::make_shared<OverlayLoadingScreen>();
    if (!set_.analytics) set_.analytics = std::make_shared<SimulatedAnalytics>();
    set_.ads->bind(engine);
    set_.crossNetwork->bind(engine);
    set_.loadingScreen->bind(engine);
    set_.analytics->bind(engine);
}

}  // namespace qm
