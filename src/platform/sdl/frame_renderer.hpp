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
struct SDL_Rect;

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
    // `outputFormat` is the SDL pixel format of what the renderer draws on (the software
    // renderer keeps its copies in it; 0: 32-bit ARGB).
    FrameRenderer(SDL_Renderer* renderer, std::filesystem::path assets, std::uint32_t outputFormat = 0);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws the current frame onto the whole output (width x height pixels); no present.
    void draw(Engine& engine, int width, int height);
    // The same picture, drawn only where it changed since the last call: the output (or, for
    // renderers whose output does not keep its pixels, a picture kept for it and then copied
    // onto it whole) keeps the rest. Everything is drawn the first time, after a change of
    // size, of camera or of the pieces shown, and when `again` is set. Returns the parts drawn,
    // none when nothing looks different (nothing is drawn or copied then).
    std::vector<SDL_Rect> drawChanges(Engine& engine, int width, int height, bool again = false);
    // A hash of everything the frame would show at that size: equal values look the same.
    std::uint64_t signature(Engine& engine, int width, int height);
    // Forgets every texture, e.g. after the renderer lost them.
    void releaseTextures();
    // The output keeps its pixels from one present to the next (the browser's canvas with its
    // drawing buffer preserved): drawChanges then draws the changes straight onto it, as on the
    // software renderer's memory, instead of into a kept picture copied whole each frame.
    void outputKeepsPixels(bool keeps);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A picture's pixels, 8-bit RGBA row by row from the top.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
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
    // The frame's pixels, drawn whole, or (`changes`) as the window draws them: only what
    // changed since this renderer's last `changes` frame, over the picture it kept.
    // `changedShare` (when given) gets the part of the output drawn, 0 to 1.
    Pixels frame(Engine& engine, int width, int height, bool changes, float* changedShare = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
// Reads a PNG back, to compare pictures; width 0 when it cannot be read.
Pixels readPng(const std::filesystem::path& file);

}  // namespace qm::sdl
