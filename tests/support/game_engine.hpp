// A headless engine running this game, as the driver runs it: the shipped assets, the game's
// scenes, a store in memory.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine.hpp"
#include "puzzle/catalogue_cache.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/scene_data.hpp"
#include "support/frames.hpp"

namespace qm::test {

// `scene` open after `prepare` wrote the store, and two frames run. `levels` names a catalogue
// to play instead of the shipped one. Only one engine runs at a time: drop the last one first.
inline std::unique_ptr<Engine> openGame(const std::string& scene, const std::filesystem::path& levels = {},
                                        const std::function<void(Store&)>& prepare = {}) {
    EngineConfig cfg;
    cfg.assets = QM_ASSETS_DIR;
    auto engine = std::make_unique<Engine>(std::move(cfg));
    setUpGame(*engine, levels);
    if (prepare) prepare(engine->store());
    engine->loadSceneNow(scene);
    frames(*engine, 2);
    return engine;
}

// Levels in the shipped catalogue: one button each in the level grid, the last one its end.
inline int shippedLevelCount() {
    return static_cast<int>(
        gameCatalogue(QM_ASSETS_DIR, {}, shippedPalette(QM_ASSETS_DIR).size())->Levels.size());
}

}  // namespace qm::test
