// Internal to the SDL back end: the marks, small plain shapes told apart by outline alone (circle,
// square, triangle, star, ...). A material's mark property or a "@markN" sprite names one by its
// number, 1 to kMarkKinds; they are drawn like the built-in shapes, white with coverage alpha.
#pragma once
#include <SDL.h>

#include <string_view>

#include "platform/render.hpp"

namespace qm::sdl {

inline constexpr int kMarkKinds = Sprite::kMarkKinds;

// 1 to kMarkKinds for "@mark1" ... "@mark12", otherwise 0.
int markKind(std::string_view spriteName);

// Signed distance to mark `kind`'s outline, in units of its radius: the mark fills the unit
// circle around the origin, y up; negative inside. An unknown kind is empty everywhere.
float markDistance(int kind, float x, float y);

// A new RGBA surface of w x h pixels with the mark centred and as large as fits (the caller
// frees it).
SDL_Surface* makeMarkSurface(int kind, int w, int h);

}  // namespace qm::sdl
