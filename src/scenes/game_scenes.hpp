// Every scene of the game, registered by name with the engine's scene list.
#pragma once
#include <string_view>

#include "platform/scenes.hpp"

namespace qm {

inline constexpr std::string_view kLaunchScene = "Splash";

void registerGameScenes(Scenes& scenes);
void registerMainMenuScene(Scenes& scenes);
void registerLevelSelectionScene(Scenes& scenes);
void registerGameplayScene(Scenes& scenes);
void registerLoadingScene(Scenes& scenes);
void registerAdTestScene(Scenes& scenes);

}  // namespace qm
