// The headless driver: scripts are checked before they run, commands reach the scenes, the
// dump has its documented shape, and bad command lines fail with one clear line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "app/headless/dump.hpp"
#include "app/headless/runner.hpp"
#include "app/headless/script.hpp"
#include "support/files.hpp"
#include "support/programs.hpp"
#include "support/readme.hpp"

namespace qm::headless {
namespace {

namespace fs = std::filesystem;

using test::gameCommand;
using test::ProgramRun;
using test::runCommand;
using test::slurp;

// The tests that use this folder remove it when they finish, so none of them may count on files
// left by another.
fs::path tempDir() { return test::processTempDir("qm-driver"); }

std::string readmeDriverSection() { return test::readmeSection("## The headless driver"); }

// The commands of the README's command table: the code spans of its rows' first cells, with
// `\|` read as `|`.
std::set<std::string> readmeCommands() {
    // A missing table gives an empty set, which then fails the comparison with the driver's
    // commands instead of throwing here.
    const std::string section = readmeDriverSection();
    std::set<std::string> commands;
    std::size_t at = section.find("\n| Command | Meaning |");
    if (at == std::string::npos) return commands;
    std::istringstream rows(section.substr(at + 1));
    std::string row;
    std::getline(rows, row);  // the header
    std::getline(rows, row);  // its rule
    const std::regex span("`([^`]+)`");
    // The table ends at the first line that does not begin with "| ".
    while (std::getline(rows, row) && row.rfind("| ", 0) == 0) {
        // Skips the leading "| " and stops before the next " | ". For "| `a` | b" the separator is
        // found at 5, so 5 - 2 = 3 characters remain: the code span with its backquotes.
        const std::string first = row.substr(2, row.find(" | ") - 2);  // an escaped | has no space before it
        // A cell may hold several code spans, and each counts as a command. The iterator refers to
        // the characters of first, so that string has to outlive the loop.
        for (std::sregex_iterator it(first.begin(), first.end(), span), end; it != end; ++it)
            commands.insert(std::regex_replace(it->str(1), std::regex(R"(\\\|)"), "|"));
    }
    return commands;
}

TEST(ScriptTest, BadLinesAreRefusedNamingTheLine) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    } cases[] = {
        {"frames 2\njump 3\n", 2, "unknown command 'jump'"},
        {"# note\n\nframes two\n", 3, "the frame count must be an integer, not 'two'"},
        {"frames -1\n", 1, "the frame count must not be negative"},
        {"tap 10\n", 1, "usage: tap X Y"},
        {"wait 1 2\n", 1, "usage: wait SECONDS"},
        {"ad-fill unit maybe\n", 1, "expected on or off, not 'maybe'"},
        {"net-ready C on\n", 1, "expected network A or B, not 'C'"},
        {"call Some/Path Nobody.Thing\n", 1, "no component class 'Nobody'"},
        {"call Splash SplashScript_qm.Fly\n", 1, "SplashScript_qm has no operation 'Fly'"},
        {"call Splash SplashScript_qm.LoadLevel 3\n", 1, "SplashScript_qm.LoadLevel takes no argument"},
        {"call Splash SplashScriptLoadLevel\n", 1, "expected Class.Operation, not 'SplashScriptLoadLevel'"},
        {"set-int key 99999999999\n", 1, "the value does not fit in 32 bits"},
    };
    for (const Case& c : cases) {
        try {
            parseScript(c.script);
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line, c.line) << c.script;
            EXPECT_STREQ(e.what(), c.message) << c.script;
        }
    }
    // A # after a command starts a comment. The text of set-string loses the spaces around it but
    // keeps those inside, and a call may leave out its argument.
    auto ok =
        parseScript("frames 3 # three\nset-string name  two words \ncall Splash SplashScript_qm.LoadLevel\n");
    ASSERT_EQ(ok.size(), 3u);
    EXPECT_EQ(ok[1].text, "two words");
}

