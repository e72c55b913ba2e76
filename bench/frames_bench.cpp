// The window's cost per frame, drawn in memory with SDL's software renderer at a phone's
// 540x960, engine frame included: the look check that decides whether anything changed, a
// whole frame, and a frame drawn as the window draws it (only what changed), on the level grid
// (its frontier button pulsing), the main menu, the launch screen and the loading screen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "platform/engine.hpp"
#include "platform/sdl/frame_renderer.hpp"
#include "platform/ui.hpp"
#include "scenes/game_scenes.hpp"

namespace qm {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kW = 540, kH = 960;

std::unique_ptr<Engine> openScene(const char* scene) {
    EngineConfig cfg;
    cfg.assets = QM_ASSETS_DIR;
    auto engine = std::make_unique<Engine>(std::move(cfg));
    setUpGame(*engine);
    engine->store().setInt("GDPR", 1);
    engine->store().setInt("unlock", 500);
    engine->input().setScreen({kW, kH});
    engine->loadSceneNow(scene);
    for (int i = 0; i < 30; ++i) engine->tick(kFrame);
    return engine;
}

struct Output {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<sdl::FrameRenderer> frames =
        std::make_unique<sdl::FrameRenderer>(renderer, QM_ASSETS_DIR);
    ~Output() {
        frames.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

void BM_Signature(benchmark::State& state, const char* scene) {
    auto engine = openScene(scene);
    Output out;
    for (auto _ : state) {
        engine->tick(kFrame);
        benchmark::DoNotOptimize(out.frames->signature(*engine, kW, kH));
    }
}
BENCHMARK_CAPTURE(BM_Signature, level_grid, "LevelSelection")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Signature, menu, "MainMenu")->Unit(benchmark::kMicrosecond);

void BM_FullDraw(benchmark::State& state, const char* scene) {
    auto engine = openScene(scene);
    Output out;
    for (auto _ : state) {
        engine->tick(kFrame);
        out.frames->draw(*engine, kW, kH);
        SDL_RenderPresent(out.renderer);
    }
}
BENCHMARK_CAPTURE(BM_FullDraw, level_grid, "LevelSelection")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FullDraw, menu, "MainMenu")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FullDraw, splash, "Splash")->Iterations(120)->Unit(benchmark::kMicrosecond);

// As the window draws: only what changed since the frame before, over the picture kept.
void BM_Changes(benchmark::State& state, const char* scene) {
    auto engine = openScene(scene);
    Output out;
    double share = 0;
    for (auto _ : state) {
        engine->tick(kFrame);
        for (const SDL_Rect& part : out.frames->drawChanges(*engine, kW, kH))
            share += double(part.w) * part.h / (kW * kH);
        SDL_RenderFlush(out.renderer);
    }
    state.counters["drawn"] = share / double(state.iterations());
}
BENCHMARK_CAPTURE(BM_Changes, level_grid, "LevelSelection")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Changes, menu, "MainMenu")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Changes, splash, "Splash")->Iterations(120)->Unit(benchmark::kMicrosecond);
// The loading screen lasts two seconds: 80 frames of it, from its 30th.
BENCHMARK_CAPTURE(BM_Changes, loading, "Loading")->Iterations(80)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm
