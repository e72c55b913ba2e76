// Files for tests.
#include "support/files.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace qm::test {

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    // Copies everything at once. An unopened or empty file inserts nothing and only sets a fail
    // bit on s, so str() returns an empty string.
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path processTempDir(const std::string& prefix) {
    std::filesystem::path d =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

}  // namespace qm::test
