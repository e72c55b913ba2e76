/*
 * Turns a colour's place in the palette into a symbol number and hands the numbers of four layers
 * to the liquid's material, where 0 stands for no symbol.
 */
#include "puzzle/colour_marks.hpp"

#include <algorithm>

#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"

namespace qm {

bool symbolsOn() { return readInt(keys::symbolsvalue) == 1; }

int markOfColour(const std::vector<Color>& palette, const Color& colour) {
    // A colour listed twice gets the mark of its first place.
    auto it = std::find(palette.begin(), palette.end(), colour);
    if (it == palette.end()) return 0;
    const int mark = static_cast<int>(it - palette.begin()) + 1;
    return mark <= Sprite::kMarkKinds ? mark : 0;
}

void showMarks(Material& liquid, const std::array<Color, 4>& layers, const std::vector<Color>& palette) {
    static const char* names[4] = {"_M1", "_M2", "_M3", "_M4"};
    for (std::size_t i = 0; i < 4; ++i)
        liquid.setFloat(names[i], static_cast<float>(markOfColour(palette, layers[i])));
}

}  // namespace qm
