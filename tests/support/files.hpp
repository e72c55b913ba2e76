// Files for tests: read a whole file, and a fresh folder of this process's own.
#pragma once
#include <filesystem>
#include <string>

namespace qm::test {

// The file's bytes; empty when it cannot be read.
std::string slurp(const std::filesystem::path& file);

// `<temp>/<prefix>-<pid>`, created; ctest runs programs side by side, so each has its own.
std::filesystem::path processTempDir(const std::string& prefix);

}  // namespace qm::test
