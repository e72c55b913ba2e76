// Gameplay costs: one frame of a 16-bottle board with two pours running (ticked, and drawn with
// and without the colour symbols), or with the seal and refusal effects playing, a seal's effects over their
// whole life, and the gameplay scene's start (build and first frame) with the shipped catalogue.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench_catalogue.hpp"
#include "platform/engine.hpp"
#include "platform/sdl/frame_renderer.hpp"
#include "puzzle/bottle_controller.hpp"
#include "puzzle/catalogue_cache.hpp"
#include "puzzle/game_manager.hpp"
#include "puzzle/level_container.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/scene_data.hpp"

namespace qm {
namespace {

// Twelve colours in twelve full bottles, each bottle's layers shifted so no bottle is sorted,
// and two empty bottles: 14 at the start, 16 with two extra tubes.
std::filesystem::path writeBoard() {
    auto file = std::filesystem::temp_directory_path() / "qm-bench-board16.json";
    std::ofstream out(file);
    out << R"({"Levels": [{"Levelname": "1", "FillingBottles": 12, "TotalNumberofBottles": [)";
    for (int b = 0; b < 14; ++b) {
        out << (b ? "," : "") << R"({"Name": "b", "ColorsInBottle": [)";
        for (int l = 0; b < 12 && l < 4; ++l) {
            int c = (b + l * 5) % 12;
            out << (l ? "," : "") << "[" << (c % 3) / 2.0 << "," << (c / 3) / 3.0 << ",0.5,1]";
        }
        out << "]}";
    }
    out << "]}]}";
    return file;
}

std::unique_ptr<Engine> openBoard(const std::filesystem::path& levels, int symbols = 0) {
    EngineConfig cfg;
    cfg.assets = QM_ASSETS_DIR;
    auto engine = std::make_unique<Engine>(std::move(cfg));
    setUpGame(*engine, levels);
    engine->store().setInt("levelvalue1", 2);  // past the tutorial level's overlay
    engine->store().setInt("symbolsvalue", symbols);
    engine->loadSceneNow("gameplay");
    engine->tick(1.0 / 60);
    return engine;
}

// The board with two extra tubes and two pours into them, kept running by a crawling clock.
std::vector<Bottlecontroller*> startTwoPours(Engine& engine) {
    auto& board = *engine.findObjectOfType<LevelContainer_qm>();
    board.Addcube();
    board.Addcube();
    for (int i = 0; i < 30; ++i) engine.tick(1.0 / 60);
    auto bottles = board.boardBottles();
    for (auto [from, to] : {std::pair{0, 14}, std::pair{7, 15}}) {
        bottles[static_cast<std::size_t>(from)]->otherbottlecontrollerref =
            Ref<Bottlecontroller>(bottles[static_cast<std::size_t>(to)]);
        bottles[static_cast<std::size_t>(from)]->StartColorTransfer();
    }
    Time::setTimeScale(0.0001f);
    return bottles;
}

void BM_GameplayFrame16BottlesTwoPours(benchmark::State& state) {
    auto engine = openBoard(writeBoard());
    auto bottles = startTwoPours(*engine);
    for (auto _ : state) engine->tick(1.0 / 60);
    state.counters["bottles"] = static_cast<double>(bottles.size());
    state.counters["routines"] = engine->runningRoutines();
}
BENCHMARK(BM_GameplayFrame16BottlesTwoPours);

// Drawing that board, in software at 1080x1920: without the colour symbols (0) and with them (1).
void BM_GameplayDraw16BottlesTwoPours(benchmark::State& state) {
    auto engine = openBoard(writeBoard(), static_cast<int>(state.range(0)));
    startTwoPours(*engine);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        sdl::FrameRenderer frames(renderer, QM_ASSETS_DIR);
        for (auto _ : state) frames.draw(*engine, 1080, 1920);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_GameplayDraw16BottlesTwoPours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// That board with a stream flowing, frozen a few frames in (the surface swaying, the splash
// running), drawn whole in software at 1080x1920, as every frame of a pour is (a liquid that
// changes may reach anywhere).
void BM_GameplayDraw16BottlesStreaming(benchmark::State& state) {
    auto engine = openBoard(writeBoard());
    startTwoPours(*engine);
    Time::setTimeScale(1);
    const auto* stream = engine->find("WaterLine")->get<LineRenderer>();
    for (int i = 0; i < 600 && !stream->enabled(); ++i) engine->tick(1.0 / 60);
    for (int i = 0; i < 4; ++i) engine->tick(1.0 / 60);
    Time::setTimeScale(1e-7f);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        sdl::FrameRenderer frames(renderer, QM_ASSETS_DIR);
        for (auto _ : state) frames.draw(*engine, 1080, 1920);
    }
    state.counters["flowing"] = stream->enabled() ? 1 : 0;
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_GameplayDraw16BottlesStreaming)->Unit(benchmark::kMillisecond);

// The same board while four seals' bursts and glows play, and two refused pours' shakes.
void BM_GameplayFrame16BottlesFourSealBurstsTwoShakes(benchmark::State& state) {
    auto engine = openBoard(writeBoard());
    for (int i = 0; i < 30; ++i) engine->tick(1.0 / 60);
    auto bottles = engine->findObjectOfType<LevelContainer_qm>()->boardBottles();
    for (int b : {1, 4, 8, 11}) bottles[static_cast<std::size_t>(b)]->enableotherbottlefillparticle();
    for (int b : {2, 9}) bottles[static_cast<std::size_t>(b)]->shakeRefusal();
    Time::setTimeScale(1e-7f);  // the shakes last 0.3 s of game time
    for (auto _ : state) engine->tick(1.0 / 60);
    state.counters["routines"] = engine->runningRoutines();
}
BENCHMARK(BM_GameplayFrame16BottlesFourSealBurstsTwoShakes);

// A seal's burst and glow from the seal until both have removed themselves (0.6 s).
void BM_SealEffectsWholeLife(benchmark::State& state) {
    auto engine = openBoard(writeBoard());
    for (int i = 0; i < 30; ++i) engine->tick(1.0 / 60);
    Bottlecontroller& b = *engine->findObjectOfType<LevelContainer_qm>()->boardBottles()[3];
    const int children = b.sceneObject().childCount();
    for (auto _ : state) {
        b.enableotherbottlefillparticle();
        while (b.sceneObject().childCount() > children) engine->tick(1.0 / 60);
    }
}
BENCHMARK(BM_SealEffectsWholeLife)->Unit(benchmark::kMicrosecond);

void BM_GameplaySceneStartShippedCatalogue(benchmark::State& state) {
    EngineConfig cfg;
    cfg.assets = QM_ASSETS_DIR;
    Engine engine(std::move(cfg));
    setUpGame(engine, bench::catalogueFile());
    engine.store().setInt("levelvalue1", 500);
    engine.loadSceneNow("gameplay");  // the first load reads the files; later ones reuse them
    engine.tick(1.0 / 60);
    for (auto _ : state) {
        engine.loadSceneNow("gameplay");
        engine.tick(1.0 / 60);
    }
}
BENCHMARK(BM_GameplaySceneStartShippedCatalogue)->Unit(benchmark::kMicrosecond);

// The catalogue's start-up, before any scene (in the browser, after the first frame): reading
// it and working out its colour list, each run on a fresh copy of the file (the cache keeps a
// catalogue by its file for the process's life); then the gameplay scene's first start on it.
void BM_CatalogueStartUpAndFirstGameplayStart(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path source =
        bench::catalogueFile().empty() ? fs::path(QM_ASSETS_DIR) / "levels.json" : bench::catalogueFile();
    const std::size_t palette = shippedPalette(QM_ASSETS_DIR).size();
    double firstStartUs = 0;
    std::size_t levels = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path copy =
            fs::temp_directory_path() / ("qm-bench-start-" + std::to_string(run++) + ".json");
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
        std::ostringstream warnings;
        state.ResumeTiming();
        levels = startCatalogue(QM_ASSETS_DIR, copy, palette, warnings)->Levels.size();
        state.PauseTiming();
        EngineConfig cfg;
        cfg.assets = QM_ASSETS_DIR;
        Engine engine(std::move(cfg));
        setUpGame(engine, copy);
        engine.store().setInt("levelvalue1", 500);
        const auto start = std::chrono::steady_clock::now();
        engine.loadSceneNow("gameplay");
        engine.tick(1.0 / 60);
        firstStartUs = std::max(
            firstStartUs,
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        fs::remove(copy);
        state.ResumeTiming();
    }
    state.counters["levels"] = static_cast<double>(levels);
    state.counters["first_gameplay_start_us"] = firstStartUs;
}
BENCHMARK(BM_CatalogueStartUpAndFirstGameplayStart)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
