// Loads catalogues once and derives their colour lists once.
#include "puzzle/catalogue_cache.hpp"

#include <map>

#include "platform/log.hpp"

namespace qm {
namespace {

struct Entry {
    std::weak_ptr<const levelseditor> catalogue;
    std::vector<std::string> colours;
};

std::map<std::string, std::shared_ptr<const levelseditor>>& loaded() {
    static std::map<std::string, std::shared_ptr<const levelseditor>> m;
    return m;
}

std::shared_ptr<const levelseditor> loadCached(const std::filesystem::path& file, std::size_t paletteSize) {
    std::string key = file.string() + "#" + std::to_string(paletteSize);
    auto& m = loaded();
    if (auto it = m.find(key); it != m.end()) return it->second;
    auto cat = std::make_shared<const levelseditor>(loadCatalogue(file, paletteSize));
    m[key] = cat;
    return cat;
}

}  // namespace

std::shared_ptr<const levelseditor> gameCatalogue(const std::filesystem::path& assets,
                                                  const std::filesystem::path& override,
                                                  std::size_t paletteSize) {
    if (!override.empty()) {
        try {
            return loadCached(override, paletteSize);
        } catch (const std::exception& e) {
            debugLog("Level catalogue '" + override.string() + "' refused: " + e.what() +
                     "; playing the shipped levels");
        }
    }
    return loadCached(assets / "levels.json", paletteSize);
}

std::vector<std::string> colourListOf(const std::shared_ptr<const levelseditor>& catalogue) {
    static std::vector<Entry> cache;
    for (const Entry& e : cache)
        if (e.catalogue.lock() == catalogue) return e.colours;
    std::erase_if(cache, [](const Entry& e) { return e.catalogue.expired(); });
    Entry made{catalogue, colourList(*catalogue)};
    cache.push_back(std::move(made));
    return cache.back().colours;
}

}  // namespace qm
