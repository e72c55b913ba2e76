// Simulated ad network controls.
#include "services/ad_network.hpp"

#include <utility>

namespace qm {

// Holds the answers a driver sets for the simulated ads, and the calls made to them. A "*" fill
// replaces earlier per-unit entries, and a unit set afterwards overrides it again: "a" false, then
// "*" true, leaves "a" filling.
void AdNetworkControls::setFill(const std::string& unit, bool fills) {
    if (unit == "*") {
        fillAll_ = fills;
        fillAllSet_ = true;
        fill_.clear();
    } else {
        fill_[unit] = fills;
    }
}

bool AdNetworkControls::fills(const std::string& unit) const {
    auto it = fill_.find(unit);
    return it == fill_.end() ? fillAll_ : it->second;
}

// Unlike fills(), this tells silence from a yes: before any setFill(), fills() gives true and this
// gives nullopt.
std::optional<bool> AdNetworkControls::fillOverride(const std::string& unit) const {
    if (auto it = fill_.find(unit); it != fill_.end()) return it->second;
    if (fillAllSet_) return fillAll_;
    return std::nullopt;
}

void AdNetworkControls::setNetworkReady(char network, bool ready) {
    (network == 'A' ? readyA_ : readyB_) = ready;
}
bool AdNetworkControls::networkReady(char network) const { return network == 'A' ? readyA_ : readyB_; }

void AdNetworkControls::setOnScreen(std::function<void()> finish, std::function<void()> close) {
    finish_ = std::move(finish);
    close_ = std::move(close);
}

void AdNetworkControls::clearOnScreen() { finish_ = close_ = nullptr; }

bool AdNetworkControls::finishOnScreen() {
    if (!finish_) return false;
    // Runs a copy, because the handler may call clearOnScreen() and so empty finish_ while it is
    // still running.
    auto f = finish_;
    f();
    return true;
}

bool AdNetworkControls::closeOnScreen() {
    if (!close_) return false;
    auto c = close_;
    c();
    return true;
}

void AdNetworkControls::record(AdCall call) {
    std::lock_guard lock(callsMutex_);
    calls_.push_back(std::move(call));
}

std::vector<AdCall> AdNetworkControls::takeCalls() {
    std::lock_guard lock(callsMutex_);
    // Taking and emptying are one step under the lock, so a call recorded meanwhile lands in the
    // next batch.
    return std::exchange(calls_, {});
}

}  // namespace qm
