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
        NetReady
    };
    Kind kind = Kind::Frames;
    int line = 0;
    std::string path;       // object path, file, key, scene or unit
    std::string text;       // component class, string value
    std::string operation;  // call: operation name
    long long number = 0;   // frames, int value, INT argument
    bool hasNumber = false;
    float x = 0, y = 0;  // tap position, wait seconds in x
    bool flag = false;   // on|off
};

struct ScriptError : std::runtime_error {
    int line;
    ScriptError(int l, const std::string& what) : std::runtime_error(what), line(l) {}
};

// Throws ScriptError naming the first bad line.
std::vector<Command> parseScript(const std::string& text);
std::vector<Command> loadScript(const std::filesystem::path& file);

}  // namespace qm::headless
