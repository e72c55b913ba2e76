// A skin's pour tuning, derived from its interior: how much liquid the bottle holds when the
// surface reaches the lip at each tilt, the tilt angles of each pour, the tilt's pace, and a
// simulation of every pour at 60 frames a second with the game's own clock.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "geometry.hpp"

namespace skins {

struct Key {
    double time, value, in, out;
};

// The engine's curve: Hermite between keys, clamped outside them.
double evaluate(const std::vector<Key>& keys, double t);

struct PourTiming {
    double minSeconds = 1e9, maxSeconds = 0;  // a whole pour: fly, tilt, tilt back, fly home
    int minFlowFrames = 1 << 30;              // the shortest stream over every pour
    double worstCurveError = 0;               // fill curve against the geometry, between keys
};

struct Tuning {
    double timetorotate = 0.5, movingspeed = 3.4;
    std::array<double, 5> fillamounts{};
    std::array<double, 4> rotationvalues{};
    std::vector<Key> fillCurve, speedCurve, sizeCurve;
    PourTiming timing;
};

// The share of the interior's area below the world-horizontal line through the right lip
// when the bottle is turned clockwise by `deg` about that lip. Interior and lip in bottle space.
// NOTE: past 90 degrees a neck's floor climbs away from the lip, so there the pool stands at
// the lip's height below a dry neck; the game's pour needs a level that only falls.
double lipLevel(const Poly& interior, P lip, double deg);

// fullY: where four layers stand upright (bottle space).
Tuning tune(const Poly& interior, P lip, double fullY);

}  // namespace skins
