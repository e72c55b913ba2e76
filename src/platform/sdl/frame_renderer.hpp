// The SDL back end's picture of a frame: FrameRenderer draws the engine's scene (world, then
// canvases) onto an SDL renderer of any size, reference pixels scaled uniformly onto it;
// OffscreenRenderer does the same in software, with no display, and writes a PNG.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.hpp"

struct SDL_Renderer;

namespace qm {
class Engine;
}

namespace qm::sdl {

// Where the engine's screen (`screen`, in reference pixels) lands on an output of some size:
// the output's shorter side is the reference screen's 1080, and the screen sits centred on
// it. The window, and a picture of the window's shape, are covered exactly with no bands.
struct ScreenMap {
    float scale = 1;            // output pixels per reference pixel
    float x = 0, y = 0;         // output position of the screen's top-left corner
    int width = 0, height = 0;  // the output's size

    static ScreenMap of(Vec2 screen, int outputWidth, int outputHeight);
    Vec2 toOutput(Vec2 reference) const { return {x + reference.x * scale, y + reference.y * scale}; }
    Vec2 toReference(Vec2 output) const { return {(output.x - x) / scale, (output.y - y) / scale}; }
};

class FrameRenderer {
public:
    // Sprites load from assets/sprites, text uses the bundled font under assets/fonts.
    FrameRenderer(SDL_Renderer* renderer, std::filesystem::path assets);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws the current frame onto the whole output (width x height pixels); no present.
    void draw(Engine& engine, int width, int height);
    // A hash of everything the frame would show at that size: equal values look the same.
    std::uint64_t signature(Engine& engine, int width, int height) const;
    // Forgets every texture, e.g. after the renderer lost them.
    void releaseTextures();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Renders frames into memory with SDL's software renderer: needs no display or video driver.
class OffscreenRenderer {
public:
    explicit OffscreenRenderer(std::filesystem::path assets);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Draws the engine's current frame at width x height and writes it as a PNG. On failure
    // returns false with the reason in *error (when given).
    bool savePng(Engine& engine, const std::filesystem::path& file, int width, int height,
                 std::string* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A picture's pixels, 8-bit RGBA row by row from the top.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
// Reads a PNG back, to compare pictures; width 0 when it cannot be read.
Pixels readPng(const std::filesystem::path& file);

}  // namespace qm::sdl
