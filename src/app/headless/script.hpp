// The headless driver's script: plain text, one command a line. A '#' at the start of a line or
// after whitespace starts a comment, except in a value that is the rest of the line (set-string,
// a text set), which keeps it; inside a word (`LevelButton#4`) it is part of the word.
// The whole script is read and checked before anything runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qm::headless {

// The driver's commands, one row each: its kind; its help line, whose first word is the command
// (the line a wrong number of arguments prints, and the README's command column); the fewest and
// most words after it; the frames it runs; the check of its arguments (script.cpp) and what it
// does (runner.cpp). A new command is a row here and, unless it shares them, its two functions.
// clang-format off
#define QM_HEADLESS_COMMANDS(ROW)                                                                            \
    ROW(Frames,     "frames N",                        1, 1,     Count,       parseFrames,    runFrames)     \
    ROW(Wait,       "wait SECONDS",                    1, 1,     Count,       parseWait,      runFrames)     \
    ROW(Tap,        "tap X Y",                         2, 2,     One,         parseTap,       runTap)        \
    ROW(TapObject,  "tap-object PATH",                 1, 1,     One,         parsePath,      runTapObject)  \
    ROW(Drag,       "drag X1 Y1 X2 Y2 [FRAMES]",       4, 5,     CountAndOne, parseDrag,      runDrag)       \
    ROW(Wheel,      "wheel X Y NOTCHES",               3, 3,     One,         parseWheel,     runWheel)      \
    ROW(Click,      "click PATH",                      1, 1,     One,         parsePath,      runClick)      \
    ROW(Call,       "call PATH Class.Operation [INT]", 2, 3,     None,        parseCall,      runCall)       \
    ROW(Set,        "set PATH Class.field VALUE",      3, kRest, None,        parseSet,       runSet)        \
    ROW(SetInt,     "set-int KEY VALUE",               2, 2,     None,        parseSetInt,    runSetInt)     \
    ROW(SetString,  "set-string KEY VALUE",            1, kRest, None,        parseSetString, runSetString)  \
    ROW(Load,       "load NAME",                       1, 1,     None,        parsePath,      runLoad)       \
    ROW(Pause,      "pause",                           0, 0,     None,        parseNothing,   runPause)      \
    ROW(Resume,     "resume",                          0, 0,     None,        parseNothing,   runResume)     \
    ROW(Screenshot, "screenshot FILE",                 1, 1,     None,        parsePath,      runScreenshot) \
    ROW(Dump,       "dump FILE",                       1, 1,     None,        parsePath,      runDump)       \
    ROW(AdFill,     "ad-fill UNIT on|off",             2, 2,     None,        parseAdFill,    runAdFill)     \
    ROW(AdFinish,   "ad-finish",                       0, 0,     None,        parseNothing,   runAdFinish)   \
    ROW(AdClose,    "ad-close",                        0, 0,     None,        parseNothing,   runAdClose)    \
    ROW(NetReady,   "net-ready A|B on|off",            2, 2,     None,        parseNetReady,  runNetReady)   \
    ROW(TransferCode,  "transfer-code FILE",           1, 1,     None,        parsePath,      runTransferCode)  \
    ROW(TransferApply, "transfer-apply CODE",          1, 1,     One,         parsePath,      runTransferApply)
// clang-format on

// The most words of a command whose last argument is the rest of the line.
inline constexpr std::size_t kRest = SIZE_MAX;

// The frames a command runs, for the check of the script's length: none, one, its number, or
// its number and one (a drag's press).
enum class Runs { None, One, Count, CountAndOne };

struct Command {
#define QM_COMMAND_KIND(kind, ...) kind,
    enum class Kind { QM_HEADLESS_COMMANDS(QM_COMMAND_KIND) };
#undef QM_COMMAND_KIND
    Kind kind = Kind::Frames;
    int line = 0;
    std::string path;       // object path, file, key, scene or unit
    std::string text;       // component class, string value
    std::string operation;  // call: operation name; set: field name
    std::string value;      // set: the value's text
    long long number = 0;   // frames (wait: the frames its seconds take; drag: of the move), int value
    bool hasNumber = false;
    float x = 0, y = 0;    // tap, drag and wheel position; wait seconds in x
    float x2 = 0, y2 = 0;  // drag: where it ends
    float notches = 0;     // wheel
    bool flag = false;     // on|off
};

// The help lines of the table's commands, in its order.
#define QM_COMMAND_USAGE(kind, usage, ...) usage,
inline constexpr std::string_view kCommandUsages[] = {QM_HEADLESS_COMMANDS(QM_COMMAND_USAGE)};
#undef QM_COMMAND_USAGE

// One run may last at most a simulated day, and positions lie within this many pixels of the
// origin: beyond them a number is a mistake, not a test.
inline constexpr int kFramesPerSecond = 60;
inline constexpr long long kMaxRunFrames = 24LL * 60 * 60 * kFramesPerSecond;
inline constexpr double kMaxRunSeconds = 24.0 * 60 * 60;
inline constexpr double kMaxCoordinate = 100000;
inline constexpr double kMaxNotches = 1000;
inline constexpr long long kDefaultDragFrames = 10;

// The frames `wait SECONDS` runs: enough to cover the seconds.
long long framesFor(double seconds);

struct ScriptError : std::runtime_error {
    int line;
    ScriptError(int l, const std::string& what) : std::runtime_error(what), line(l) {}
};

// Throws ScriptError naming the first bad line.
std::vector<Command> parseScript(const std::string& text);
// Throws std::runtime_error naming the file when it is missing, a directory, unreadable or
// larger than 16 MB; ScriptError for a bad line.
std::vector<Command> loadScript(const std::filesystem::path& file);

}  // namespace qm::headless
