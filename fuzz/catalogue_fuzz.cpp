// Fuzz target: the level catalogue loader. A CatalogueError is the loader refusing bad input;
// anything else escaping, a crash or a sanitizer report is a fault. A catalogue that loads holds
// only finite colours and comes back unchanged through the compact form the level tools write.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "puzzle/rules/level_catalogue.hpp"

namespace {

// The shipped palette's size: catalogues with more colour identities are refused.
constexpr std::size_t kPaletteSize = 12;

bool sameColour(const qm::Color& a, const qm::Color& b) {
    return std::bit_cast<std::uint32_t>(a.r) == std::bit_cast<std::uint32_t>(b.r) &&
           std::bit_cast<std::uint32_t>(a.g) == std::bit_cast<std::uint32_t>(b.g) &&
           std::bit_cast<std::uint32_t>(a.b) == std::bit_cast<std::uint32_t>(b.b) &&
           std::bit_cast<std::uint32_t>(a.a) == std::bit_cast<std::uint32_t>(b.a);
}

bool sameLevels(const qm::levelseditor& x, const qm::levelseditor& y) {
    if (x.Levels.size() != y.Levels.size()) return false;
    for (std::size_t l = 0; l < x.Levels.size(); ++l) {
        const qm::leveldata &a = x.Levels[l], &b = y.Levels[l];
        if (a.Levelname != b.Levelname || a.FillingBottles != b.FillingBottles ||
            a.TotalNumberofBottles.size() != b.TotalNumberofBottles.size())
            return false;
        for (std::size_t i = 0; i < a.TotalNumberofBottles.size(); ++i) {
            const auto &p = a.TotalNumberofBottles[i].ColorsInBottle,
                       &q = b.TotalNumberofBottles[i].ColorsInBottle;
            if (p.size() != q.size()) return false;
            for (std::size_t k = 0; k < p.size(); ++k)
                if (!sameColour(p[k], q[k])) return false;
        }
    }
    return true;
}

bool allFinite(const qm::levelseditor& catalogue) {
    for (const qm::leveldata& level : catalogue.Levels)
        for (const qm::TotalBottles& bottle : level.TotalNumberofBottles)
            for (const qm::Color& c : bottle.ColorsInBottle)
                if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a))
                    return false;
    return true;
}

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "catalogue fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qm::levelseditor catalogue;
    try {
        catalogue = qm::parseCatalogue(text, kPaletteSize);
    } catch (const qm::CatalogueError&) {
        return 0;
    }
    if (!allFinite(catalogue)) fault("loaded a colour that is not a finite float", std::string(text));
    (void)qm::colourListFileText(catalogue);
    const std::string compact = qm::writeCompactCatalogue(catalogue);
    try {
        if (!sameLevels(qm::parseCatalogue(compact, kPaletteSize), catalogue))
            fault("the compact form reads back different", compact);
    } catch (const qm::CatalogueError& e) {
        fault("the compact form does not load", std::string(e.what()) + "\n" + compact);
    }
    return 0;
}
