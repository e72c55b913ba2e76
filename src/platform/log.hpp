// The engine's debug log: single lines, no levels. Thread-safe; tests and the headless
// driver capture lines through a sink, the desktop echoes them to standard error.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

void debugLog(std::string_view line);

// Every line written since construction (or the last take()), while this capture lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> take();         // lines so far, clearing them
    std::vector<std::string> lines() const;  // lines so far
    bool contains(std::string_view line) const;

private:
    int id_;
};

// When set, every line is also written to standard error (the desktop does this).
void setLogEcho(bool on);

}  // namespace qm
