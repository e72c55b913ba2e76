// `curve`: a picture of the catalogue's climb, for a designer to see at a glance.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "validate.hpp"

namespace qm::levels {

// Panels of the doomed share, the novice loss rate and the shortest solution per level: a dot a
// level, the moving median over 51 levels as a line, the band edges as vertical lines, labelled
// axes. Throws std::runtime_error when the file cannot be written.
void drawCurve(const Validation& v, const std::string& pngPath);

// The moving median of `values` over a window of 2 * half + 1 (shorter at the ends).
std::vector<double> movingMedian(const std::vector<double>& values, int half);

}  // namespace qm::levels
