// Reads a PNG back to straight 8-bit RGBA through libpng, so the tools' pictures can be compared
// by their pixels rather than their bytes.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace qm::tools_test {

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first
    bool operator==(const Pixels&) const = default;
};

// Throws std::runtime_error when the file is not a PNG libpng can read.
Pixels readPng(const std::filesystem::path& file);

}  // namespace qm::tools_test
