// The start-up look at the assets folder, through the game binary: a copy of the shipped folder
// (every intact file a link to the original) with one file broken at a time. The font and the
// skins file stop the start; a picture or a sound is a warning and the game plays on.
#include "platform/sdl/asset_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "app/headless/runner.hpp"
#include "progress/sound_manager.hpp"
#include "puzzle/bottle_skins.hpp"
#include "support/files.hpp"
#include "support/programs.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = QM_ASSETS_DIR;

// A folder shaped as the shipped assets, its files links to them.
fs::path linkedCopy(const std::string& name) {
    const fs::path dir = test::processTempDir("qm-assets") / name;
    fs::remove_all(dir);
    for (const auto& entry : fs::recursive_directory_iterator(kShipped)) {
        const fs::path to = dir / fs::relative(entry.path(), kShipped);
        if (entry.is_directory())
            fs::create_directories(to);
        else
            fs::create_directories(to.parent_path()), fs::create_symlink(entry.path(), to);
    }
    return dir;
}

std::string shipped(const std::string& file) { return test::slurp(kShipped / file); }

std::string noise(std::size_t n) {
    std::mt19937 random(7);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xFF);
    return out;
}

// The file replaced by `bytes` (a file of its own, no longer a link), or removed when null.
void replace(const fs::path& file, const std::string* bytes) {
    fs::remove(file);
    if (bytes) std::ofstream(file, std::ios::binary) << *bytes;
}

test::ProgramRun runHeadless(const fs::path& assets) {
    const fs::path script = test::processTempDir("qm-assets") / "frames.txt";
    std::ofstream(script) << "frames 30\n";
    return test::runCommand(test::gameCommand("--headless --script '" + script.string() + "' --assets '" +
                                              assets.string() + "'"));
}

// The lines of `output` that begin "quillmere:".
std::vector<std::string> messages(const std::string& output) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < output.size()) {
        std::size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(at, end - at);
        if (line.rfind("quillmere:", 0) == 0) out.push_back(line);
        at = end + 1;
    }
    return out;
}

TEST(AssetCheck, TheShippedFolderPassesWithoutAWord) {
    const test::ProgramRun run = runHeadless(linkedCopy("intact"));
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(messages(run.output).empty()) << run.output;
}

