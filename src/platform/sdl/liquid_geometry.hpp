// Internal to the SDL back end: the liquid's shape and levels. A mask sprite becomes rows of
// spans (read once from its alpha), and a liquid amount becomes the world-level height at
// which that share of the interior lies below, at whatever angle the vessel stands.
#pragma once
#include <filesystem>
#include <vector>

#include "platform/render.hpp"
#include "platform/sdl/draw_context.hpp"

namespace qm::sdl {

// The interior of a mask sprite: per pixel row, top row first, the runs of alpha >= 1/2 in
// source pixels from the left edge, their ends found to a fraction of a pixel.
struct MaskShape {
    struct Span {
        float x0, x1;
    };
    int width = 1, height = 1;
    std::vector<std::vector<Span>> rows;
};

// Loaded from assets/sprites (or a built-in shape) on first use and kept.
const MaskShape& maskShape(const Sprite& sprite, const std::filesystem::path& spritesDir);

// The interior laid out by an affine (local space to output pixels), measured by "height":
// output pixels upward, so equal heights are level on screen whatever the object's turn.
class LiquidLevels {
public:
    LiquidLevels(const MaskShape& shape, Vec2 localSize, const Affine& toOutput);

    float height(Vec2 local) const { return up_.x * local.x + up_.y * local.y; }
    Vec2 upInLocal() const { return up_; }  // height gained per local unit along x and y
    // The height below which `share` (0..1) of the interior's area lies.
    float levelFor(float share) const;
    float lowest() const { return lo_; }
    float highest() const { return hi_; }
    // The longest run of interior along the level line at height h (level on screen), in
    // output pixels, and its middle in local space; 0 where the line misses the interior.
    float chordAt(float h, Vec2* middle = nullptr) const;
    // Where the output column x meets the interior: its top and bottom as output y (down).
    // False when the column misses the interior.
    bool column(float x, float& top, float& bottom) const;
    // Output points along the interior's lowest edge, row by row from the picture's top (the
    // mouth), while that edge stays above `level` (a height, as levelFor gives): the dry part
    // of a tilted neck. Points lie at least `spacing` output pixels apart.
    std::vector<Vec2> dryEdgeFromTop(float level, float spacing) const;

private:
    float areaBelow(float h) const;

    const MaskShape& shape_;
    Vec2 size_;
    Affine affine_;
    Vec2 up_;
    float lo_ = 0, hi_ = 0, total_ = 0;
};

}  // namespace qm::sdl
