// The colour symbols: with the "symbolsvalue" switch on, every palette colour carries a mark of
// its own (palette entry j shows mark j + 1), so the liquids can be told apart by shape as well
// as by colour. The liquid's "_M1".."_M4" name the marks of its four layers.
#pragma once
#include <array>
#include <vector>

#include "platform/math.hpp"
#include "platform/render.hpp"

namespace qm {

// The switch as stored: only 1 is on.
bool symbolsOn();

// The mark of a display colour: 1 + its place in the palette, 0 for a colour not in it or past
// the marks there are.
int markOfColour(const std::vector<Color>& palette, const Color& colour);

// Gives each of the four layer slots the mark of its colour.
void showMarks(Material& liquid, const std::array<Color, 4>& layers, const std::vector<Color>& palette);

}  // namespace qm
