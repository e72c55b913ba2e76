// Files for tests: read a whole file, a fresh folder of this process's own, and one of a test's own.
#pragma once
#include <filesystem>
#include <string>

namespace qm::test {

// The file's bytes; empty when it cannot be read.
std::string slurp(const std::filesystem::path& file);

// `<temp>/<prefix>-<pid>`, created; ctest runs programs side by side, so each has its own.
std::filesystem::path processTempDir(const std::string& prefix);

// `<temp>/<prefix>-<pid>-<random>`, created, and removed with everything in it when it goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace qm::test
