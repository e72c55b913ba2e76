// Reading the palette: a list of colours as [r, g, b, a] in 0..1 or "#RRGGBB" strings.
#include "scenes/scene_data.hpp"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace qm {
namespace {

// Turns the palette file into colours that stay cached until the process ends. shippedPalette
// looks in its cache by path and on a miss calls loadPalette, which finds the list in the JSON and
// passes its entries to colourOf. An empty list or an entry of the wrong type throws instead of
// giving a default colour.
Color colourOf(const nlohmann::json& v) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() == 7 && s[0] == '#') {
            unsigned rgb = static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16));
            return Color::rgb(static_cast<int>((rgb >> 16) & 255), static_cast<int>((rgb >> 8) & 255),
                              static_cast<int>(rgb & 255));
        }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                v.size() == 4 ? v[3].get<float>() : 1.0f};
    }
    throw std::runtime_error("a palette colour must be [r, g, b, a] or \"#RRGGBB\"");
}

std::vector<Color> loadPalette(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read palette '" + file.string() + "'");
    nlohmann::json doc = nlohmann::json::parse(in);
    const nlohmann::json* list = &doc;
    // The loop does not stop at a match: if several of these keys exist, the last one listed here
    // wins. A bare top-level array is used as it is.
    for (const char* key : {"Palette", "palette", "NewColors", "colors", "Colors"})
        if (doc.is_object() && doc.contains(key)) list = &doc[key];
    if (!list->is_array() || list->empty())
        throw std::runtime_error("palette '" + file.string() + "' lists no colours");
    std::vector<Color> out;
    for (const auto& v : *list) out.push_back(colourOf(v.is_object() && v.contains("rgba") ? v["rgba"] : v));
    return out;
}

}  // namespace

const std::vector<Color>& shippedPalette(const std::filesystem::path& assets) {
    static std::map<std::string, std::vector<Color>> cache;
    auto it = cache.find(assets.string());
    // The load runs before the insert, so a failed one leaves no entry and the next call tries
    // again. Map entries do not move, so references handed out earlier stay valid.
    if (it == cache.end()) it = cache.emplace(assets.string(), loadPalette(assets / "palette.json")).first;
    return it->second;
}

}  // namespace qm
