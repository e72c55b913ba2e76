// Drawing a skin's sprites: the glass (laid over the liquid), the liquid's mask, the seal cap
// and the shop icon, all in bottle space: reference pixels, the bottle's pivot at the origin.
#pragma once
#include <array>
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
// One of the icon's layers: its colour, and where the game may lay that colour's symbol over it:
// the middle of the layer and the largest symbol it holds, u and size as shares of the icon's
// width, v of its height from the bottom.
struct IconLayer {
    Rgba colour;
    double u = 0, v = 0, size = 0;
};

// The bottle with three layers in it, at half size; `layers` (bottom first) gets what each holds.
Canvas drawIcon(const Bottle& b, double layerShare, std::uint32_t seed,
                std::array<IconLayer, 3>* layers = nullptr);

}  // namespace skins
