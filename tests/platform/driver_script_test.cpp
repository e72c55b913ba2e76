// The headless script's check: numbers that would run for ever, for no time at all or with
// undefined frame counts, bad files, the values of set, drag and wheel lines, and the paths
// that tell same-named siblings apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/headless/runner.hpp"
#include "app/headless/script.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "support/files.hpp"
#include "support/programs.hpp"

namespace qm::headless {
namespace {

namespace fs = std::filesystem;

TEST(ScriptNumbersTest, NonFiniteAndAbsurdNumbersAreRefusedNamingTheLine) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    } cases[] = {
        {"frames 1\nwait nan\n", 2, "the seconds must be a finite number, not 'nan'"},
        {"wait inf\n", 1, "the seconds must be a finite number, not 'inf'"},
        {"wait -inf\n", 1, "the seconds must be a finite number, not '-inf'"},
        {"wait 1e400\n", 1, "the seconds must be a finite number, not '1e400'"},
        {"wait 1e30\n", 1, "the seconds must be within 86400, not '1e30'"},
        {"wait 86400.5\n", 1, "the seconds must be within 86400, not '86400.5'"},
        {"tap inf -inf\n", 1, "X must be a finite number, not 'inf'"},
        {"tap 5 nan\n", 1, "Y must be a finite number, not 'nan'"},
        {"tap 1e30 5\n", 1, "X must be within 100000, not '1e30'"},
        // Below the origin as far as above it.
        {"tap 0 -100000.5\n", 1, "Y must be within 100000, not '-100000.5'"},
        {"tap -1e30 0\n", 1, "X must be within 100000, not '-1e30'"},
        {"drag 0 0 -100001 0\n", 1, "X2 must be within 100000, not '-100001'"},
        {"wheel 0 -200000 1\n", 1, "Y must be within 100000, not '-200000'"},
        {"wheel 0 0 -1001\n", 1, "the notches must be within 1000, not '-1001'"},
        {"frames 5184001\n", 1, "the frame count must be at most 5184000 frames (a simulated day)"},
        {"frames 9223372036854775807\n", 1,
         "the frame count must be at most 5184000 frames (a simulated day)"},
        {"frames 99999999999999999999\n", 1,
         "the frame count must be an integer, not '99999999999999999999'"},
        {"frames 1e30\n", 1, "the frame count must be an integer, not '1e30'"},
        // Each line within the limit, the whole script beyond it.
        {"wait 86400\nframes 0\ntap 1 1\n", 3,
         "the script runs for more than 5184000 frames (a simulated day)"},
        {"frames 5184000\nclick A/B\n", 2, "the script runs for more than 5184000 frames (a simulated day)"},
        // A drag runs its press frame and then its moves: 5183990 + 1 + 10 is one too many.
        {"frames 5183990\ndrag 1 2 3 4\n", 2,
         "the script runs for more than 5184000 frames (a simulated day)"},
        {"frames 5183900\ndrag 1 2 3 4 100\n", 2,
         "the script runs for more than 5184000 frames (a simulated day)"},
        {"call Splash SplashScript_qm.LoadLevel 4294967296\n", 1, "the argument does not fit in 32 bits"},
        {"set-int key 2147483648\n", 1, "the value does not fit in 32 bits"},
        {"set-int key -2147483649\n", 1, "the value does not fit in 32 bits"},
        {"set-int key -9223372036854775808\n", 1, "the value does not fit in 32 bits"},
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
}

TEST(ScriptNumbersTest, ZeroAndTheLimitsThemselvesAreAccepted) {
    struct Case {
        const char* script;
        long long frames;  // what the command runs
    } cases[] = {
        {"frames 0\n", 0},         {"wait 0\n", 0},     {"wait 0.5\n", 30},
        {"wait 0.1\n", 6},         {"wait 1.01\n", 61}, {"frames 5184000\n", 5184000},
        {"wait 86400\n", 5184000},
    };
    for (const Case& c : cases) {
        auto commands = parseScript(c.script);
        ASSERT_EQ(commands.size(), 1u) << c.script;
        EXPECT_EQ(commands[0].number, c.frames) << c.script;
    }
    auto taps = parseScript("tap -100000 100000\ntap 540.5 1e2\n");
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0].x, -100000.0f);
    EXPECT_EQ(taps[1].y, 100.0f);
    // A drag of the default 10 moves after a day less 11 frames ends the day exactly.
    EXPECT_EQ(parseScript("frames 5183989\ndrag 1 2 3 4\n").size(), 2u);
    EXPECT_EQ(parseScript("frames 5183899\ndrag 1 2 3 4 100\n").size(), 2u);
    auto ints = parseScript("set-int a -2147483648\nset-int b 2147483647\n");
    ASSERT_EQ(ints.size(), 2u);
    EXPECT_EQ(ints[0].number, INT32_MIN);
    EXPECT_EQ(ints[1].number, INT32_MAX);
}