TEST(AssetCheck, EachUnusableFileIsNamedWithItsReason) {
    const std::string font = shipped(sdl::kFontFile);
    const std::string png = shipped("sprites/ui/play.png");
    const std::string ogg = shipped("sounds/music_gameplay.ogg");
    std::string flipped = shipped("sprites/backgrounds/bg3.png");
    flipped[flipped.size() / 2] ^= 0x20;  // inside the picture's data: its chunk's checksum fails
    const std::string halfFont = font.substr(0, font.size() / 2), headOfFont = font.substr(0, 3000);
    const std::string truncatedPng = png.substr(0, png.size() / 2),
                      truncatedOgg = ogg.substr(0, ogg.size() / 2);
    // Cut where a page begins: every page whole, but not the last one.
    const std::string oggPages = ogg.substr(0, ogg.find("OggS", ogg.size() / 2));
    const std::string randomBytes = noise(6000), notJson = "{\"Skins\": [";
    struct Case {
        const char* name;
        const char* file;
        const std::string* bytes;  // null: the file is removed
        int code;
        const char* line;  // after "quillmere: ", with DIR for the copy's folder
    } cases[] = {
        {"missing_font", sdl::kFontFile, nullptr, 2, "font 'DIR/fonts/Comfortaa-Bold.ttf' is missing"},
        {"random_font", sdl::kFontFile, &randomBytes, 2,
         "font 'DIR/fonts/Comfortaa-Bold.ttf' cannot be decoded: "},
        {"head_of_font", sdl::kFontFile, &headOfFont, 2,
         "font 'DIR/fonts/Comfortaa-Bold.ttf' cannot be decoded: "},
        {"half_font", sdl::kFontFile, &halfFont, 2,
         "font 'DIR/fonts/Comfortaa-Bold.ttf' cannot be decoded: "},
        {"missing_skins", "skins.json", nullptr, 2, "skins file 'DIR/skins.json' is missing"},
        {"broken_skins", "skins.json", &notJson, 2, "skins file 'DIR/skins.json' is not valid JSON"},
        {"truncated_png", "sprites/ui/play.png", &truncatedPng, 0,
         "warning: picture 'DIR/sprites/ui/play.png' cannot be decoded: truncated"},
        {"flipped_png", "sprites/backgrounds/bg3.png", &flipped, 0,
         "warning: picture 'DIR/sprites/backgrounds/bg3.png' cannot be decoded: damaged"},
        {"random_png", "sprites/ui/star.png", &randomBytes, 0,
         "warning: picture 'DIR/sprites/ui/star.png' cannot be decoded: not a PNG file"},
        {"missing_png", "sprites/ui/retry.png", nullptr, 0,
         "warning: picture 'DIR/sprites/ui/retry.png' is missing"},
        // A picture only the skins file names.
        {"missing_skin_png", "sprites/bottles/potion_cap.png", nullptr, 0,
         "warning: picture 'DIR/sprites/bottles/potion_cap.png' is missing"},
        {"random_wav", "sounds/pop.wav", &randomBytes, 0,
         "warning: sound 'DIR/sounds/pop.wav' cannot be decoded: "},
        {"missing_wav", "sounds/star.wav", nullptr, 0, "warning: sound 'DIR/sounds/star.wav' is missing"},
        {"truncated_ogg", "sounds/music_gameplay.ogg", &truncatedOgg, 0,
         "warning: sound 'DIR/sounds/music_gameplay.ogg' cannot be decoded: truncated"},
        {"ogg_cut_between_pages", "sounds/music_menu.ogg", &oggPages, 0,
         "warning: sound 'DIR/sounds/music_menu.ogg' cannot be decoded: truncated (no last page)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = linkedCopy(c.name);
        replace(dir / c.file, c.bytes);
        const test::ProgramRun run = runHeadless(dir);
        EXPECT_EQ(run.code, c.code) << run.output;
        std::string expected = std::string("quillmere: ") + c.line;
        expected.replace(expected.find("DIR"), 3, dir.string());
        const std::vector<std::string> lines = messages(run.output);
        // The named file's line first, then for an essential one the line that stops the start.
        ASSERT_FALSE(lines.empty()) << run.output;
        EXPECT_EQ(lines[0].substr(0, expected.size()), expected) << run.output;
        EXPECT_EQ(lines.size(), c.code == 0 ? 1u : 2u) << run.output;
        if (c.code != 0)
            EXPECT_EQ(lines.back().rfind("quillmere: cannot start without its ", 0), 0u) << run.output;
    }
}

// Everything is named before the stop, and the window stops too (before it opens) with 1.
TEST(AssetCheck, SeveralBrokenFilesAreAllNamedAndTheWindowStopsWithOne) {
    const fs::path dir = linkedCopy("several");
    replace(dir / sdl::kFontFile, nullptr);
    replace(dir / "skins.json", nullptr);
    replace(dir / "sounds/button.wav", nullptr);
    for (const bool headless : {true, false}) {
        const test::ProgramRun run =
            headless ? runHeadless(dir)
                     : test::runCommand(test::gameCommand("--assets '" + dir.string() + "'"));
        EXPECT_EQ(run.code, headless ? 2 : 1) << run.output;
        const std::vector<std::string> lines = messages(run.output);
        ASSERT_EQ(lines.size(), 4u) << run.output;
        EXPECT_NE(lines[0].find("Comfortaa-Bold.ttf' is missing"), std::string::npos);
        EXPECT_NE(lines[1].find("skins.json' is missing"), std::string::npos);
        EXPECT_NE(lines[2].find("button.wav' is missing"), std::string::npos);
        EXPECT_EQ(lines[3], "quillmere: cannot start without its font and its skins file (assets folder '" +
                                dir.string() + "')");
    }
}

// The lists the check walks are the game's: every shipped picture is named by the interface's
// list or the skins file, and each name there is a shipped file; the sounds are the sound
// manager's clips.
TEST(AssetCheck, TheCheckedListsAreWhatTheGameUses) {
    std::set<std::string> listed(sdl::interfacePictures().begin(), sdl::interfacePictures().end());
    for (const std::string& name : skinPictures(kShipped)) listed.insert(name);
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kShipped / "sprites"))
        if (entry.path().extension() == ".png") {
            fs::path name = fs::relative(entry.path(), kShipped / "sprites");
            files.insert(name.replace_extension().generic_string());
        }
    EXPECT_EQ(listed, files);

    headless::Options o;
    o.assets = kShipped;
    headless::HeadlessRunner runner(o);
    SoundManager* sounds = runner.engine().findObjectOfType<SoundManager>();
    ASSERT_NE(sounds, nullptr);
    std::set<std::string> played;
    for (const AudioClip* clip :
         {&sounds->Music, &sounds->SelectionMusic, &sounds->GameplayMusic, &sounds->errormessage,
          &sounds->PlayClip, &sounds->ButtonSound, &sounds->waterdropsound, &sounds->levelcompeletesound,
          &sounds->bottlefillsound, &sounds->confettiparticle, &sounds->starcollectsound,
          &sounds->starcollectsound1, &sounds->starcollectsound2, &sounds->Popsound, &sounds->Popsound2})
        played.insert(clip->file);
    EXPECT_EQ(played, std::set<std::string>(sdl::gameSounds().begin(), sdl::gameSounds().end()));
}

// A picture that is there but cannot be decoded is not called missing when it is drawn.
TEST(AssetCheck, ADrawnPictureThatCannotBeDecodedIsNotCalledMissing) {
    const fs::path dir = linkedCopy("drawn");
    const std::string png = shipped("sprites/backgrounds/bg0.png");
    const std::string truncated = png.substr(0, png.size() / 2);
    replace(dir / "sprites/backgrounds/bg0.png", &truncated);
    replace(dir / "sprites/backgrounds/bg_layer.png", nullptr);
    headless::Options o;
    o.assets = dir;
    headless::HeadlessRunner runner(o);
    runner.frames(5);
    runner.screenshot(test::processTempDir("qm-assets") / "drawn.png");
    const std::vector<std::string> log = runner.log().lines();
    auto logged = [&](const std::string& start) {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(logged("sprite file cannot be decoded: " + (dir / "sprites/backgrounds/bg0.png").string()));
    EXPECT_FALSE(logged("sprite file missing: " + (dir / "sprites/backgrounds/bg0.png").string()));
}

}  // namespace
}  // namespace qm
