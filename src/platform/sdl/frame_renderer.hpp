// The SDL back end's picture of a frame: FrameRenderer draws the engine's scene (world, then
// canvases) onto an SDL renderer of any size, letterboxing the 1080x1920 reference screen;
// OffscreenRenderer does the same in software, with no display, and writes a PNG.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/math.hpp"

struct SDL_Renderer;

namespace qm {
class Engine;
}

namespace qm::sdl {

// Where the reference screen lands on an output of some size: scaled to fit, centred.
struct Letterbox {
    float scale = 1;            // output pixels per reference pixel
    float x = 0, y = 0;         // output position of the reference screen's top-left corner
    int width = 0, height = 0;  // the reference screen's extent in output pixels

    static Letterbox fit(int outputWidth, int outputHeight);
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

}  // namespace qm::sdl
