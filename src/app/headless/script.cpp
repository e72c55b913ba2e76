// Script parsing and checking: unknown commands, bad arguments, and calls of operations that
// no component class has are refused here, before the run starts.
#include "app/headless/script.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/reflect.hpp"
#include "puzzle/rules/data_file.hpp"

namespace qm::headless {
namespace {

using Kind = Command::Kind;

// Reads "5184000 frames (a simulated day)": the length messages below take the figure from the
// constant, so they follow it if it changes.
const std::string kDay = std::to_string(kMaxRunFrames) + " frames (a simulated day)";

// Splits on any whitespace, so a blank line gives an empty list and the '\r' of a CRLF file
// vanishes.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The line without its comment: a '#' starts one at the start of the line or after whitespace,
// so the '#' inside a word (`LevelButton#4`) is part of it.
std::string withoutComment(const std::string& line) {
    for (std::size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1))
        if (at == 0 || std::isspace(static_cast<unsigned char>(line[at - 1]))) return line.substr(0, at);
    return line;
}

long long toInt(const std::string& s, int line, const char* what) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so "12x" leaves p short of the end
    // and is refused. So are "+5", an empty word and a value too large for 64 bits.
    if (ec != std::errc() || p != s.data() + s.size())
        throw ScriptError(line, std::string(what) + " must be an integer, not '" + s + "'");
    return v;
}

// A finite number no larger than `limit` in size: out-of-range and non-finite numbers would
// make frame counts and positions undefined.
double toNumber(const std::string& s, int line, const char* what, double limit) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also reads "inf" and "nan" without an error, so finiteness needs its own test. It
    // has to come before the limit test, because comparing a NaN with the limit is false and would
    // let it through.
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

// The rest of the line after the first `skip` words, for string values with spaces.
std::string restAfter(const std::string& line, int skip) {
    // Each pass moves pos to the start of a word and then just past it. With "set-string K  two
    // words " and skip 2, pos ends at 12, the text runs from 14 to 22, and the 9 characters "two
    // words" are returned with their inner space.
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
    // The first dot divides the word: "A.b.c" gives the class "A" and the member "b.c". A dot at
    // either end would leave one half empty, so it is refused.
    auto dot = word.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == word.size())
        throw ScriptError(c.line, std::string("expected ") + what + ", not '" + word + "'");
    c.text = word.substr(0, dot);
    c.operation = word.substr(dot + 1);
}

// A command's parser gets the words of the line without its comment (the command first) and
// the whole line, comment and all, for a value that is the rest of the line.
using Words = std::vector<std::string>;

[[noreturn]] void usage(const Command& c);

// Commands without arguments still need a function here, as parseLine calls the row's parser
// unconditionally.
void parseNothing(Command&, const Words&, const std::string&) {}

void parsePath(Command& c, const Words& w, const std::string&) { c.path = w[1]; }

void parseFrames(Command& c, const Words& w, const std::string&) {
    c.number = toInt(w[1], c.line, "the frame count");
    // Zero is allowed and runs no frames.
    if (c.number < 0) throw ScriptError(c.line, "the frame count must not be negative");
    if (c.number > kMaxRunFrames) throw ScriptError(c.line, "the frame count must be at most " + kDay);
}

void parseWait(Command& c, const Words& w, const std::string&) {
    c.x = static_cast<float>(toNumber(w[1], c.line, "the seconds", kMaxRunSeconds));
    if (c.x < 0) throw ScriptError(c.line, "the seconds must not be negative");
    // Works from the seconds already rounded to float; framesFor absorbs small rounding errors of
    // that kind.
    c.number = framesFor(c.x);
}

void parseTap(Command& c, const Words& w, const std::string&) {
    c.x = toCoordinate(w[1], c.line, "X");
    c.y = toCoordinate(w[2], c.line, "Y");
}

void parseDrag(Command& c, const Words& w, const std::string&) {
    c.x = toCoordinate(w[1], c.line, "X1");
    c.y = toCoordinate(w[2], c.line, "Y1");
    c.x2 = toCoordinate(w[3], c.line, "X2");
    c.y2 = toCoordinate(w[4], c.line, "Y2");
    c.number = kDefaultDragFrames;
    // Six words are the command, four coordinates and the optional frame count.
    if (w.size() == 6) c.number = toInt(w[5], c.line, "the frame count");
    if (c.number < 1) throw ScriptError(c.line, "a drag takes at least 1 frame");
    // Strictly below the limit, because the press adds a frame: a move of 5183999 frames makes
    // 5184000 in total, exactly a day.
    if (c.number >= kMaxRunFrames) throw ScriptError(c.line, "the frame count must be below " + kDay);
}

void parseWheel(Command& c, const Words& w, const std::string&) {
    c.x = toCoordinate(w[1], c.line, "X");
    c.y = toCoordinate(w[2], c.line, "Y");
    // Fractions and negative notches are accepted; only the size is limited.
    c.notches = static_cast<float>(toNumber(w[3], c.line, "the notches", kMaxNotches));
}

void parseCall(Command& c, const Words& w, const std::string&) {
    // The path is only stored. Whether an object is there depends on the scene at the time the
    // command runs, while the class and operation can be looked up now.
    c.path = w[1];
    splitMember(c, w[2], "Class.Operation");
    const TypeInfo* type = TypeRegistry::find(c.text);
    if (!type) throw ScriptError(c.line, "no component class '" + c.text + "'");
    const OpInfo* op = type->findOp(c.operation);
    if (!op) throw ScriptError(c.line, c.text + " has no operation '" + c.operation + "'");
    c.hasNumber = w.size() == 4;
    if (c.hasNumber) c.number = toInt(w[3], c.line, "the argument");
    // Without an argument number is still 0, so this test passes and the two below decide whether
    // that is acceptable.
    if (c.number < INT32_MIN || c.number > INT32_MAX)
        throw ScriptError(c.line, "the argument does not fit in 32 bits");
    if (op->arg == OpArg::Int && !c.hasNumber)
        throw ScriptError(c.line, c.text + "." + c.operation + " takes an integer argument");
    if (op->arg == OpArg::None && c.hasNumber)
        throw ScriptError(c.line, c.text + "." + c.operation + " takes no argument");
}

