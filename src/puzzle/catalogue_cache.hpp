// The level catalogue the gameplay scene plays, loaded once per process, and the colour
// list derived from it (the catalogue is read-only, so its list never changes).
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "puzzle/level_catalogue.hpp"

namespace qm {

// The catalogue named by `override` when it loads, else the shipped one under `assets`.
// A file the game cannot show is refused with one log line naming the level and the fault.
std::shared_ptr<const levelseditor> gameCatalogue(const std::filesystem::path& assets,
                                                  const std::filesystem::path& override,
                                                  std::size_t paletteSize);

// Every distinct colour of the catalogue as text, in order of first appearance.
std::vector<std::string> colourListOf(const std::shared_ptr<const levelseditor>& catalogue);

}  // namespace qm
