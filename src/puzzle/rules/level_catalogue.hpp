// The level catalogue's records and its loader: what the level builder reads and the level tools
// write. Records keep the game's data names. Standard library and nlohmann::json only.
#pragma once
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/color.hpp"

namespace qm {

// One bottle of a level.
struct TotalBottles {
    std::string Name;                   // authors' label; the game never reads it
    std::vector<Color> ColorsInBottle;  // layers, bottom first, 0 to 4
};

// One level.
struct leveldata {
    std::string Levelname;                           // authors' label; the game never reads it
    int FillingBottles = 0;                          // seals that complete the level
    std::vector<TotalBottles> TotalNumberofBottles;  // the bottles in board order
};

// The whole catalogue; level L (from 1) is Levels[L - 1].
struct levelseditor {
    std::vector<leveldata> Levels;
};

// `text` as one line of valid UTF-8: invalid bytes become U+FFFD, control characters spaces.
std::string oneLineText(std::string_view text);

// A catalogue the game cannot show; the message names the level ("level 12: ..."). The message
// is always one line of valid UTF-8, whatever bytes the catalogue or its file name held.
class CatalogueError : public std::runtime_error {
public:
    explicit CatalogueError(std::string_view what) : std::runtime_error(oneLineText(what)) {}
};

// The board has two grids of eight slots.
inline constexpr std::size_t kMaxBottlesPerLevel = 16;

// Parses either form (plain or compact, see level_catalogue.cpp) and checks what the game relies
// on, with at most `paletteSize` colour identities. Throws CatalogueError.
levelseditor parseCatalogue(std::string_view jsonText, std::size_t paletteSize);

// The same for a file, with messages naming it: "level catalogue 'FILE': level 2: ...". An
// unreadable file, a directory or a file above kMaxDataFileBytes (data_file.hpp) is refused too.
levelseditor loadCatalogue(const std::filesystem::path& file, std::size_t paletteSize);

// The levels that load but can never be completed, one line each ("level 3: ..."): no bottles,
// a FillingBottles below 1, or more seals than the level's colours can make (a colour seals once
// per four layers). The game plays them; a seal count that is never reached simply never ends.
std::vector<std::string> levelsThatNeverComplete(const levelseditor& catalogue);

// The colour list: every distinct colour text of the catalogue in order of first appearance
// (levels in order, bottles in order, layers bottom first).
std::vector<std::string> colourList(const levelseditor& catalogue);

// The colour-list file's content: one entry per line, each ending in "\n".
std::string colourListFileText(const levelseditor& catalogue);

// The compact form the shipped catalogue uses. Level names equal to the level number and bottle
// names equal to the bottle number are left out, and come back as such.
std::string writeCompactCatalogue(const levelseditor& catalogue);

}  // namespace qm
