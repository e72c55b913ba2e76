// The desktop's sound: an AudioOut on SDL2_mixer. Where no audio device opens (CI, a
// virtual display) it hands back the silent base AudioOut instead, so the game runs on.
#pragma once
#include <filesystem>
#include <memory>

#include "platform/audio.hpp"

namespace qm::sdl {

// Clips load lazily from `assets` (wav or ogg, by clip.file) and stay cached.
std::unique_ptr<AudioOut> openAudio(const std::filesystem::path& assets);

// The same, with the device opened at the player's first touch, click or key, inside that
// event (what a browser allows, and nothing of it on the page's first frame), or when the
// page's sounds arrive if they come after that touch.
std::unique_ptr<AudioOut> openAudioAtFirstTouch(const std::filesystem::path& assets);

}  // namespace qm::sdl
