// Internal to the SDL back end: the vessel painters. "Liquid" draws a mask sprite's interior
// filled from its material's "_C1".."_C4", "_fillamount" and "_Size"; "Stream" draws the
// board's water line as liquid falling from a lip into the vessel below it.
#pragma once
#include <SDL.h>

#include "platform/sdl/shaders.hpp"

namespace qm::sdl {

// "_fillamount" is the share of the interior's area the liquid fills; "_Size" the share that
// four layers fill, so layer i lies between the levels holding i and i + 1 quarters of it.
// Levels are found where the vessel stands, so bands and surface stay level while it turns.
// "_M1".."_M4", when above 0, give layer i the mark of that number (marks.hpp), upright at the
// middle of the liquid the layer holds and sized to stay inside it.
void paintLiquid(SDL_Renderer* r, const SpriteRenderer& s, const SpritePaint& paint);

void paintStream(SDL_Renderer* r, const LineRenderer& l, const LinePaint& paint);

}  // namespace qm::sdl
