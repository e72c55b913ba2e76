// The shipped skins' shapes and styles. Outlines are right halves in reference pixels from the
// bottom on the axis up to the mouth's corner; every glass stays within about 115 px across.
#include "catalogue.hpp"

namespace skins {

namespace {

// Defines the skins as bottle shapes with their colours and trimmings, and returns them as one
// list. Each skin's function traces the right half of the inside, hands it to make, which mirrors
// it into the full interior, and then sets the fields that differ; a field left alone keeps the
// SkinDef default. mouthEdge indexes a point of that same interior, and the two accessors near the
// end read it, so interior and mouthEdge must be replaced together.
SkinDef make(std::string name, std::string id, const HalfOutline& half, double full) {
    SkinDef s;
    s.name = std::move(name);
    s.id = std::move(id);
    s.interior = half.mirrored();
    s.mouthEdge = half.mouthEdge();
    s.fullHeight = full;
    return s;
}

SkinDef classic() {
    HalfOutline h;
    // The arc runs from (0, 0) to (41, 41), where it is already upright, so the wall goes on
    // without a corner.
    h.arc(0, 41, 41, -90, 0).to(41, 372);
    SkinDef s = make("Classic", "classic", h, 300);
    s.glass = rgb255(222, 236, 255);
    s.rimHeight = 14, s.rimOut = 5;
    s.capColour = rgb255(196, 140, 86), s.capAccent = rgb255(140, 92, 52);
    return s;
}

SkinDef roundFlask() {
    HalfOutline h;
    // The arc stops at 62 degrees, near (24, 98), where it already leans inwards. The curve's
    // control point shares x = 19 with its end, so it meets the neck upright.
    h.arc(0, 52, 52, -90, 62).curve(19, 101, 19, 122).to(19, 380);
    SkinDef s = make("Round Flask", "round_flask", h, 150);
    s.wall = 5, s.rimHeight = 12, s.rimOut = 6;
    s.glass = rgb255(205, 240, 255);
    s.cap = CapKind::Stopper, s.capColour = rgb255(226, 92, 92), s.capAccent = rgb255(160, 52, 60);
    s.decor = kTicks;
    return s;
}

SkinDef testTube() {
    // Slimmer and taller than the classic with a wide flared lip, so the two read apart at a
    // glance, in the shop and on the board.
    HalfOutline h;
    h.arc(0, 27, 27, -90, 0).to(27, 404);
    SkinDef s = make("Test Tube", "test_tube", h, 334);
    s.wall = 4, s.rimHeight = 9, s.rimOut = 12, s.rimAbove = 3;
    s.glass = rgb255(196, 246, 240);
    s.film = 0.05;
    s.cap = CapKind::Stopper, s.capColour = rgb255(80, 150, 235), s.capAccent = rgb255(44, 96, 180);
    s.decor = kTicks;
    return s;
}

SkinDef squareJar() {
    HalfOutline h;
    // The corner arc starts at (34, 0) and ends at (46, 12), matching the floor and the wall. Both
    // ends of the cubic are upright, which narrows the jar from 46 to 40 without a kink.
    h.to(0, 0).to(34, 0).arc(34, 12, 12, -90, 0).to(46, 306).cubic(46, 316, 40, 314, 40, 326).to(40, 372);
    SkinDef s = make("Square Jar", "square_jar", h, 288);
    // lid derives its height from rimHeight, so 34 makes a lid 34 + 2 + 12 = 48 tall.
    s.wall = 7, s.rimHeight = 34, s.rimOut = 3, s.rimAbove = 2;
    s.glass = rgb255(226, 246, 222);
    s.film = 0.08;
    s.cap = CapKind::Lid, s.capColour = rgb255(240, 196, 84), s.capAccent = rgb255(170, 122, 40);
    s.decor = kThreads;
    return s;
}

SkinDef potion() {
    HalfOutline h;
    // The control points on either side of (51, 60) share its x, so the belly passes its widest
    // point smoothly. Moving one of them sideways would put a corner there.
    h.to(0, 0).to(22, 0).cubic(42, 0, 51, 26, 51, 60).cubic(51, 108, 17, 122, 16, 170).to(16, 378);
    SkinDef s = make("Potion", "potion", h, 128);
    s.rimHeight = 14, s.rimOut = 7;
    s.glass = rgb255(226, 196, 255);
    s.film = 0.10;
    s.cap = CapKind::WaxCork, s.capColour = rgb255(186, 126, 74), s.capAccent = rgb255(150, 60, 190);
    s.decor = kBands;
    return s;
}

SkinDef hexagon() {
    HalfOutline h;
    // Straight segments only, so the corners stay sharp to go with the facets.
    h.to(0, 0).to(20, 0).to(47, 27).to(47, 276).to(26, 330).to(26, 376);
    SkinDef s = make("Hexagon", "hexagon", h, 282);
    s.rimHeight = 12, s.rimOut = 5;
    s.glass = rgb255(190, 255, 206);
    s.film = 0.09;
    s.cap = CapKind::Lid, s.capColour = rgb255(96, 200, 120), s.capAccent = rgb255(40, 120, 70);
    s.decor = kFacets;
    return s;
}

SkinDef heartJar() {
    HalfOutline h;
    h.to(0, 0).cubic(16, 14, 51, 62, 51, 112).arc(27, 112, 24, 0, 128.7).to(12, 376);
    // The angle 128.7 is where the arc comes back to x = 12 (27 + 24 cos 128.7), so the line after
    // it rises as a straight neck. Changing the radius or centre calls for a new angle.
    SkinDef s = make("Heart Jar", "heart_jar", h, 118);
    s.rimHeight = 13, s.rimOut = 7;
    s.glass = rgb255(255, 200, 226);
    s.film = 0.10;
    s.cap = CapKind::Heart, s.capColour = rgb255(240, 84, 140), s.capAccent = rgb255(170, 40, 90);
    s.decor = kHeartGlint;
    return s;
}

SkinDef conicalFlask() {
    HalfOutline h;
    // The base corner ends at 7.7 degrees because the side up to (18, 246) leans by that much, so
    // the two join without a kink.
    h.to(0, 0).to(40, 0).arc(40, 10, 10, -90, 7.7).to(18, 246).curve(17, 254, 17, 262).to(17, 378);
    SkinDef s = make("Conical Flask", "conical_flask", h, 150);
    s.wall = 5, s.rimHeight = 12, s.rimOut = 6;
    s.glass = rgb255(176, 246, 236);
    s.cap = CapKind::Stopper, s.capColour = rgb255(240, 240, 236), s.capAccent = rgb255(170, 176, 180);
    s.decor = kTicks;
    return s;
}

SkinDef vase() {
    HalfOutline h;
    // The width goes from 50 at the belly to 30 at the waist, out to 40, in to 28 and out again to
    // 34 at the mouth. The mouth is therefore wider than the neck just below it.
    h.to(0, 0).to(30, 0).cubic(46, 0, 50, 30, 50, 70).cubic(50, 130, 30, 150, 30, 205);
    h.cubic(30, 250, 42, 262, 40, 296).cubic(38, 320, 26, 330, 28, 352).to(34, 376);
    SkinDef s = make("Amber Vase", "amber_vase", h, 268);
    s.rimHeight = 10, s.rimOut = 4, s.rimAbove = 3;
    s.glass = rgb255(255, 218, 150);
    s.film = 0.11;
    s.cap = CapKind::Cork, s.capColour = rgb255(200, 140, 80), s.capAccent = rgb255(120, 78, 40);
    s.decor = kBands;
    return s;
}

SkinDef crystal() {
    HalfOutline h;
    // The glass is widest, at 50, between heights 96 and 236; the full height of 240 lies just
    // above the upper shoulder.
    h.to(0, 0).to(16, 0).to(50, 96).to(50, 236).to(22, 300).to(22, 376);
    SkinDef s = make("Crystal", "crystal", h, 240);
    s.rimHeight = 12, s.rimOut = 6;
    s.glass = rgb255(180, 232, 255);
    s.film = 0.09;
    s.cap = CapKind::Gem, s.capColour = rgb255(110, 220, 255), s.capAccent = rgb255(40, 120, 200);
    s.decor = kFacets;
    return s;
}

SkinDef milkBottle() {
    HalfOutline h;
    // The base corner's centre and radius add up to the wall, 36 + 14 = 50, and have to change
    // together with it.
    h.to(0, 0).to(36, 0).arc(36, 14, 14, -90, 0).to(50, 220).cubic(50, 262, 30, 268, 30, 306).to(30, 376);
    SkinDef s = make("Milk Bottle", "milk_bottle", h, 226);
    s.wall = 6.5, s.rimHeight = 16, s.rimOut = 5;
    s.glass = rgb255(240, 244, 252);
    s.film = 0.13;
    s.cap = CapKind::Foil, s.capColour = rgb255(70, 140, 230), s.capAccent = rgb255(220, 236, 255);
    s.decor = kFrost;
    return s;
}

}  // namespace

// The axis is at x = 0, so the corner's x is half the opening: 41 for the classic skin, whose
// interior ends at height 372.
double SkinDef::mouthHalfWidth() const { return interior[static_cast<std::size_t>(mouthEdge)].x; }
double SkinDef::interiorTop() const { return interior[static_cast<std::size_t>(mouthEdge)].y; }

// Builds the skins anew on each call, so the caller owns the list and may change it freely.
std::vector<SkinDef> catalogue() {
    return {classic(),  roundFlask(),   testTube(), squareJar(), potion(),    hexagon(),
            heartJar(), conicalFlask(), vase(),     crystal(),   milkBottle()};
}

}  // namespace skins
