// The headless front end: the game's engine and scenes with no window or audio device, a
// fixed 1/60 s step, driven by a script. Tests use HeadlessRunner directly.
#pragma once
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/headless/script.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace qm::sdl {
class OffscreenRenderer;
}

namespace qm::headless {

struct Options {
    std::filesystem::path store;   // empty: a store that lives in memory for the run
    std::filesystem::path levels;  // empty: the shipped catalogue
    std::string scene;             // empty: the launch scene
    unsigned seed = 1;
    std::filesystem::path script;
    std::filesystem::path assets;
    int width = 1080, height = 1920;  // the window's shape the scenes lay out for (--size)
};

inline constexpr double kStep = 1.0 / kFramesPerSecond;

class HeadlessRunner {
public:
    // Throws std::runtime_error with a one-line message for a bad file or scene.
    explicit HeadlessRunner(const Options& options);
    // The files named on the command line exist and can be read, and the level catalogue loads
    // (throws otherwise, with one line naming the file and the level).
    static void validateFiles(const Options& options);
    ~HeadlessRunner();

    Engine& engine() { return *engine_; }
    LogCapture& log() { return log_; }
    void frames(long long n);
    void tap(Vec2 screen);
    // A press at `from`, then over `moveFrames` frames the pointer moves to `to` and is released
    // there: a swipe, which scrolls lists.
    void drag(Vec2 from, Vec2 to, long long moveFrames);
    void wheel(Vec2 at, float notches);  // then one frame
    // Runs checked commands; a runtime failure (a missing object) throws ScriptError.
    void run(const std::vector<Command>& commands);
    void screenshot(const std::filesystem::path& file);

private:
    LogCapture log_;  // first, so the engine's first lines are caught
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<sdl::OffscreenRenderer> renderer_;
    std::filesystem::path assets_;
};

// `quillmere --headless ...`: returns the process exit code, messages to err.
int runHeadless(const Options& options, std::ostream& err);

}  // namespace qm::headless
