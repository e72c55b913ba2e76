// The display palette: a search for candy colours that stay apart in normal and dichromat vision,
// its file assets/palette.json, and the report of how far apart they are.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "colour_science.hpp"
#include "puzzle/rules/level_catalogue.hpp"

namespace qm::levels {

// Separation the palette must keep: CIEDE2000 in normal vision, and under each simulated dichromacy.
inline constexpr double kNormalSeparation = 20.0;
inline constexpr double kDichromatSeparation = 7.5;

struct PaletteOptions {
    int size = 12;
    std::uint64_t seed = 1;
    int restarts = 12;
    int steps = 150000;  // annealing steps per restart
};

// Colours ordered so that each prefix keeps its smallest difference as large as the greedy can.
std::vector<Rgb> designPalette(const PaletteOptions& options);

std::string paletteJson(const std::vector<Rgb>& palette);
// Reads "NewColors" of palette.json; throws std::runtime_error naming what is wrong.
std::vector<Rgb> parsePalette(std::string_view json);

// The catalogue with its colour identities made the palette's: the identity the game shows as
// entry j (the j-th of the colour list) becomes entry j itself, so the levels keep their shapes
// and the catalogue names the colours a player sees. Throws std::runtime_error when the palette
// has fewer entries than the catalogue has identities.
levelseditor recoloured(levelseditor catalogue, const std::vector<Rgb>& palette);

// Smallest CIEDE2000 difference between two palette colours, by vision (in kVisions order).
std::array<double, 4> paletteReport(const std::vector<Rgb>& palette);

}  // namespace qm::levels
