// The headless driver's script: plain text, one command a line, '#' starts a comment.
// The whole script is read and checked before anything runs.
#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace qm::headless {

struct Command {
    enum class Kind {
        Frames,
        Wait,
        Tap,
        TapObject,
        Click,
        Call,
        SetInt,
        SetString,
        Load,
        Pause,
        Resume,
        Screenshot,
        Dump,
        AdFill,
        AdFinish,
        AdClose,
        NetReady,
        Drag,
        Wheel,
        Set
    };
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
