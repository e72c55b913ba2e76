// Screen costs, headless: the level grid's start with the shipped catalogue (one button per
// level), a frame of that grid while a finger drags it, and main-menu frames with and without the shop.
#include <benchmark/benchmark.h>

#include "bench_catalogue.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "scenes/game_scenes.hpp"
#include "screens/main_menu_manager.hpp"

namespace qm {
namespace {

constexpr double kFrame = 1.0 / 60;

// A returning player: consent answered, half the catalogue unlocked.
std::unique_ptr<Engine> openEngine() {
    EngineConfig cfg;
    cfg.assets = QM_ASSETS_DIR;
    auto engine = std::make_unique<Engine>(std::move(cfg));
    setUpGame(*engine, bench::catalogueFile());
    engine->store().setInt("GDPR", 1);
    engine->store().setInt("unlock", 500);
    engine->store().setInt("coinsvalue", 1234);
    return engine;
}

void openScene(Engine& engine, const char* name, int frames) {
    engine.loadSceneNow(name);
    for (int i = 0; i < frames; ++i) engine.tick(kFrame);
}

int levelButtons(Engine& engine) {
    SceneObject* area = engine.find("Canvas/Scroll/SpawnArea");
    return area ? area->childCount() : 0;
}

// From the menu, as a player goes there: the scene's build and its first frame, in which the
// grid's start makes every button. The menu's reload between runs is not timed.
void BM_LevelSelectionStart(benchmark::State& state) {
    auto engine = openEngine();
    openScene(*engine, "LevelSelection", 2);  // the first load reads the catalogue; later ones reuse it
    for (auto _ : state) {
        state.PauseTiming();
        openScene(*engine, "MainMenu", 2);
        state.ResumeTiming();
        engine->loadSceneNow("LevelSelection");
        engine->tick(kFrame);
    }
    state.counters["buttons"] = levelButtons(*engine);
}
BENCHMARK(BM_LevelSelectionStart)->Unit(benchmark::kMillisecond);

// The same from one level grid to the next: here the old grid's 1000 buttons are torn down too.
void BM_LevelSelectionReload(benchmark::State& state) {
    auto engine = openEngine();
    openScene(*engine, "LevelSelection", 2);
    for (auto _ : state) openScene(*engine, "LevelSelection", 1);
    state.counters["buttons"] = levelButtons(*engine);
}
BENCHMARK(BM_LevelSelectionReload)->Unit(benchmark::kMillisecond);

// A finger pressed on a level button and dragging up and down the list: every frame moves the
// pointer, so the scroll view moves its content and the grid lays out every button again.
void BM_LevelSelectionScrollFrame(benchmark::State& state) {
    auto engine = openEngine();
    openScene(*engine, "LevelSelection", 30);
    auto* view = engine->find("Canvas/Scroll")->get<ScrollView>();
    view->normalizedPosition = 0.5f;
    engine->tick(kFrame);
    Vec2 at{kReferenceWidth / 2, kReferenceHeight / 2};
    engine->input().push({PointerEvent::Kind::Down, at});
    engine->tick(kFrame);
    int frame = 0;
    for (auto _ : state) {
        // 30 px a frame, turning every 40 frames: it never reaches either end.
        at.y += (frame++ / 40) % 2 ? -30.0f : 30.0f;
        engine->input().push({PointerEvent::Kind::Move, at});
        engine->tick(kFrame);
    }
    state.counters["buttons"] = levelButtons(*engine);
    state.counters["position"] = view->normalizedPosition;
}
BENCHMARK(BM_LevelSelectionScrollFrame)->Unit(benchmark::kMicrosecond);

// The frame a finger lands on the list: the press finds the control under it among every
// element of the screen. Each release (untimed) comes after a drag, so no level opens.
void BM_LevelSelectionPressFrame(benchmark::State& state) {
    auto engine = openEngine();
    openScene(*engine, "LevelSelection", 30);
    Vec2 at{kReferenceWidth / 2, kReferenceHeight / 2};
    bool overUI = false;
    for (auto _ : state) {
        engine->input().push({PointerEvent::Kind::Down, at});
        engine->tick(kFrame);
        state.PauseTiming();
        overUI = engine->input().overUI();
        engine->input().push({PointerEvent::Kind::Up, {at.x, at.y + 60}});
        engine->tick(kFrame);
        state.ResumeTiming();
    }
    state.counters["over_ui"] = overUI;
}
BENCHMARK(BM_LevelSelectionPressFrame)->Unit(benchmark::kMicrosecond);

// The list still, nobody touching it.
void BM_LevelSelectionIdleFrame(benchmark::State& state) {
    auto engine = openEngine();
    openScene(*engine, "LevelSelection", 30);
    for (auto _ : state) engine->tick(kFrame);
}
BENCHMARK(BM_LevelSelectionIdleFrame)->Unit(benchmark::kMicrosecond);

// The level grid's bookkeeping on its own: the drawing order a press's hit test and the
// window's frame read (range 0: made afresh every time, 1: the kept one), and asking every
// component's object whether it is active (0: walking up its parents, 1: the kept answer).
void BM_LevelGridDrawOrder(benchmark::State& state) {
    auto engine = openEngine();
    openScene(*engine, "LevelSelection", 30);
    std::size_t n = 0;
    for (auto _ : state) {
        n = state.range(0) ? ui::cachedDrawOrder(*engine).size() : ui::drawOrderUncached(*engine).size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["elements"] = static_cast<double>(n);
}
BENCHMARK(BM_LevelGridDrawOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

bool walkedActive(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return false;
    return true;
}

void BM_LevelGridActiveInHierarchy(benchmark::State& state) {
    auto engine = openEngine();
    openScene(*engine, "LevelSelection", 30);
    std::vector<const SceneObject*> objects;
    for (Component* c : engine->findObjectsOfType<Component>()) objects.push_back(&c->sceneObject());
    for (auto _ : state) {
        int active = 0;
        for (const SceneObject* o : objects)
            active += state.range(0) ? o->activeInHierarchy() : walkedActive(*o);
        benchmark::DoNotOptimize(active);
    }
    state.counters["components"] = static_cast<double>(objects.size());
}
BENCHMARK(BM_LevelGridActiveInHierarchy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MainMenuIdleFrame(benchmark::State& state) {
    auto engine = openEngine();
    openScene(*engine, "MainMenu", 30);
    for (auto _ : state) engine->tick(kFrame);
}
BENCHMARK(BM_MainMenuIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_MainMenuShopOpenFrame(benchmark::State& state) {
    auto engine = openEngine();
    openScene(*engine, "MainMenu", 30);
    auto* menu = engine->findObjectOfType<MainMenuManager_qm>();
    menu->OnshopbuttonClick(0);
    for (int i = 0; i < 30; ++i) engine->tick(kFrame);
    bool shown = menu->Shop && menu->Shop->activeInHierarchy();
    for (auto _ : state) engine->tick(kFrame);
    state.counters["shop_shown"] = shown;
}
BENCHMARK(BM_MainMenuShopOpenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm
