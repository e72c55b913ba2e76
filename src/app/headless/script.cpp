// Script parsing and checking: unknown commands, bad arguments, and calls of operations that
// no component class has are refused here, before the run starts.
#include "app/headless/script.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/reflect.hpp"
#include "puzzle/data_file.hpp"

namespace qm::headless {
namespace {

using Kind = Command::Kind;

const std::string kDay = std::to_string(kMaxRunFrames) + " frames (a simulated day)";

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

long long toInt(const std::string& s, int line, const char* what) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        throw ScriptError(line, std::string(what) + " must be an integer, not '" + s + "'");
    return v;
}

// A finite number no larger than `limit` in size: out-of-range and non-finite numbers would
// make frame counts and positions undefined.
double toNumber(const std::string& s, int line, const char* what, double limit) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v))
        throw ScriptError(line, std::string(what) + " must be a finite number, not '" + s + "'");
    if (std::fabs(v) > limit)
        throw ScriptError(line, std::string(what) + " must be within " + std::to_string(std::lround(limit)) +
                                    ", not '" + s + "'");
    return v;
}

float toCoordinate(const std::string& s, int line, const char* what) {
    return static_cast<float>(toNumber(s, line, what, kMaxCoordinate));
}

bool onOff(const std::string& s, int line) {
    if (s == "on") return true;
    if (s == "off") return false;
    throw ScriptError(line, "expected on or off, not '" + s + "'");
}

void expectArgs(const std::vector<std::string>& w, std::size_t min, std::size_t max, int line,
                const char* usage) {
    std::size_t n = w.size() - 1;
    if (n < min || n > max) throw ScriptError(line, std::string("usage: ") + usage);
}

// The rest of the line after the first `skip` words, for string values with spaces.
std::string restAfter(const std::string& line, int skip) {
    std::size_t pos = 0;
    for (int i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) return "";
    std::size_t end = line.find_last_not_of(" \t\r");
    return line.substr(pos, end - pos + 1);
}

// Splits `Class.member`; `what` names the member in the message ("Class.Operation").
void splitMember(Command& c, const std::string& word, const char* what) {
    auto dot = word.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == word.size())
        throw ScriptError(c.line, std::string("expected ") + what + ", not '" + word + "'");
    c.text = word.substr(0, dot);
    c.operation = word.substr(dot + 1);
}

void parseCall(Command& c, const std::vector<std::string>& w) {
    expectArgs(w, 2, 3, c.line, "call PATH Class.Operation [INT]");
    c.path = w[1];
    splitMember(c, w[2], "Class.Operation");
    const TypeInfo* type = TypeRegistry::find(c.text);
    if (!type) throw ScriptError(c.line, "no component class '" + c.text + "'");
    const OpInfo* op = type->findOp(c.operation);
    if (!op) throw ScriptError(c.line, c.text + " has no operation '" + c.operation + "'");
    c.hasNumber = w.size() == 4;
    if (c.hasNumber) c.number = toInt(w[3], c.line, "the argument");
    if (c.number < INT32_MIN || c.number > INT32_MAX)
        throw ScriptError(c.line, "the argument does not fit in 32 bits");
    if (op->arg == OpArg::Int && !c.hasNumber)
        throw ScriptError(c.line, c.text + "." + c.operation + " takes an integer argument");
    if (op->arg == OpArg::None && c.hasNumber)
        throw ScriptError(c.line, c.text + "." + c.operation + " takes no argument");
}

void parseSet(Command& c, const std::vector<std::string>& w, const std::string& text) {
    if (w.size() < 4) throw ScriptError(c.line, "usage: set PATH Class.field VALUE");
    c.path = w[1];
    splitMember(c, w[2], "Class.field");
    const TypeInfo* type = TypeRegistry::find(c.text);
    if (!type) throw ScriptError(c.line, "no component class '" + c.text + "'");
    const FieldInfo* field = type->findField(c.operation);
    if (!field) throw ScriptError(c.line, c.text + " has no field '" + c.operation + "'");
    c.value = restAfter(text, 3);
    if (!field->assign) throw ScriptError(c.line, c.text + "." + c.operation + " cannot be set");
    std::string error = field->assign(nullptr, c.value);
    if (!error.empty()) throw ScriptError(c.line, c.text + "." + c.operation + ": " + error);
}

void parseDrag(Command& c, const std::vector<std::string>& w) {
    expectArgs(w, 4, 5, c.line, "drag X1 Y1 X2 Y2 [FRAMES]");
    c.x = toCoordinate(w[1], c.line, "X1");
    c.y = toCoordinate(w[2], c.line, "Y1");
    c.x2 = toCoordinate(w[3], c.line, "X2");
    c.y2 = toCoordinate(w[4], c.line, "Y2");
    c.number = kDefaultDragFrames;
    if (w.size() == 6) c.number = toInt(w[5], c.line, "the frame count");
    if (c.number < 1) throw ScriptError(c.line, "a drag takes at least 1 frame");
    if (c.number >= kMaxRunFrames) throw ScriptError(c.line, "the frame count must be below " + kDay);
}

