// Reads assets/ads.json. Every key is optional; what is absent keeps its default, so a
// short file (or none) still gives a working network.
#include "services/ad_sdk_config.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/log.hpp"

namespace qm {

using nlohmann::json;

namespace {

// Three numbers give an opaque colour: [0.2, 0.4, 1] gets alpha 1. An element that isn't a number
// throws json::exception, which parse rethrows as std::runtime_error.
Color colorOf(const json& j, const std::string& where) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw std::runtime_error(where + ": a colour is [r, g, b] or [r, g, b, a], from 0 to 1");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
            j.size() == 4 ? j[3].get<float>() : 1.0f};
}

// Takes base by value and overlays the keys present, so the caller's settings stay as they were.
// With a default latency of 2, a unit of {"fill": false} comes back with fill false and latency 2.
AdUnitSettings unitOf(const json& j, AdUnitSettings base) {
    base.fill = j.value("fill", base.fill);
    base.latency = j.value("latency", base.latency);
    if (base.latency < 0) throw std::runtime_error("a unit's latency can't be negative");
    return base;
}

// Compares with adFormatName, so keys must match its spelling exactly, case included; parse turns
// nullopt into an error.
std::optional<AdFormat> formatNamed(const std::string& name) {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                       AdFormat::Banner, AdFormat::AppOpen})
        if (adFormatName(f) == name) return f;
    return std::nullopt;
}

HouseAd houseAdOf(const json& j, std::size_t i) {
    std::string where = "houseAds[" + std::to_string(i) + "]";
    HouseAd ad;
    // The one required key of a house ad: at() throws when it is absent, where value() would fall
    // back.
    ad.title = j.at("title").get<std::string>();
    ad.text = j.value("text", "");
    ad.picture = j.value("picture", ad.picture);
    if (j.contains("color")) ad.color = colorOf(j["color"], where);
    for (const json& c : j.value("accents", json::array())) ad.accents.push_back(colorOf(c, where));
    ad.action = j.value("action", ad.action);
    return ad;
}

AdapterStatusMap adaptersOf(const json& j) {
    AdapterStatusMap out;
    for (const auto& item : j.items()) {
        const json& a = item.value();
        AdapterStatus s;
        // A missing state counts as ready; a string other than exactly "ready" gives NotReady
        // rather than an error.
        s.state = a.value("state", "ready") == "ready" ? AdapterStatus::State::Ready
                                                       : AdapterStatus::State::NotReady;
        s.description = a.value("description", "");
        s.latencyMs = a.value("latencyMs", 0);
        out[item.key()] = s;
    }
    return out;
}

}  // namespace

// Listed units need no merging here, because parse has already laid them over defaultUnit.
AdUnitSettings AdNetworkConfig::unit(const std::string& unitId) const {
    auto it = units.find(unitId);
    return it == units.end() ? defaultUnit : it->second;
}

float AdNetworkConfig::countdownFor(AdFormat format) const {
    auto it = countdown.find(format);
    return it == countdown.end() ? 5.0f : it->second;
}

// The empty test also keeps the modulo from dividing by zero. With 3 ads, n = 7 gives 7 % 3 = 1,
// the second ad. The reference points into houseAds or the static stock ad, so changing houseAds
// can invalidate it.
const HouseAd& AdNetworkConfig::houseAd(std::size_t n) const {
    static const HouseAd stock{"Quillmere", "Pour, sort and relax", "@bottles", Color::rgb(62, 48, 112), {}};
    return houseAds.empty() ? stock : houseAds[n % houseAds.size()];
}

AdNetworkConfig AdNetworkConfig::parse(const std::string& text) {
    AdNetworkConfig c;
    try {
        json j = json::parse(text);
        // Must come before the units, which inherit from this result.
        c.defaultUnit = unitOf(j.value("defaultUnit", json::object()), c.defaultUnit);
        // A named copy, because items() only refers to the object it walks and a temporary could
        // be gone before the loop runs.
        const json units = j.value("units", json::object());
        for (const auto& u : units.items()) c.units[u.key()] = unitOf(u.value(), c.defaultUnit);
        c.initLatency = j.value("initLatency", c.initLatency);
        c.adapters = adaptersOf(j.value("adapters", json::object()));
        const json countdown = j.value("countdown", json::object());
        for (const auto& item : countdown.items()) {
            auto f = formatNamed(item.key());
            if (!f) throw std::runtime_error("countdown: no ad format named '" + item.key() + "'");
            c.countdown[*f] = item.value().get<float>();
        }
        if (j.contains("reward"))
            c.reward = {j["reward"].value("type", "coins"), j["reward"].value("amount", 100.0)};
        c.pauseGameWhileShown = j.value("pauseGameWhileShown", c.pauseGameWhileShown);
        const json ads = j.value("houseAds", json::array());
        for (std::size_t i = 0; i < ads.size(); ++i) c.houseAds.push_back(houseAdOf(ads[i], i));
        const json cross = j.value("crossNetwork", json::object());
        std::string def = cross.value("defaultNetwork", "A");
        if (def != "A" && def != "B")
            throw std::runtime_error("crossNetwork.defaultNetwork must be \"A\" or \"B\"");
        // The check above guarantees exactly one character here.
        c.crossDefaultNetwork = def[0];
        c.crossCountdown = cross.value("countdown", c.crossCountdown);
    } catch (const json::exception& e) {
        // Gives callers a single exception type; the std::runtime_error thrown by the helpers
        // isn't a json::exception and passes through unchanged.
        throw std::runtime_error(e.what());
    }
    // Also covers an explicit empty "adapters" object, so a parsed config lists at least one
    // adapter.
    if (c.adapters.empty()) c.adapters["HouseAds"] = {AdapterStatus::State::Ready, "Our house network", 0};
    return c;
}

AdNetworkConfig AdNetworkConfig::loadOrDefault(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        debugLog("Ad config " + file.string() + " not found: every unit fills with the stock house ad");
        // Parsing an empty object, rather than returning a plain AdNetworkConfig, also adds the
        // HouseAds adapter.
        return parse("{}");
    }
    std::ostringstream s;
    s << in.rdbuf();
    try {
        return parse(s.str());
    } catch (const std::exception& e) {
        debugLog("Ad config " + file.string() + " unreadable (" + e.what() + "): using the defaults");
        // One bad value discards the whole file, including the settings read before it.
        return parse("{}");
    }
}

}  // namespace qm