TEST(ScriptFileTest, ADirectoryOrAHugeFileIsRefusedNamingTheFile) {
    // The process id keeps test programs that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("qm-script-file-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    fs::path huge = dir / "huge.txt";
    // The content starts as a valid script, so the size is the reason for the refusal.
    std::ofstream(huge) << "frames 1\n";
    // The limit is 16 << 20 = 16777216 bytes, and this is one byte more.
    fs::resize_file(huge, (16u << 20) + 1);  // sparse: nothing is written
    struct Case {
        fs::path file;
        std::string message;
    } cases[] = {
        {dir / "folder", "script '" + (dir / "folder").string() + "' is a directory"},
        {huge, "script '" + huge.string() + "' is 16777217 bytes (at most 16777216)"},
        {dir / "absent.txt", "cannot read script '" + (dir / "absent.txt").string() + "'"},
    };
    for (const Case& c : cases) {
        try {
            loadScript(c.file);
            ADD_FAILURE() << "accepted: " << c.file;
        } catch (const ScriptError& e) {
            ADD_FAILURE() << "a line error for a file: " << e.what();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    fs::remove_all(dir);
}

TEST(ScriptSetTest, SetLinesAreCheckedAgainstTheFieldAndItsType) {
    struct Case {
        const char* script;
        const char* message;
    } refused[] = {
        {"set Canvas/Play Nobody.size 1 2\n", "no component class 'Nobody'"},
        {"set Canvas/Play Image.sise 1 2\n", "Image has no field 'sise'"},
        {"set Canvas/Play Image.color 1 2\n", "Image.color: expected 3 or 4 numbers"},
        {"set Canvas/Play Image.fillAmount nan\n", "Image.fillAmount: 'nan' is not a finite number"},
        {"set Canvas/Play Image.fillAmount 1e39\n", "Image.fillAmount: '1e39' is not a finite number"},
        {"set Canvas/Play Button.interactable maybe\n", "Button.interactable: expected true or false"},
        {"set Canvas/Play Canvas.sortingOrder 1.5\n", "Canvas.sortingOrder: expected an integer of 32 bits"},
        {"set Canvas/Play Canvas.sortingOrder 3e33\n", "Canvas.sortingOrder: expected an integer of 32 bits"},
        {"set Canvas/Play Canvas.sortingOrder 2147483648\n",
         "Canvas.sortingOrder: expected an integer of 32 bits"},
        {"set Line LineRenderer.positions 1 2 3\n",
         "LineRenderer.positions: this kind of field cannot be set"},
        {"set Canvas/Play Image.size\n", "usage: set PATH Class.field VALUE"},
        {"set Canvas/Play Imagesize 1\n", "expected Class.field, not 'Imagesize'"},
    };
    for (const Case& c : refused) {
        try {
            parseScript(c.script);
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line, 1);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// The frame count of a drag is optional but has tighter bounds than that of "frames": 0 is
// refused, and so is 5184000, which "frames" accepts.
TEST(ScriptSetTest, DragAndWheelArgumentsAreChecked) {
    struct Case {
        const char* script;
        const char* message;
    } refused[] = {
        {"drag 1 2 3\n", "usage: drag X1 Y1 X2 Y2 [FRAMES]"},
        {"drag 1 2 3 4 0\n", "a drag takes at least 1 frame"},
        {"drag 1 2 inf 4\n", "X2 must be a finite number, not 'inf'"},
        {"drag 1 2 3 4 5184000\n", "the frame count must be below 5184000 frames (a simulated day)"},
        {"wheel 1 2\n", "usage: wheel X Y NOTCHES"},
        {"wheel 1 2 nan\n", "the notches must be a finite number, not 'nan'"},
        {"wheel 1 2 1e9\n", "the notches must be within 1000, not '1e9'"},
    };
    for (const Case& c : refused) {
        try {
            parseScript(c.script);
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // With four numbers the drag takes the default frame count. Notches may be negative and
    // fractional.
    auto ok = parseScript("drag 1 2 3 4\nwheel 5 6 -1.5\n");
    ASSERT_EQ(ok.size(), 2u);
    EXPECT_EQ(ok[0].number, kDefaultDragFrames);
    EXPECT_EQ(ok[1].notches, -1.5f);
}

// Siblings of one name are numbered in the order of their creation, and the first keeps the plain
// name: "A#2" is the second A, and "A#2/B#1" finds nothing.
TEST(ScriptPathTest, SameNamedSiblingsAreNumberedAndFoundByThoseNames) {
    Engine engine;
    SceneObject& a1 = engine.create("A");
    SceneObject& a2 = engine.create("A");
    SceneObject& b1 = engine.create("B", &a2);
    SceneObject& b2 = engine.create("B", &a2);
    SceneObject& b3 = engine.create("B", &a2);
    // An object really named "C#2", with no sibling called C, has to be found by its literal name.
    SceneObject& literal = engine.create("C#2", &a1);
    struct Case {
        const char* path;
        const SceneObject* found;
    } cases[] = {
        // a plain root name ("A/B") tries every root of that name
        {"A", &a1},           {"A#2", &a2},         {"A#3", nullptr},    {"A#2/B", &b1},
        {"A#2/B#2", &b2},     {"A#2/B#3", &b3},     {"A/B", &b1},        {"A#2/B#4", nullptr},
        {"A#2/B#1", nullptr}, {"A#2/B#x", nullptr}, {"A/C#2", &literal},
    };
    // "A/B" shows the search over roots: the first A has no child B, so the search goes on to the
    // second A and finds b1. Paths that match nothing give a null pointer.
    for (const Case& c : cases) EXPECT_EQ(engine.find(c.path), c.found) << c.path;
}

// A '#' starts a comment at the start of a line or after whitespace; inside a word it is part
// of the word (a PATH's `Name#N`), and a value that is the rest of the line keeps it.
TEST(ScriptCommentTest, AHashStartsACommentOnlyAtTheStartOfAWord) {
    struct Case {
        const char* script;
        // The command's path, and its value (set) or text (set-string; call: the class).
        std::string path, value;
    } cases[] = {
        {"click Canvas/Scroll/SpawnArea/LevelButton#4\n", "Canvas/Scroll/SpawnArea/LevelButton#4", ""},
        {"click A#2 # the second A\n", "A#2", ""},
        {"tap-object A#2\t#a tab before it\n", "A#2", ""},
        {"call B#500 OnButtonClick_qm.onPlayclick #press it\n", "B#500", "OnButtonClick_qm"},
        {"set-string k #fff\n", "k", "#fff"},
        {"set-string k#2 a#b # all of it\n", "k#2", "a#b # all of it"},
        {"set-string k\n", "k", ""},
        {"set T#3 Text.text Level #4 # kept\n", "T#3", "Level #4 # kept"},
        {"set T Text.text #1\n", "T", "#1"},
        {"set I#2 Image.fillAmount 0.5 # half\n", "I#2", "0.5"},
        {"set I Image.color 1 0 0\t# red\n", "I", "1 0 0"},
    };
    for (const Case& c : cases) {
        const auto commands = parseScript(std::string("# a note\n   # an indented one\n") + c.script);
        ASSERT_EQ(commands.size(), 1u) << c.script;
        EXPECT_EQ(commands[0].line, 3) << c.script;
        EXPECT_EQ(commands[0].path, c.path) << c.script;
        EXPECT_EQ(commands[0].kind == Command::Kind::Set ? commands[0].value : commands[0].text, c.value)
            << c.script;
    }
    struct Refused {
        const char* script;
        const char* message;
    } refused[] = {
        {"frames 2#\n", "the frame count must be an integer, not '2#'"},
        {"frames #2\n", "usage: frames N"},
        {"call A#2 #Class.Operation\n", "usage: call PATH Class.Operation [INT]"},
        {"set-string #key value\n", "usage: set-string KEY VALUE"},
        {"set A Text.text\n", "usage: set PATH Class.field VALUE"},
        {"set A #Text.text x\n", "usage: set PATH Class.field VALUE"},
        {"set A Image.fillAmount # none\n", "usage: set PATH Class.field VALUE"},
        {"set A Image.fillAmount 0.5# half\n", "Image.fillAmount: '0.5#' is not a finite number"},
    };
    for (const Refused& c : refused) {
        try {
            parseScript(c.script);
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line, 1) << c.script;
            EXPECT_STREQ(e.what(), c.message) << c.script;
        }
    }
}

// The same paths reach the real level list: the numbered button is the one pressed, and a
// value with a '#' is stored or shown with it.
TEST(ScriptCommentTest, NumberedPathsAndHashValuesReachTheLevelList) {
    struct Case {
        const char* script;
        const char* key;  // the store's value, or the title's text for an empty key
        std::string expected;
    } cases[] = {
        {"click Canvas/Scroll/SpawnArea/LevelButton#4 # the fourth\n", "levelvalue1", "4"},
        {"call Canvas/Scroll/SpawnArea/LevelButton#500 OnButtonClick_qm.onPlayclick\n", "levelvalue1", "500"},
        {"tap-object Canvas/Scroll/SpawnArea/LevelButton#2\n", "levelvalue1", "2"},
        {"set-string note a#b # all of it\n", "note", "a#b # all of it"},
        {"set Canvas/TopBar/Title Text.text LEVELS #2 # kept\n", "", "LEVELS #2 # kept"},
    };
    for (const Case& c : cases) {
        Options o;
        o.assets = QM_ASSETS_DIR;
        o.scene = "LevelSelection";
        HeadlessRunner runner(o);
        runner.run(
            parseScript(std::string("set-int unlock 600 # open the first 600\nframes 2\n") + c.script));
        Store& store = runner.engine().store();
        std::string got;
        if (!*c.key)
            got = runner.engine().find("Canvas/TopBar/Title")->get<Text>()->text;
        else if (std::string(c.key) == "note")
            got = store.getString(c.key, "(none)");
        else
            got = std::to_string(store.getInt(c.key, -1));
        EXPECT_EQ(got, c.expected) << c.script;
    }
}

// A numbered sibling that does not exist is a failure of its line while running.
TEST(ScriptCommentTest, AMissingNumberedSiblingFailsItsLine) {
    const fs::path dir = test::processTempDir("qm-script-hash");
    const fs::path script = dir / "missing.txt";
    std::ofstream(script)
        << "frames 2\n# the list has 1000 buttons\nclick Canvas/Scroll/SpawnArea/LevelButton#99999\n";
    const test::ProgramRun r =
        test::runCommand(test::gameCommand("--headless --scene LevelSelection --script " + script.string()));
    EXPECT_EQ(r.code, 3) << r.output;
    EXPECT_EQ(r.output.substr(0, r.output.find('\n')),
              script.string() + ":3: no object at 'Canvas/Scroll/SpawnArea/LevelButton#99999'");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qm::headless
