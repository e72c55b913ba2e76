// A tiny PNG writer for the skin tool: 8-bit RGBA, every row filtered, compressed by our own
// deflate (LZ77 with the fixed Huffman codes), so the tool needs nothing but the standard library.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace skins {

// rgba holds width * height * 4 bytes, rows top first. Throws std::runtime_error on failure.
void writePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba);

// The zlib stream of data (exposed for the tool's self-check).
std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& data);

}  // namespace skins
