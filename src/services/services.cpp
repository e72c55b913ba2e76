// Fills the gaps of a supplied service set with the simulated services, keeps the set with its
// engine and binds each service to it.
#include "services/services.hpp"

#include "platform/engine.hpp"
#include "services/ad_sdk_simulated.hpp"

namespace qm {

Services::Services(ServiceSet supplied) : set_(std::move(supplied)) {
    if (!set_.ads) set_.ads = std::make_shared<SimulatedAdSdk>();
    if (!set_.crossNetwork) set_.crossNetwork = std::make_shared<SimulatedCrossNetworkAds>();
    if (!set_.loadingScreen) set_.loadingScreen = std::make_shared<OverlayLoadingScreen>();
    if (!set_.analytics) set_.analytics = std::make_shared<SimulatedAnalytics>();
}

Services& Services::install(Engine& engine, ServiceSet supplied) {
    if (engine.attached<Services>()) throw std::logic_error("this engine has its services already");
    // Attached before binding: a simulated service finds the network controls through its engine.
    Services& s = engine.attach(std::unique_ptr<Services>(new Services(std::move(supplied))));
    s.set_.ads->bind(engine);
    s.set_.crossNetwork->bind(engine);
    s.set_.loadingScreen->bind(engine);
    s.set_.analytics->bind(engine);
    return s;
}

Services& Services::of(Engine& engine) {
    if (Services* s = engine.attached<Services>()) return *s;
    return install(engine);
}

}  // namespace qm
