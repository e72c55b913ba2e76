// The controls of our simulated ad network that the headless driver and tests hold: which
// unit ids fill, whether each cross-network ad network has ads ready, the full-screen ad
// on screen, and the record of every SDK and package call for the state dump.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qm {

struct AdCall {
    std::string call;                           // "LoadInterstitial", "ShowRewarded", ...
    std::string unit;                           // ad unit id, empty when none applies
    std::map<std::string, std::string> extras;  // request extras such as "npa"
};

class AdNetworkControls {
public:
    // Fill for later requests of one unit id, or of every unit ("*").
    void setFill(const std::string& unit, bool fills);
    bool fills(const std::string& unit) const;
    // What setFill said for this unit (or for "*"), if anything: the simulated SDK falls back
    // on its authored config (assets/ads.json) when nothing was said.
    std::optional<bool> fillOverride(const std::string& unit) const;
    // Readiness of every ad kind on the first ('A') or second ('B') cross-network network.
    void setNetworkReady(char network, bool ready);
    bool networkReady(char network) const;

    // The full-screen ad on screen registers what finishing and closing it do.
    void setOnScreen(std::function<void()> finish, std::function<void()> close);
    void clearOnScreen();
    bool adOnScreen() const { return static_cast<bool>(finish_); }
    bool finishOnScreen();  // false when no ad is on screen
    bool closeOnScreen();

    // SDK threads may record calls, so the list is locked.
    void record(AdCall call);
    std::vector<AdCall> takeCalls();

private:
    std::map<std::string, bool> fill_;
    bool fillAll_ = true;
    bool fillAllSet_ = false;  // setFill("*") was called
    bool readyA_ = true, readyB_ = true;
    std::function<void()> finish_, close_;
    mutable std::mutex callsMutex_;
    std::vector<AdCall> calls_;
};

}  // namespace qm
