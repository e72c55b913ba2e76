// The main menu's shop window: three tabs over the background, bottle and coin panels.
#pragma once
#include <string>
#include <vector>

#include "platform/engine.hpp"

namespace qm {

class MainMenuManager_qm;

// Builds the window (hidden) under `canvas` and returns it.
SceneObject& buildShopWindow(Engine& e, SceneObject& canvas, MainMenuManager_qm& menu);

// Prices in coins, in shop order; item 0 of each shop is owned from the start.
inline const std::vector<int> kBackgroundPrices = {0, 200, 300, 400, 500, 650, 800, 1000};
// The backgrounds' names in the shop, in shop order; a house ad for a background shows it under
// the same name.
inline const std::vector<std::string> kBackgroundNames = {"Starry Night", "Ocean Deep",   "Sunset Hills",
                                                          "Pine Forest",  "Cherry Grove", "Deep Space",
                                                          "Desert Dusk",  "Aurora Lagoon"};
inline const std::vector<int> kSkinPrices = {0, 150, 250, 350, 450, 550, 650, 750, 900, 1100, 1300};

}  // namespace qm
