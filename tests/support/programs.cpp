// Running the game's programs from tests.
#include "support/programs.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace qm::test {

ProgramRun runCommand(const std::string& command, const std::string& input) {
    static int runs = 0;  // every run has its own input file, also when tests run side by side
    const std::filesystem::path in =
        std::filesystem::temp_directory_path() /
        ("qm-stdin-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::ofstream(in, std::ios::trunc) << input;
    const std::string shell = "( " + command + " ) <" + in.string() + " 2>&1";
    ProgramRun run;
    if (FILE* pipe = popen(shell.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            run.output.append(buffer, n);
        const int status = pclose(pipe);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::remove(in);
    return run;
}

std::string gameCommand(const std::string& args) { return std::string(QM_GAME_BINARY) + " " + args; }

}  // namespace qm::test
