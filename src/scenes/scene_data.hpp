// Authored data the scenes read from assets/: the display palette.
#pragma once
#include <filesystem>
#include <vector>

#include "platform/math.hpp"

namespace qm {

// The board's display colours (assets/palette.json), loaded once per process.
const std::vector<Color>& shippedPalette(const std::filesystem::path& assets);

}  // namespace qm
