// Running the game's programs from tests: a shell command's exit code and what it printed.
#pragma once
#include <string>

namespace qm::test {

struct ProgramRun {
    int code = -1;       // the exit code; -1 when the program did not exit (a signal)
    std::string output;  // stdout and stderr, less what the command redirects itself
};

// Runs `command` through the shell with `input` on its stdin.
ProgramRun runCommand(const std::string& command, const std::string& input = "");

// The game binary followed by `args`, as a shell command.
std::string gameCommand(const std::string& args);

}  // namespace qm::test
