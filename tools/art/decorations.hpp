// The backgrounds' large pieces (moons, planets) and the box each one is drawn inside, in the
// pixels of the 540x960 pictures. A background covers the window keeping its proportions, so
// on a taller phone the picture grows and its sides are cropped, and in landscape only its middle
// band shows. The one place that no control or level button covers at every shape is the low
// band between the level list's last row and the banner (on the level list that is the narrow
// strip beside the way-to-my-level pill), so the pieces sit there, over the horizon, small.
// tests/screens/art_clear_test.cpp holds every box clear of the controls at every window shape.
// Plain numbers only: the art tool draws from them and the game's tests read them.
#pragma once

namespace art {

struct Decoration {
    const char* picture;  // under assets/sprites/, without ".png"
    const char* what;
    double x0, y0, x1, y1;  // the box that holds it, picture pixels, y down
    double centreX() const { return (x0 + x1) / 2; }
    double centreY() const { return (y0 + y1) / 2; }
};

inline constexpr double kMoonRadius = 17;
inline constexpr double kPlanetRadius = 12, kPlanetRingReach = 1.95 * kPlanetRadius;

inline constexpr Decoration kDecorations[] = {
    {"backgrounds/bg0", "crescent moon", 440 - kMoonRadius, 854 - kMoonRadius, 440 + kMoonRadius,
     854 + kMoonRadius},
    {"backgrounds/bg5", "ringed planet", 440 - kPlanetRingReach, 854 - kPlanetRadius, 440 + kPlanetRingReach,
     854 + kPlanetRadius},
    {"backgrounds/bg5", "small moon", 96 - 10, 854 - 10, 96 + 10, 854 + 10},
};

}  // namespace art
