// The desktop front end: an SDL window (portrait, resizable, letterboxed) showing the
// engine's frames at 60 a second, with the mouse or a finger as the pointer.
#pragma once
#include <filesystem>
#include <string>

namespace qm {
class Engine;
}

namespace qm::sdl {

struct DesktopOptions {
    int width = 540, height = 960;  // the window's size in screen points
    std::string title;              // the window's caption
    std::filesystem::path assets;   // sprites and the font
};

// Runs the engine in a window until it is closed or Escape is pressed; returns the exit
// code: 0, or 1 when no window could be made (the reason goes to the debug log). In the
// browser it returns at once and the page's animation frames drive the engine from then on,
// so there the engine must outlive the call.
int runDesktop(Engine& engine, const DesktopOptions& options);

}  // namespace qm::sdl
