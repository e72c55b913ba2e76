// The level catalogue the gameplay scene plays, loaded once per process, and the colour
// list derived from it (the catalogue is read-only, so its list never changes).
#pragma once
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "puzzle/rules/level_catalogue.hpp"

namespace qm {

class Engine;

// The catalogue file a run plays instead of the shipped one (the --levels option), kept with
// the engine; empty (the shipped catalogue) unless set.
void playCatalogueFrom(Engine& engine, std::filesystem::path file);
const std::filesystem::path& catalogueOverride(const Engine& engine);

// The catalogue named by `override`, else the shipped one under `assets`. A file the game
// cannot show is a CatalogueError naming the file and the level (loadCatalogue).
// NOTE: a refused `override` is never replaced by the shipped levels; the player named it.
std::shared_ptr<const levelseditor> gameCatalogue(const std::filesystem::path& assets,
                                                  const std::filesystem::path& override,
                                                  std::size_t paletteSize);

// The same, for start-up: loads the catalogue and its colour list into the cache before any
// scene needs them (in the browser after the first frame), and the
// first time an `override` loads writes one warning line to `warnings` for each of its levels
// that can never be completed (the shipped catalogue's levels are checked by the level tools).
std::shared_ptr<const levelseditor> startCatalogue(const std::filesystem::path& assets,
                                                   const std::filesystem::path& override,
                                                   std::size_t paletteSize, std::ostream& warnings);

// Every distinct colour of the catalogue as text, in order of first appearance: colourList's
// list, worked out once per catalogue.
std::vector<std::string> colourListOf(const std::shared_ptr<const levelseditor>& catalogue);

}  // namespace qm
