// The headless script's check: numbers that would run for ever, for no time at all or with
// undefined frame counts, bad files, the values of set, drag and wheel lines, and the paths
// that tell same-named siblings apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/headless/script.hpp"
#include "platform/engine.hpp"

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
        {"call Splash SplashScript_qm.LoadLevel 4294967296\n", 1, "the argument does not fit in 32 bits"},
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
}

TEST(ScriptFileTest, ADirectoryOrAHugeFileIsRefusedNamingTheFile) {
    fs::path dir = fs::temp_directory_path() / ("qm-script-file-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    fs::path huge = dir / "huge.txt";
    std::ofstream(huge) << "frames 1\n";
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
    auto ok = parseScript("drag 1 2 3 4\nwheel 5 6 -1.5\n");
    ASSERT_EQ(ok.size(), 2u);
    EXPECT_EQ(ok[0].number, kDefaultDragFrames);
    EXPECT_EQ(ok[1].notches, -1.5f);
}

TEST(ScriptPathTest, SameNamedSiblingsAreNumberedAndFoundByThoseNames) {
    Engine engine;
    SceneObject& a1 = engine.create("A");
    SceneObject& a2 = engine.create("A");
    SceneObject& b1 = engine.create("B", &a2);
    SceneObject& b2 = engine.create("B", &a2);
    SceneObject& b3 = engine.create("B", &a2);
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
    for (const Case& c : cases) EXPECT_EQ(engine.find(c.path), c.found) << c.path;
}

}  // namespace
}  // namespace qm::headless
