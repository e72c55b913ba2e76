// Drawing a skin's sprites: the glass (laid over the liquid), the liquid's mask, the seal cap
// and the shop icon, all in bottle space: reference pixels, the bottle's pivot at the origin.
#pragma once
#include <cstdint>

#include "canvas.hpp"
#include "catalogue.hpp"

namespace skins {

struct Bottle {
    SkinDef def;
    Poly interior;  // bottle space
    double lipY = 0;
    double mouth = 0;  // half width of the mouth
    Poly rim;          // the collar round the mouth
    Box glassBox;      // what the glass covers

    Bottle(SkinDef d, double lipHeight);
    P rightLip() const { return {mouth, lipY}; }
};

Canvas drawGlass(const Bottle& b, std::uint32_t seed);
Canvas drawMask(const Bottle& b);
Canvas drawCap(const Bottle& b, std::uint32_t seed);
// The bottle with three layers in it, at half size.
Canvas drawIcon(const Bottle& b, double layerShare, std::uint32_t seed);

}  // namespace skins
