// Every scene of the game, registered by name with the engine's scene list.
#pragma once
#include <filesystem>
#include <string_view>

#include "platform/scenes.hpp"

namespace qm {

inline constexpr std::string_view kLaunchScene = "Splash";

class Engine;

// What the platform opens for "rate us": the game's package name.
inline constexpr std::string_view kApplicationIdentifier = "com.quillmere.game";

// Makes `engine` run this game: its scenes, the application identifier and, when `levels`
// names a file, the level catalogue to play instead of the shipped one.
void setUpGame(Engine& engine, const std::filesystem::path& levels = {});

void registerGameScenes(Scenes& scenes);
void registerMainMenuScene(Scenes& scenes);
void registerLevelSelectionScene(Scenes& scenes);
void registerGameplayScene(Scenes& scenes);
void registerLoadingScene(Scenes& scenes);
void registerAdTestScene(Scenes& scenes);

}  // namespace qm
