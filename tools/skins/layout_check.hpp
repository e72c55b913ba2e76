// Checks a skin against the gameplay board's rows at scale 1, as the scene authors them: every
// pour between any two bottles, for one to sixteen bottles, against the screen and the HUD. The
// game then scales and spaces the rows per board (puzzle/board_layout.*); its own test
// (tests/puzzle/board_fit_test.cpp) holds every shipped board to the screen.
#pragma once
#include <string>
#include <vector>

#include "canvas.hpp"
#include "tuning.hpp"

namespace skins {

// The board as the gameplay scene lays it out, in reference pixels from the screen's centre.
struct Board {
    double grid1Y = 0, grid2Y = 0;
    double cellWidth = 120, spacing = 26, tightSpacing = 5;  // tight from 13 bottles on
    double screenHalfWidth = 540, hudTop = 770, hudBottom = -700;
    double lift = 240;  // a selected bottle rises this far (at 60 frames a second)
};

struct Overflow {
    double left = 0, right = 0, top = 0;  // worst distance past the edge or into the HUD
    double topRoom = 1e9;                 // the least room left under the HUD by any pour
    double restTop = 0, restBottom = 0;   // the resting (and lifted) rows against the HUD
    int poursOff = 0, pours = 0;          // pours whose source leaves the screen sideways
    std::string worst;                    // the case that went furthest sideways
};

// The glass's outline points (bottle space) from its sprite.
std::vector<P> outlineOf(const Canvas& glass);
Overflow check(const Board& board, const std::vector<P>& outline, double lipX, double lipY, const Tuning& t);

}  // namespace skins
