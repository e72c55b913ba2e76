// The game started on a level catalogue it cannot play: both front ends stop with one line naming
// the file and the level before anything opens, and levels that can never end are warned of.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/runner.hpp"
#include "puzzle/catalogue_cache.hpp"
#include "puzzle/rules/data_file.hpp"
#include "scenes/scene_data.hpp"
#include "support/programs.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

const std::string kBad = std::string(QM_TEST_DATA) + "/puzzle/bad/";

struct GameRun {
    int exitCode = -1;
    std::string err;  // what the game wrote on stderr

    std::string firstLine() const { return err.substr(0, err.find('\n')); }
};

class CatalogueStart : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("catalogue_start_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "script.txt") << "frames 2\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The window front end is run too: a refused catalogue stops it before the window, the store
    // and the audio open (the dummy drivers and the time limit keep a regression from hanging).
    GameRun run(const std::string& args, bool headless) {
        const test::ProgramRun r = test::runCommand(
            "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 30 " +
            test::gameCommand("--store " + (dir / "progress.db").string() + " " +
                              (headless ? "--headless --script " + (dir / "script.txt").string() + " " : "") +
                              args) +
            " >/dev/null");
        return {r.code, r.output};
    }

    fs::path dir;
};

TEST_F(CatalogueStart, AnUnusableCatalogueIsOneLineAndANonZeroExitInBothFrontEnds) {
    const fs::path huge = dir / "huge.json";
    std::ofstream(huge) << "{\"Levels\": [";
    fs::resize_file(huge, kMaxDataFileBytes + 1);
    const struct {
        std::string file, message;  // the message follows "quillmere: level catalogue 'FILE'"
        std::string scene = "";
    } cases[] = {
        {kBad + "empty_levels.json", ": \"Levels\" is empty", "gameplay"},
        {kBad + "compact_empty_levels.json", ": \"Levels\" is empty", "gameplay"},
        {kBad + "not_json.json", ": not valid JSON ([json.exception.parse_error.101]"},
        {kBad + "filling_text.json", ": level 1: \"FillingBottles\" must be an integer"},
        {kBad + "seventeen_bottles.json", ": level 2: 17 bottles (at most 16)"},
        {kBad + "five_layers.json", ": level 3: bottle 2 has 5 layers (at most 4)", "LevelSelection"},
        {kBad + "colour_beyond_float.json",
         ": level 1: bottle 2 layer 1: colour component 3 is out of range"},
        {kBad, " is a directory"},
        {huge.string(), " is " + std::to_string(kMaxDataFileBytes + 1) + " bytes (at most " +
                            std::to_string(kMaxDataFileBytes) + ")"},
    };
    // A missing file is already refused this way; a bad one is the same error.
    const int windowCode = run("--levels " + (dir / "absent.json").string(), false).exitCode;
    EXPECT_NE(windowCode, 0);
    for (const auto& c : cases)
        for (bool headless : {true, false}) {
            SCOPED_TRACE(c.file + (headless ? " headless" : " window"));
            const GameRun r =
                run("--levels " + c.file + (c.scene.empty() ? "" : " --scene " + c.scene), headless);
            EXPECT_EQ(r.exitCode, headless ? 2 : windowCode);
            const std::string expected = "quillmere: level catalogue '" + c.file + "'" + c.message;
            EXPECT_EQ(r.firstLine().rfind(expected, 0), 0u) << r.err;
            EXPECT_EQ(r.err, r.firstLine() + "\n");  // one line, nothing else
        }
    EXPECT_FALSE(fs::exists(dir / "progress.db"));  // stopped before the store opened
}

TEST_F(CatalogueStart, ARefusalWithBytesThatAreNotUtf8PrintsAsUtf8) {
    const GameRun r = run("--levels " + kBad + "name_not_utf8.json", true);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("last read: '\"caf\xEF\xBF\xBD '"), std::string::npos) << r.err;
    EXPECT_EQ(oneLineText(r.firstLine()), r.firstLine());
}

TEST_F(CatalogueStart, ABrokenShippedCatalogueStopsTheStartToo) {
    const fs::path assets = dir / "assets";
    fs::create_directories(assets);
    // The rest of the folder as shipped, so that only the catalogue is at fault.
    for (const auto& entry : fs::directory_iterator(QM_ASSETS_DIR))
        if (entry.path().filename() != "levels.json")
            fs::create_symlink(entry.path(), assets / entry.path().filename());
    std::ofstream(assets / "levels.json") << "{\"Colours\": [], \"Levels\": []}";
    for (bool headless : {true, false}) {
        const GameRun r = run("--assets " + assets.string(), headless);
        EXPECT_NE(r.exitCode, 0);
        if (headless) {
            EXPECT_EQ(r.exitCode, 2);
        }
        EXPECT_EQ(r.firstLine(), "quillmere: level catalogue '" + (assets / "levels.json").string() +
                                     "': \"Levels\" is empty");
    }
}

TEST_F(CatalogueStart, LevelsThatCanNeverCompleteAreWarnedOfAndPlayed) {
    const std::string file = std::string(QM_TEST_DATA) + "/puzzle/never_completes.json";
    const GameRun r = run("--levels " + file + " --scene gameplay", true);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> warned;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("quillmere: warning: ")) warned.push_back(line);
    const std::string prefix = "quillmere: warning: level catalogue '" + file + "': level ";
    ASSERT_EQ(warned.size(), 5u) << r.err;
    const char* levels[] = {"2: ", "3: ", "4: ", "6: ", "7: "};
    for (std::size_t i = 0; i < warned.size(); ++i)
        EXPECT_EQ(warned[i].rfind(prefix + levels[i] + "can never be completed: ", 0), 0u) << warned[i];

    // The shipped catalogue is checked by the level tools, not at each start.
    const GameRun shipped = run("--scene gameplay", true);
    EXPECT_EQ(shipped.exitCode, 0);
    EXPECT_EQ(shipped.err.find("warning"), std::string::npos) << shipped.err;
}

// The check at start-up loads the catalogue the scenes then play: rewriting the file afterwards
// changes nothing for this run.
TEST_F(CatalogueStart, TheStartLoadsTheCatalogueTheScenesPlay) {
    const fs::path file = dir / "levels.json";
    fs::copy_file(std::string(QM_TEST_DATA) + "/puzzle/helps.json", file);
    headless::Options o;
    o.assets = QM_ASSETS_DIR;
    o.levels = file;
    headless::HeadlessRunner::validateFiles(o);
    std::ofstream(file, std::ios::trunc) << "not a catalogue";
    const auto catalogue = gameCatalogue(o.assets, file, shippedPalette(o.assets).size());
    ASSERT_EQ(catalogue->Levels.size(), 2u);
    EXPECT_EQ(catalogue->Levels[0].TotalNumberofBottles.size(), 11u);
}

}  // namespace
}  // namespace qm
