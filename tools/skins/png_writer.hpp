// PNG output for the skin and art tools: 8-bit RGBA through libpng.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace skins {

// rgba holds width * height * 4 bytes, straight alpha, rows top first. Throws
// std::runtime_error on failure.
void writePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace skins
