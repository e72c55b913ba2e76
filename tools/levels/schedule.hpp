// The level schedule: what a level's number asks of its board. Everything here depends on the
// level number alone, never on the catalogue's length, so a longer catalogue only appends harder
// levels. Levels 1-100 teach; after them come bands of 250 levels (101-350, 351-600, ...), a
// short last band joining the one before.
#pragma once
#include <string>
#include <vector>

#include "solver/board.hpp"

namespace qm::levels {

inline constexpr int kTeachingLevels = 100;
inline constexpr int kBandLevels = 250;
inline constexpr int kMostColours = 12;       // the palette's colours
inline constexpr int kMostStartBottles = 15;  // so the extra tube always has a slot
inline constexpr int kShapeWindow = 50;       // no two levels this close share a shape
// The reachable states a shipped level may have (without the tube): the stuck detector's search
// keeps 150,000 and must always answer, tube included.
inline constexpr std::size_t kShippedStateCap = 100'000;

// How a level's layers sit in its bottles at the start: besides `empties` empty bottles, `threes`
// bottles of 3 layers and `twos` of 2, the rest full. Each colour has four layers.
struct Shape {
    int colours = 2, threes = 0, twos = 0, empties = 2;
    int fullBottles() const { return (4 * colours - 3 * threes - 2 * twos) / 4; }
    int bottles() const { return fullBottles() + threes + twos + empties; }
    friend bool operator==(const Shape&, const Shape&) = default;
};

// Colours by level: 2 at level 1, 3 from level 2, then one more every 8 levels up to 10 at 58,
// 11 at 78 and 12 from 98 on.
int coloursFor(int level);

// The shape a level's candidates are drawn in. Level 1 has 2 colours in 3 bottles, one empty;
// levels 2-12 full bottles and two empty; later levels rotate through every shape of their colour
// count with 8 free layers (full bottles and 2 empty; 1 empty and some bottles of 3 or 2 layers;
// no empty bottle and bottles of 3 or 2 layers). Never 1 empty with every bottle full.
Shape shapeFor(int level);
// The shapes levels of `colours` colours rotate through, in order.
std::vector<Shape> shapesOf(int colours);

// The doomed share a level aims at: 0 for levels 1-3, then a smooth rise through the teaching
// stretch to 0.22 at level 100, then 0.235 for levels 101-350 and 0.013 more each band after
// (0.469 for 4601-4850).
double targetDoomedShare(int level);

// A level's shape as a player sees it: colour and bottle counts, the layers of each bottle and the
// set of per-bottle patterns (letters by first use in the bottle, "abab", "abca", "-").
std::string shapeKey(const Board& board);

// The bands of a catalogue of `count` levels, as [first, last] level numbers: the teaching
// stretch, then bands of `bandLevels`; a last band shorter than that joins the one before.
struct Band {
    int first = 1, last = 1;
};
std::vector<Band> bandsOf(int count, int teachingLevels = kTeachingLevels, int bandLevels = kBandLevels);

}  // namespace qm::levels
