// The start-up look at the assets folder: every file the game draws, writes or plays with is
// there and can be used. The font and the skins file are needed to play at all; a picture that
// cannot be used is drawn as a plain rectangle and a sound stays silent, so those are warnings.
// Cheap by design: the font is opened and one line measured, pictures and sounds are read and
// their structure and checksums walked (a WAV is read whole), nothing is decoded into pixels.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qm::sdl {

// The interface's font, under the assets folder.
inline constexpr const char* kFontFile = "fonts/Comfortaa-Bold.ttf";

// The pictures (under sprites/, without ".png") the scenes name themselves, and the sounds
// (under the assets folder) the sound manager plays. The skins file names the bottles' pictures.
const std::vector<std::string>& interfacePictures();
const std::vector<std::string>& gameSounds();

// Why each kind of file cannot be used ("missing", "cannot be read", "cannot be decoded: ..."),
// or nothing when it can.
std::optional<std::string> fontProblem(const std::filesystem::path& file);
std::optional<std::string> pictureProblem(const std::filesystem::path& file);
std::optional<std::string> soundProblem(const std::filesystem::path& file);

// Lists the pictures the skins file names (throwing, with one line, when that file cannot be
// used); the game's own loader of skins.
using SkinPictures = std::function<std::vector<std::string>(const std::filesystem::path& assets)>;

// Names on `err` every file of `assets` that cannot be used, one line each with the reason. Throws
// std::runtime_error when the font or the skins file is among them. In the browser the pictures
// and sounds come after the first frame and are not looked at here (their loaders name them).
void checkAssets(const std::filesystem::path& assets, const SkinPictures& skinPictures, std::ostream& err);

}  // namespace qm::sdl
