// The catalogue a benchmark plays: QM_BENCH_LEVELS names one (a generated 5,000-level file, say),
// otherwise the shipped one. Printed once in the benchmark's context so a figure names its input.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qm::bench {

inline std::filesystem::path catalogueFile() {
    static const std::filesystem::path file = [] {
        const char* env = std::getenv("QM_BENCH_LEVELS");
        std::filesystem::path f = env && *env ? std::filesystem::path(env) : std::filesystem::path();
        benchmark::AddCustomContext("levels", f.empty() ? std::string("shipped") : f.string());
        return f;
    }();
    return file;
}

}  // namespace qm::bench
