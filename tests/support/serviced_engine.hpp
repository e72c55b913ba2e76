// An engine with the outside services a test supplies (the scripted doubles, mostly); any left
// empty get our simulated ones, as in the game.
#pragma once
#include <utility>

#include "platform/engine.hpp"
#include "services/services.hpp"

namespace qm::test {

class ServicedEngine : public Engine {
public:
    explicit ServicedEngine(ServiceSet services, EngineConfig config = {}) : Engine(std::move(config)) {
        Services::install(*this, std::move(services));
    }
};

}  // namespace qm::test
