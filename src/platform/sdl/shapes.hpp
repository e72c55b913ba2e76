// Internal to the SDL back end: the built-in sprite shapes ("@circle", "@roundrect", ...)
// drawn in software with anti-aliased edges, as white pixels whose alpha is the coverage.
#pragma once
#include <SDL.h>

#include <string_view>

namespace qm::sdl {

enum class Shape { Rect, RoundRect, Circle, Ring, VGradient, Mark, Unknown };

Shape shapeNamed(std::string_view name);  // "@circle" -> Circle, "@mark3" -> Mark (marks.hpp), ...

// A new RGBA surface of w x h pixels (the caller frees it). `radius` is the corner radius
// of a rounded rectangle, `thickness` the band of a ring, both in pixels of the surface.
SDL_Surface* makeShapeSurface(Shape shape, int w, int h, float radius, float thickness);

// The start of a rounded rectangle filled along one axis, for a fill too short to hold both its
// rounded ends: the rectangle (box.x x box.y pixels, corners of `radius`) cut by itself moved back
// by all but `reach` pixels, a sliver round at both ends and inside the whole shape. `across`
// fills from the left, otherwise from the bottom; the surface holds the first ceil(reach)
// columns (rows from the bottom) of the box.
SDL_Surface* makeFillSliver(float boxWidth, float boxHeight, float radius, float reach, bool across);

// Gives transparent pixels the colour of their visible neighbours, so linear filtering
// does not pull dark fringes in from fully transparent black.
void bleedEdges(SDL_Surface* rgba);

}  // namespace qm::sdl
