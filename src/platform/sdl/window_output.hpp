// Where the desktop's frames go: an SDL renderer on the window, or, when the frames are drawn
// in software, the window's own pixels, drawn on in place so that only the rectangles that
// changed travel to the screen.
#pragma once
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/sdl/frame_renderer.hpp"

namespace qm {
class Engine;
}

namespace qm::sdl {

class WindowOutput {
public:
    WindowOutput(SDL_Window* window, std::filesystem::path assets);
    ~WindowOutput();
    WindowOutput(const WindowOutput&) = delete;
    WindowOutput& operator=(const WindowOutput&) = delete;

    // False, with the reason logged, when the window can have no renderer at all.
    bool open();
    SDL_Renderer* renderer() const { return renderer_; }
    // The output's size in pixels.
    void size(int& w, int& h) const;
    // Draws what changed since the last picture (everything with `again`); true when there
    // is a new picture to present.
    bool draw(Engine& engine, bool again);
    // Shows the new picture, if there is one (then true): in software only the parts drawn
    // since the last present.
    bool present();
    // The renderer lost its textures (a device reset).
    void lostTextures();

private:
    bool openOnWindowPixels();
    bool openRenderer();
    void close();

    SDL_Window* window_;
    std::filesystem::path assets_;
    bool onWindowPixels_ = false;
    SDL_Surface* surface_ = nullptr;  // the window's own, while drawing on it
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameRenderer> frames_;
    std::vector<SDL_Rect> pending_;  // drawn, not yet presented
    bool presentDue_ = false;
};

}  // namespace qm::sdl