// Every command of the driver's table is in the README's command table with its help line, and
// the README lists no other; the help line is what a wrong number of arguments prints.
TEST(ScriptTest, TheReadmeListsTheCommandTableWithItsHelpLines) {
    std::set<std::string> table;
    for (std::string_view usage : kCommandUsages) table.insert(std::string(usage));
    EXPECT_EQ(readmeCommands(), table) << "the README's command table and the driver's differ";
    for (std::string_view usage : kCommandUsages) {
        // For a command without arguments find() returns npos, and substr then takes the whole
        // usage line as the name.
        const std::string name(usage.substr(0, usage.find(' ')));
        std::string message;
        try {
            // A command that needs arguments already throws on this line. One that takes none
            // passes it and throws on the next, where six arguments are too many. If neither
            // throws, message stays empty and the comparison fails.
            parseScript(name + "\n");  // commands without arguments take none
            parseScript(name + " 1 2 3 4 5 6\n");
        } catch (const ScriptError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, "usage: " + std::string(usage)) << name;
    }
}

// Runs the driver inside the test process, so the dump can be taken straight from the engine and
// the log without a file.
TEST(DriverTest, CommandsReachTheSceneAndTheDumpHasItsShape) {
    Options o;
    o.assets = QM_ASSETS_DIR;
    o.scene = "MainMenu";
    HeadlessRunner runner(o);
    // Only "frames 2" and the click advance the frame counter; setting values and calling an
    // operation take no frame, which makes 3 in the dump.
    runner.run(parseScript(
        "frames 2\nset-int coinsvalue 150\nset-string bglockfile 11000000\n"
        "call Canvas/MainMenu MainMenuManager_qm.OnCoinButtonClick 7\nclick Canvas/Switches/Music/Switch\n"));
    nlohmann::json d = dumpState(runner.engine(), runner.log());
    EXPECT_EQ(d["scene"], "MainMenu");
    EXPECT_EQ(d["frame"], 3);  // a click takes a frame
    EXPECT_EQ(d["store"]["coinsvalue"], 150);
    EXPECT_EQ(d["store"]["bglockfile"], "11000000");
    EXPECT_EQ(d["store"]["musicvalue"], 0);  // the switch was pressed
    for (const char* key : {"time", "log", "sounds", "vibrations", "opened", "ads"})
        EXPECT_TRUE(d.contains(key)) << key;

    // These point into d, so d must stay unchanged while they are in use.
    const nlohmann::json* play = nullptr;
    const nlohmann::json* menu = nullptr;
    for (const auto& obj : d["objects"]) {
        if (obj["path"] == "Canvas/Play") play = &obj;
        if (obj["path"] == "Canvas/MainMenu") menu = &obj;
    }
    // Both objects must have been found before the pointers are dereferenced.
    ASSERT_TRUE(play && menu);
    EXPECT_EQ((*play)["components"]["Button"]["interactable"], true);
    EXPECT_EQ((*play)["screen"], (nlohmann::json{540, 960 - 260}));
    EXPECT_EQ((*play)["activeInHierarchy"], true);
    EXPECT_EQ((*menu)["components"]["MainMenuManager_qm"]["enableshoppanelvalue"], 2);

    // What happened is reported once: the next dump starts empty.
    nlohmann::json again = dumpState(runner.engine(), runner.log());
    // Taking a dump empties the lists it reports, so dumpState() is not a plain read: an extra
    // call between two dumps would swallow events.
    EXPECT_TRUE(again["log"].empty());
    EXPECT_TRUE(again["sounds"].empty());
}

