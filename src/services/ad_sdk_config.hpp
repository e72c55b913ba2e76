// The house-ad network's authored settings, from assets/ads.json: the house ads it serves
// (the game's own backgrounds and bottle skins), per-unit fill and latency, adapters,
// countdowns and rewards. Shared by the simulated SDK and the cross-network package.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/math.hpp"
#include "services/ad_sdk.hpp"

namespace qm {

struct HouseAd {
    std::string title;
    std::string text;                       // one line, or two joined by '\n'
    std::string picture = "@bottles";       // "@bottles", "@landscape", or a sprite under assets/sprites
    Color color = Color::rgb(62, 48, 112);  // the picture's ground
    std::vector<Color> accents;             // the motif's colours
    std::string action = "Open the shop";   // the call-to-action label
};

struct AdUnitSettings {
    bool fill = true;
    double latency = 0.5;  // real seconds from the request to its answer
};

struct AdNetworkConfig {
    AdUnitSettings defaultUnit;  // units the file does not list
    std::map<std::string, AdUnitSettings> units;
    double initLatency = 0.3;
    AdapterStatusMap adapters;
    std::map<AdFormat, float> countdown;  // seconds on screen before the ad is done
    AdReward reward{"coins", 100};
    bool pauseGameWhileShown = true;  // a full-screen ad sends the game to the background
    std::vector<HouseAd> houseAds;
    char crossDefaultNetwork = 'A';
    float crossCountdown = 5;

    AdUnitSettings unit(const std::string& unitId) const;
    float countdownFor(AdFormat format) const;
    const HouseAd& houseAd(std::size_t n) const;  // wraps around; a stock ad when none are listed

    // Reads the file; throws std::runtime_error naming what is wrong.
    static AdNetworkConfig parse(const std::string& json);
    // The engine's assets/ads.json, or the defaults (with one log line) when it is missing or bad.
    static AdNetworkConfig loadOrDefault(const std::filesystem::path& file);
};

}  // namespace qm
