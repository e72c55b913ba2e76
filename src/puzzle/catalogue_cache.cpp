// Loads catalogues once and derives their colour lists once.
#include "puzzle/catalogue_cache.hpp"

#include <map>

#include "platform/engine.hpp"

namespace qm {
namespace {

// Held by the engine as an attachment, so the choice belongs to one engine, while the loaded
// catalogues are shared by the whole process.
struct ChosenCatalogue {
    std::filesystem::path file;
};

// The weak pointer lets a list go stale without keeping its catalogue alive. A freed catalogue
// locks to null, so a new one at the same address cannot match the old entry.
struct Entry {
    std::weak_ptr<const levelseditor> catalogue;
    std::vector<std::string> colours;
};

// Holds strong pointers and drops none, so a loaded catalogue lives until the process ends.
std::map<std::string, std::shared_ptr<const levelseditor>>& loaded() {
    static std::map<std::string, std::shared_ptr<const levelseditor>> m;
    return m;
}

// Returns the catalogue and whether this call loaded it.
std::pair<std::shared_ptr<const levelseditor>, bool> loadCached(const std::filesystem::path& file,
                                                                std::size_t paletteSize) {
    // The palette size is part of the key because it decides whether a file is accepted: the same
    // file asked for with 12 and with 13 colours is loaded and checked twice.
    std::string key = file.string() + "#" + std::to_string(paletteSize);
    auto& m = loaded();
    if (auto it = m.find(key); it != m.end()) return {it->second, false};
    // A refused file throws here, before the map is touched, so the next call reads it again.
    auto cat = std::make_shared<const levelseditor>(loadCatalogue(file, paletteSize));
    m[key] = cat;
    return {cat, true};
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
    // Static, because the function returns a reference that must outlive the call.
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
    // Runs only on a miss, which is enough to keep dead entries from piling up.
    std::erase_if(cache, [](const Entry& e) { return e.catalogue.expired(); });
    Entry made{catalogue, colourList(*catalogue)};
    cache.push_back(std::move(made));
    return cache.back().colours;
}

}  // namespace qm
