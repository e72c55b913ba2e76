// Reading an authored data file (a level catalogue, a skin list) whole, with a size limit checked
// before anything is read in, and holding its numbers as floats safely. Header-only, so each
// loader builds on its own.
#pragma once
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace qm {

// The shipped catalogue is under 200 kB and the skin list under 100 kB; a file of hundreds of
// megabytes would take seconds and gigabytes to parse.
inline constexpr std::uintmax_t kMaxDataFileBytes = 16u << 20;

// Reads `file` into `text`. On failure returns false with `error` saying why ("is a directory",
// "cannot be read", "is 20000000 bytes (at most 16777216)").
inline bool readDataFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "is a directory";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    const std::string limit = " (at most " + std::to_string(kMaxDataFileBytes) + ")";
    if (!ec && size > kMaxDataFileBytes) {
        error = "is " + std::to_string(size) + " bytes" + limit;
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    text.clear();
    // Chunks, stopping past the limit, for files whose size is not known beforehand (a pipe).
    char chunk[1 << 16];
    while (in && text.size() <= kMaxDataFileBytes) {
        in.read(chunk, sizeof chunk);
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (!in && !in.eof()) {
        error = "cannot be read";
        return false;
    }
    if (text.size() > kMaxDataFileBytes) {
        error = "is more than " + std::to_string(kMaxDataFileBytes) + " bytes" + limit;
        return false;
    }
    return true;
}

// A JSON number as a float: false for one that no float holds (converting it would be undefined).
// Numbers just above the largest float that round to it are kept, so that the shortest text of
// that float ("3.4028235e+38") reads back as it.
inline bool toFloat(double value, float& out) {
    constexpr double kMax = std::numeric_limits<float>::max();
    const double halfStep = std::ldexp(1.0, std::numeric_limits<float>::max_exponent - 25);
    if (!std::isfinite(value) || std::fabs(value) >= kMax + halfStep) return false;
    out =
        std::fabs(value) > kMax ? static_cast<float>(std::copysign(kMax, value)) : static_cast<float>(value);
    return true;
}

}  // namespace qm
