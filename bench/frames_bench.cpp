// The window's cost per frame, drawn in memory with SDL's software renderer at a phone's
// 540x960, engine frame included: the look check that decides whether anything changed, a
// whole frame, and a frame drawn as the window draws it (only what changed), on the level grid
// (its frontier button pulsing), the main menu, the launch screen and the loading screen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_catalogue.hpp"
#include "platform/engine.hpp"
#include "platform/sdl/draw_context.hpp"
#include "platform/sdl/frame_renderer.hpp"
#include "platform/sdl/scaled_copies.hpp"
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
    setUpGame(*engine, bench::catalogueFile());
    engine->store().setInt("GDPR", 1);
    engine->store().setInt("unlock", 500);
    engine->input().setScreen({kW, kH});
    engine->loadSceneNow(scene);
    for (int i = 0; i < 30; ++i) engine->tick(kFrame);
    return engine;
}

// As the window's own pixels are drawn on: turned pictures go straight onto the surface.
struct Output {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<sdl::FrameRenderer> frames =
        std::make_unique<sdl::FrameRenderer>(renderer, QM_ASSETS_DIR);
    Output() {
        if (sdl::ScaledCopies* copies = sdl::ScaledCopies::of(renderer)) copies->drawsOn(surface);
    }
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

// The turned picture's inner loop alone: the loading screen's glow at 540x960 (a 380-pixel
// picture, about half of it clear, in rays) laid over an opaque output, turned by 30 degrees,
// every row of its box; `portable` the plain code the web build runs.
void BM_TurnedRows(benchmark::State& state, bool portable) {
    constexpr int kSide = 380, kPw = kSide + 2;
    std::vector<std::uint32_t> pre(static_cast<std::size_t>(kPw) * kPw, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            float dx = x + 0.5f - kSide / 2.0f, dy = y + 0.5f - kSide / 2.0f;
            float r = std::hypot(dx, dy) / (kSide / 2.0f), ray = std::cos(12 * std::atan2(dy, dx));
            if (r >= 1 || ray < 0) continue;
            auto a = static_cast<std::uint32_t>(140 * ray * (1 - r));
            pre[static_cast<std::size_t>(y + 1) * kPw + x + 1] =
                (a << 24) | (a << 16) | (a * 9 / 10 << 8) | (a / 2);
        }
    constexpr int kBox = 540;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(kBox) * kBox, 0xFF203060u);
    const float c = std::cos(0.5236f), s = std::sin(0.5236f);
    auto fixed = [](float v) { return static_cast<std::int64_t>(std::llround(v * 65536)); };
    for (auto _ : state)
        for (int y = 0; y < kBox; ++y) {
            float dx = 0.5f - kBox / 2.0f, dy = y + 0.5f - kBox / 2.0f;
            sdl::turnedRowOver(pre.data(), kPw, kPw, fixed(dx * c - dy * s + kPw / 2.0f),
                               fixed(dx * s + dy * c + kPw / 2.0f), fixed(c), fixed(s),
                               &out[static_cast<std::size_t>(y) * kBox], kBox, portable);
        }
    benchmark::DoNotOptimize(out.data());
    state.SetItemsProcessed(state.iterations() * kBox * kBox);
}
BENCHMARK_CAPTURE(BM_TurnedRows, vector, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TurnedRows, portable, true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm
