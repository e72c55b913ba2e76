// Debug log sinks behind one mutex, so SDK threads may write while the main loop reads.
#include "platform/log.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

namespace qm {
namespace {

struct LogState {
    std::mutex mutex;
    // One entry per live LogCapture, keyed by its id; debugLog copies each line into every entry,
    // so captures never take lines from one another.
    std::map<int, std::vector<std::string>> captures;
    int nextId = 1;
    bool echo = false;
};

LogState& state() {
    // Built on first use, so logging during another file's static initialisation finds it ready.
    static LogState s;
    return s;
}

}  // namespace

void debugLog(std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& [id, lines] : s.captures) lines.emplace_back(line);
    // The view need not end in a null, hence the explicit length.
    if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void setLogEcho(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

LogCapture::LogCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    id_ = s.nextId++;
    // Indexing inserts the empty entry that debugLog then fills.
    s.captures[id_];
}

LogCapture::~LogCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.erase(id_);
}

std::vector<std::string> LogCapture::take() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Empties the list but keeps the entry, so capturing goes on.
    return std::exchange(s.captures[id_], {});
}

std::vector<std::string> LogCapture::lines() const {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.captures[id_];
}

// Matches a whole line, not part of one. lines() takes the lock itself, and the mutex is not
// recursive, so don't lock here.
bool LogCapture::contains(std::string_view line) const {
    auto all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
}

}  // namespace qm
