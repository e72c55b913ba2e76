// Loads catalogues once and derives their colour lists once.
#include "puzzle/catalogue_cache.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_set>

#include "platform/engine.hpp"
#include "puzzle/rules/rules.hpp"

namespace qm {
namespace {

struct ChosenCatalogue {
    std::filesystem::path file;
};

struct Entry {
    std::weak_ptr<const levelseditor> catalogue;
    std::vector<std::string> colours;
};

std::map<std::string, std::shared_ptr<const levelseditor>>& loaded() {
    static std::map<std::string, std::shared_ptr<const levelseditor>> m;
    return m;
}

// Returns the catalogue and whether this call loaded it.
std::pair<std::shared_ptr<const levelseditor>, bool> loadCached(const std::filesystem::path& file,
                                                                std::size_t paletteSize) {
    std::string key = file.string() + "#" + std::to_string(paletteSize);
    auto& m = loaded();
    if (auto it = m.find(key); it != m.end()) return {it->second, false};
    auto cat = std::make_shared<const levelseditor>(loadCatalogue(file, paletteSize));
    m[key] = cat;
    return {cat, true};
}

// The catalogue's colour list (colourList's), with each distinct colour value turned into text
// once rather than every layer: a value met before has its text in the list already, and of
// the values that share a text, the first one met is the text's first appearance.
std::vector<std::string> listColours(const levelseditor& catalogue) {
    using Bits = std::array<std::uint32_t, 4>;
    struct BitsHash {
        std::size_t operator()(const Bits& b) const {
            std::uint64_t h = 0x9E3779B97F4A7C15ull;
            for (std::uint32_t w : b) h = (h ^ w) * 0x100000001B3ull;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };
    std::unordered_set<Bits, BitsHash> values;
    std::unordered_set<std::string> texts;
    std::vector<std::string> list;
    for (const leveldata& level : catalogue.Levels)
        for (const TotalBottles& bottle : level.TotalNumberofBottles)
            for (const Color& colour : bottle.ColorsInBottle) {
                const float parts[4] = {colour.r, colour.g, colour.b, colour.a};
                Bits bits;
                std::memcpy(bits.data(), parts, sizeof parts);
                if (!values.insert(bits).second) continue;
                if (std::string text = rules::colourText(colour); texts.insert(text).second)
                    list.push_back(std::move(text));
            }
    return list;
}

std::filesystem::path fileOf(const std::filesystem::path& assets, const std::filesystem::path& override) {
    return override.empty() ? assets / "levels.json" : override;
}

}  // namespace

void playCatalogueFrom(Engine& engine, std::filesystem::path file) {
    if (auto* chosen = engine.attached<ChosenCatalogue>())
        chosen->file = std::move(file);
    else
        engine.attach(std::make_unique<ChosenCatalogue>(ChosenCatalogue{std::move(file)}));
}

const std::filesystem::path& catalogueOverride(const Engine& engine) {
    static const std::filesystem::path shipped;
    const auto* chosen = engine.attached<ChosenCatalogue>();
    return chosen ? chosen->file : shipped;
}

std::shared_ptr<const levelseditor> gameCatalogue(const std::filesystem::path& assets,
                                                  const std::filesystem::path& override,
                                                  std::size_t paletteSize) {
    return loadCached(fileOf(assets, override), paletteSize).first;
}

std::shared_ptr<const levelseditor> startCatalogue(const std::filesystem::path& assets,
                                                   const std::filesystem::path& override,
                                                   std::size_t paletteSize, std::ostream& warnings) {
    auto [catalogue, fresh] = loadCached(fileOf(assets, override), paletteSize);
    colourListOf(catalogue);  // kept for the gameplay scene's starts, the first one included
    if (fresh && !override.empty())
        for (const std::string& line : levelsThatNeverComplete(*catalogue))
            warnings << "quillmere: warning: level catalogue '" << oneLineText(override.string())
                     << "': " << line << "\n";
    return catalogue;
}

std::vector<std::string> colourListOf(const std::shared_ptr<const levelseditor>& catalogue) {
    static std::vector<Entry> cache;
    for (const Entry& e : cache)
        if (e.catalogue.lock() == catalogue) return e.colours;
    std::erase_if(cache, [](const Entry& e) { return e.catalogue.expired(); });
    Entry made{catalogue, listColours(*catalogue)};
    cache.push_back(std::move(made));
    return cache.back().colours;
}

}  // namespace qm