// The codes sort failures by when they occur: 2 for options or scripts refused before the run, 3
// for a command that fails while the script runs, 1 when the windowed program cannot start, and 0
// for success.
TEST(DriverTest, RuntimeFailuresAndBadCommandLinesGiveOneLineAndAnExitCode) {
    fs::path dir = tempDir();
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before a program reads it.
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    std::string missingObject = write("missing.txt", "frames 1\nclick Nowhere/Button\n");
    std::string good = write("good.txt", "frames 1\nscreenshot " + (dir / "shot.png").string() + "\n");
    std::string noScene = write("noscene.txt", "frames 1\nload NoSuchScene\nframes 1\n");
    std::string forever = write("forever.txt", "frames 1\nwait inf\n");
    fs::create_directories(dir / "folder");
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    } cases[] = {
        {"--headless --script " + missingObject, 3, missingObject + ":2: no object at 'Nowhere/Button'"},
        {"--headless --script " + (dir / "absent.txt").string(), 2,
         "quillmere: cannot read script '" + (dir / "absent.txt").string() + "'"},
        {"--headless --levels " + (dir / "nolevels.json").string() + " --script " + good, 2,
         "quillmere: cannot read level catalogue '" + (dir / "nolevels.json").string() + "'"},
        {"--headless --scene Nowhere --script " + good, 2, "quillmere: no scene named 'Nowhere'"},
        {"--headless --seed x --script " + good, 2,
         "quillmere: --seed needs a non-negative integer, not 'x'"},
        {"--headless --bogus 1", 2, "quillmere: unknown option --bogus"},
        {"--headless --script " + noScene, 3, noScene + ":2: no scene named 'NoSuchScene'"},
        {"--headless --script " + forever, 2, forever + ":2: the seconds must be a finite number, not 'inf'"},
        {"--headless --script " + (dir / "folder").string(), 2,
         "quillmere: script '" + (dir / "folder").string() + "' is a directory"},
        {"--headless", 2, "quillmere: --headless needs --script FILE"},
        // The window refuses the same file before it opens.
        {"--levels " + (dir / "nolevels.json").string(), 1,
         "quillmere: cannot read level catalogue '" + (dir / "nolevels.json").string() + "'"},
    };
    // Collects the codes covered here for the comparison with the README, so a code that is only
    // documented or only tested makes the test fail.
    std::set<int> seen;
    for (const Case& c : cases) {
        const ProgramRun run = runCommand(gameCommand(c.args));
        EXPECT_EQ(run.code, c.exitCode) << c.args;
        // Just the first line is compared, as more output may follow it. If there is no line
        // break, find() gives npos and the whole output is taken.
        EXPECT_EQ(run.output.substr(0, run.output.find('\n')), c.message) << c.args;
        seen.insert(c.exitCode);
    }
    // This run supplies code 0 for the set and writes the screenshot that is examined below.
    const ProgramRun fine = runCommand(gameCommand("--headless --script " + good));
    EXPECT_EQ(fine.code, 0) << fine.output;
    seen.insert(fine.code);
    EXPECT_EQ(test::tableCodes(readmeDriverSection()), seen)
        << "the README's exit codes and the codes checked here differ";
    // A PNG file begins with an 8-byte signature whose bytes 1 to 3 spell "PNG". The size is
    // asserted first because substr() throws when its start lies past the end.
    std::string png = slurp(dir / "shot.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    fs::remove_all(dir);
}

// The menu asks for "levelselection" in lower case; the level list still gets its own music,
// and the dump names the scene as it was registered.
TEST(DriverTest, TheMenusPlayOpensLevelSelectionWithItsMusic) {
    Options o;
    o.assets = QM_ASSETS_DIR;
    o.scene = "MainMenu";
    HeadlessRunner runner(o);
    auto heard = [&] {
        const nlohmann::json sounds = dumpState(runner.engine(), runner.log())["sounds"];
        return std::set<std::string>(sounds.begin(), sounds.end());
    };
    runner.run(parseScript("frames 2\n"));
    EXPECT_EQ(heard(), std::set<std::string>{"Music"});
    runner.run(parseScript("click Canvas/Play\nframes 3\n"));
    EXPECT_EQ(runner.engine().scenes().activeName(), "LevelSelection");
    EXPECT_EQ(heard(), (std::set<std::string>{"ButtonSound", "SelectionMusic"}));
}

