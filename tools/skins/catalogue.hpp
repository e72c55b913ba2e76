// The eleven bottle skins as the tool draws them: each interior outline (the liquid's shape),
// its glass, rim and cap style, and how high four layers stand in it.
#pragma once
#include <string>
#include <vector>

#include "canvas.hpp"
#include "geometry.hpp"

namespace skins {

enum class CapKind { Cork, WaxCork, Stopper, Lid, Gem, Foil, Heart };
enum Decor : unsigned { kTicks = 1, kFacets = 2, kBands = 4, kHeartGlint = 8, kFrost = 16, kThreads = 32 };

struct SkinDef {
    std::string name;       // shown in the shop
    std::string id;         // file names: bottles/<id>_glass.png, ...
    Poly interior;          // counter-clockwise, bottom on y = 0, symmetric about x = 0
    int mouthEdge = 0;      // the open top edge of `interior`
    double fullHeight = 0;  // where the surface of four layers stands, upright
    double wall = 6;        // glass thickness
    double rimHeight = 12, rimOut = 4, rimAbove = 4;  // the lip's collar at the mouth
    Rgba glass;                                       // the glass's own colour
    double film = 0.07;                               // how much the glass tints what is behind it
    CapKind cap = CapKind::Cork;
    Rgba capColour, capAccent;
    unsigned decor = 0;

    double mouthHalfWidth() const;
    double interiorTop() const;
};

std::vector<SkinDef> catalogue();

}  // namespace skins