Command parseLine(const std::string& raw, int line) {
    std::string text = raw.substr(0, raw.find('#'));
    auto w = words(text);
    Command c;
    c.kind = Kind::Frames;
    c.line = line;
    const std::string& verb = w[0];
    static const std::map<std::string, Kind> kinds = {{"frames", Kind::Frames},
                                                      {"wait", Kind::Wait},
                                                      {"tap", Kind::Tap},
                                                      {"tap-object", Kind::TapObject},
                                                      {"click", Kind::Click},
                                                      {"call", Kind::Call},
                                                      {"set-int", Kind::SetInt},
                                                      {"set-string", Kind::SetString},
                                                      {"load", Kind::Load},
                                                      {"pause", Kind::Pause},
                                                      {"resume", Kind::Resume},
                                                      {"screenshot", Kind::Screenshot},
                                                      {"dump", Kind::Dump},
                                                      {"ad-fill", Kind::AdFill},
                                                      {"ad-finish", Kind::AdFinish},
                                                      {"ad-close", Kind::AdClose},
                                                      {"net-ready", Kind::NetReady},
                                                      {"drag", Kind::Drag},
                                                      {"wheel", Kind::Wheel},
                                                      {"set", Kind::Set}};
    auto it = kinds.find(verb);
    if (it == kinds.end()) throw ScriptError(line, "unknown command '" + verb + "'");
    c.kind = it->second;
    switch (c.kind) {
        case Kind::Frames:
            expectArgs(w, 1, 1, line, "frames N");
            c.number = toInt(w[1], line, "the frame count");
            if (c.number < 0) throw ScriptError(line, "the frame count must not be negative");
            if (c.number > kMaxRunFrames) throw ScriptError(line, "the frame count must be at most " + kDay);
            break;
        case Kind::Wait:
            expectArgs(w, 1, 1, line, "wait SECONDS");
            c.x = static_cast<float>(toNumber(w[1], line, "the seconds", kMaxRunSeconds));
            if (c.x < 0) throw ScriptError(line, "the seconds must not be negative");
            c.number = framesFor(c.x);
            break;
        case Kind::Tap:
            expectArgs(w, 2, 2, line, "tap X Y");
            c.x = toCoordinate(w[1], line, "X");
            c.y = toCoordinate(w[2], line, "Y");
            break;
        case Kind::TapObject:
            expectArgs(w, 1, 1, line, "tap-object PATH");
            c.path = w[1];
            break;
        case Kind::Click:
            expectArgs(w, 1, 1, line, "click PATH");
            c.path = w[1];
            break;
        case Kind::Call:
            parseCall(c, w);
            break;
        case Kind::SetInt:
            expectArgs(w, 2, 2, line, "set-int KEY VALUE");
            c.path = w[1];
            c.number = toInt(w[2], line, "the value");
            if (c.number < INT32_MIN || c.number > INT32_MAX)
                throw ScriptError(line, "the value does not fit in 32 bits");
            break;
        case Kind::SetString:
            if (w.size() < 2) throw ScriptError(line, "usage: set-string KEY VALUE");
            c.path = w[1];
            c.text = restAfter(text, 2);
            break;
        case Kind::Load:
            expectArgs(w, 1, 1, line, "load NAME");
            c.path = w[1];
            break;
        case Kind::Pause:
            expectArgs(w, 0, 0, line, "pause");
            break;
        case Kind::Resume:
            expectArgs(w, 0, 0, line, "resume");
            break;
        case Kind::Screenshot:
            expectArgs(w, 1, 1, line, "screenshot FILE");
            c.path = w[1];
            break;
        case Kind::Dump:
            expectArgs(w, 1, 1, line, "dump FILE");
            c.path = w[1];
            break;
        case Kind::AdFill:
            expectArgs(w, 2, 2, line, "ad-fill UNIT on|off");
            c.path = w[1];
            c.flag = onOff(w[2], line);
            break;
        case Kind::AdFinish:
            expectArgs(w, 0, 0, line, "ad-finish");
            break;
        case Kind::AdClose:
            expectArgs(w, 0, 0, line, "ad-close");
            break;
        case Kind::NetReady:
            expectArgs(w, 2, 2, line, "net-ready A|B on|off");
            if (w[1] != "A" && w[1] != "B")
                throw ScriptError(line, "expected network A or B, not '" + w[1] + "'");
            c.path = w[1];
            c.flag = onOff(w[2], line);
            break;
        case Kind::Drag:
            parseDrag(c, w);
            break;
        case Kind::Wheel:
            expectArgs(w, 3, 3, line, "wheel X Y NOTCHES");
            c.x = toCoordinate(w[1], line, "X");
            c.y = toCoordinate(w[2], line, "Y");
            c.notches = static_cast<float>(toNumber(w[3], line, "the notches", kMaxNotches));
            break;
        case Kind::Set:
            parseSet(c, w, text);
            break;
    }
    return c;
}

}  // namespace

long long framesFor(double seconds) {
    return static_cast<long long>(std::ceil(seconds * kFramesPerSecond - 1e-6));
}

static long long framesTaken(const Command& c) {
    switch (c.kind) {
        case Kind::Frames:
        case Kind::Wait:
            return c.number;
        case Kind::Drag:
            return c.number + 1;  // the press, then the move
        case Kind::Tap:
        case Kind::TapObject:
        case Kind::Click:
        case Kind::Wheel:
            return 1;
        default:
            return 0;
    }
}

std::vector<Command> parseScript(const std::string& text) {
    std::vector<Command> out;
    std::istringstream in(text);
    int line = 0;
    long long total = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        if (words(raw.substr(0, raw.find('#'))).empty()) continue;
        out.push_back(parseLine(raw, line));
        total += framesTaken(out.back());  // each term is at most a day, so this cannot overflow
        if (total > kMaxRunFrames) throw ScriptError(line, "the script runs for more than " + kDay);
    }
    return out;
}

std::vector<Command> loadScript(const std::filesystem::path& file) {
    std::string text, error;
    if (!readDataFile(file, text, error)) {
        std::error_code ec;
        if (error == "cannot be read" || !std::filesystem::exists(file, ec))
            throw std::runtime_error("cannot read script '" + file.string() + "'");
        throw std::runtime_error("script '" + file.string() + "' " + error);
    }
    return parseScript(text);
}

}  // namespace qm::headless