// Each option once, each value present and within its range: anything else stops the start
// with one line naming the option, before any file is read.
TEST(CommandLineTest, BadOptionsAreRefusedNamingTheOption) {
    fs::path dir = tempDir();
    const std::string script = (dir / "one.txt").string();
    std::ofstream(script) << "frames 1\n";
    const std::string run = " --script " + script;
    struct Case {
        std::string args;
        std::string message;  // after "quillmere: "
    } cases[] = {
        {"--headless --seed -1" + run, "--seed needs a non-negative integer, not '-1'"},
        {"--headless --seed +1" + run, "--seed needs a non-negative integer, not '+1'"},
        {"--headless --seed ' 1'" + run, "--seed needs a non-negative integer, not ' 1'"},
        {"--headless --seed 1.5" + run, "--seed needs a non-negative integer, not '1.5'"},
        {"--headless --seed ''" + run, "--seed needs a non-negative integer, not ''"},
        {"--headless --seed 4294967296" + run, "--seed must be at most 4294967295, not '4294967296'"},
        {"--headless --seed 18446744073709551617" + run,
         "--seed must be at most 4294967295, not '18446744073709551617'"},
        {"--headless --levels" + run, "missing value after --levels"},
        {"--headless --store --levels x.json" + run, "missing value after --store"},
        {"--headless --scene --seed 2" + run, "missing value after --scene"},
        {"--headless --seed --size 200x200" + run, "missing value after --seed"},
        {"--headless --size --store s.db" + run, "missing value after --size"},
        {"--headless --assets --scene MainMenu" + run, "missing value after --assets"},
        {"--headless --script --seed 1", "missing value after --script"},
        {"--headless" + run + " --scene", "missing value after --scene"},
        {"--headless --store " + (dir / "a.db").string() + " --store " + (dir / "b.db").string() + run,
         "--store given twice"},
        {"--headless --seed 1 --seed 1" + run, "--seed given twice"},
        {"--headless --scene MainMenu --levels l.json --scene gameplay" + run, "--scene given twice"},
        {"--headless --headless" + run, "--headless given twice"},
        {"--headless" + run + run, "--script given twice"},
        {"--headless --bogus" + run, "unknown option --bogus"},
        {"--headless extra" + run, "unknown option extra"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runCommand(gameCommand(c.args));
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_EQ(r.output.substr(0, r.output.find('\n')), "quillmere: " + c.message) << c.args;
        EXPECT_NE(r.output.find("usage: quillmere"), std::string::npos) << c.args;
    }
    // The ends of the seed's range are taken.
    for (const char* seed : {"0", "4294967295", "007"}) {
        const ProgramRun r = runCommand(gameCommand("--headless --seed " + std::string(seed) + run));
        EXPECT_EQ(r.code, 0) << seed << ": " << r.output;
    }
    fs::remove_all(dir);
}

// The bytes ff and fe never occur in UTF-8. Each is replaced on its own by U+FFFD, which is ef bf
// bd, so the two bytes become six and the " ok" after them is untouched.
TEST(DriverTest, TextThatIsNotUtf8IsDumpedWithReplacementCharacters) {
    fs::path dir = tempDir();
    fs::path script = dir / "bytes.txt", dump = dir / "bytes.json";
    // The space after \xfe is needed, since a hex escape takes in every hex digit that follows it.
    std::ofstream(script) << "set-string k \xff\xfe ok\nframes 1\ndump " << dump.string() << "\n";
    const ProgramRun run = runCommand(gameCommand("--headless --scene MainMenu --script " + script.string()));
    EXPECT_EQ(run.code, 0) << run.output;
    // The parser refuses invalid UTF-8, so raw bytes left in the dump would already fail here.
    nlohmann::json d = nlohmann::json::parse(slurp(dump));
    EXPECT_EQ(d["store"]["k"], "\xEF\xBF\xBD\xEF\xBF\xBD ok");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qm::headless