// A text value is the rest of the line, '#' and all; any other value ends at a comment. Its
// path and field come before any comment.
void parseSet(Command& c, const Words& w, const std::string& raw) {
    if (w.size() < 3) usage(c);
    c.path = w[1];
    splitMember(c, w[2], "Class.field");
    const TypeInfo* type = TypeRegistry::find(c.text);
    if (!type) throw ScriptError(c.line, "no component class '" + c.text + "'");
    const FieldInfo* field = type->findField(c.operation);
    if (!field) throw ScriptError(c.line, c.text + " has no field '" + c.operation + "'");
    if (!field->assign) throw ScriptError(c.line, c.text + "." + c.operation + " cannot be set");
    // A text field is the kind that takes any text, a lone '#' too.
    const bool text = field->assign(nullptr, "#").empty();
    c.value = restAfter(text ? raw : withoutComment(raw), 3);
    if (c.value.empty()) usage(c);
    std::string error = field->assign(nullptr, c.value);
    if (!error.empty()) throw ScriptError(c.line, c.text + "." + c.operation + ": " + error);
}

void parseSetInt(Command& c, const Words& w, const std::string&) {
    c.path = w[1];
    c.number = toInt(w[2], c.line, "the value");
    if (c.number < INT32_MIN || c.number > INT32_MAX)
        throw ScriptError(c.line, "the value does not fit in 32 bits");
}

// The key comes before any comment; the value is the rest of the line, '#' and all.
void parseSetString(Command& c, const Words& w, const std::string& raw) {
    if (w.size() < 2) usage(c);
    c.path = w[1];
    c.text = restAfter(raw, 2);
}

void parseAdFill(Command& c, const Words& w, const std::string&) {
    c.path = w[1];
    c.flag = onOff(w[2], c.line);
}

void parseNetReady(Command& c, const Words& w, const std::string&) {
    if (w[1] != "A" && w[1] != "B") throw ScriptError(c.line, "expected network A or B, not '" + w[1] + "'");
    c.path = w[1];
    c.flag = onOff(w[2], c.line);
}

// The parsing half of the command table (runner.cpp holds the running half).
struct Row {
    Kind kind;
    std::string_view usage;
    std::size_t fewest, most;  // words after the command
    Runs runs;
    void (*parse)(Command&, const Words&, const std::string&);
};

// Drops the run column, so the runner's functions need not be declared here. The parse functions
// must be defined above the table, which takes their addresses.
#define QM_PARSE_ROW(kind, usage, fewest, most, runs, parse, run) \
    {Kind::kind, usage, fewest, most, Runs::runs, parse},
constexpr Row kRows[] = {QM_HEADLESS_COMMANDS(QM_PARSE_ROW)};
#undef QM_PARSE_ROW

// A usage without arguments, such as "pause", has no space; find then gives npos and substr
// returns the whole text.
std::string_view nameOf(std::string_view usage) { return usage.substr(0, usage.find(' ')); }

const Row& rowOf(Kind kind) { return kRows[static_cast<std::size_t>(kind)]; }

void usage(const Command& c) { throw ScriptError(c.line, "usage: " + std::string(rowOf(c.kind).usage)); }

Command parseLine(const std::string& raw, int line) {
    auto w = words(withoutComment(raw));
    const Row* row = nullptr;
    for (const Row& r : kRows)
        if (nameOf(r.usage) == w[0]) row = &r;
    if (!row) throw ScriptError(line, "unknown command '" + w[0] + "'");
    Command c;
    c.kind = row->kind;
    c.line = line;
    // A value that is the rest of the line may hold what looks like a comment: its command
    // counts the words of the whole line, and checks that the words before it are not cut.
    std::size_t n = (row->most == kRest ? words(raw) : w).size() - 1;
    if (n < row->fewest || n > row->most) usage(c);
    row->parse(c, w, raw);
    return c;
}

}  // namespace

long long framesFor(double seconds) {
    // Rounds up, so 0.51 seconds (30.6 frames) takes 31. The small subtraction stops rounding
    // noise from adding a frame: 0.1 as a float times 60 is slightly above 6 and would otherwise
    // give 7.
    return static_cast<long long>(std::ceil(seconds * kFramesPerSecond - 1e-6));
}

// The kinds and the rows come from the same table in the same order.
static long long framesTaken(const Command& c) {
    switch (rowOf(c.kind).runs) {
        case Runs::None:
            return 0;
        case Runs::One:
            return 1;
        case Runs::Count:
            return c.number;
        case Runs::CountAndOne:
            return c.number + 1;
    }
    return 0;
}

std::vector<Command> parseScript(const std::string& text) {
    std::vector<Command> out;
    std::istringstream in(text);
    int line = 0;
    long long total = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        if (words(withoutComment(raw)).empty()) continue;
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
        // The error_code overload keeps exists from throwing; a failed query returns false and is
        // reported as unreadable. Other errors, such as one about size, keep their own text.
        if (error == "cannot be read" || !std::filesystem::exists(file, ec))
            throw std::runtime_error("cannot read script '" + file.string() + "'");
        throw std::runtime_error("script '" + file.string() + "' " + error);
    }
    return parseScript(text);
}

}  // namespace qm::headless
