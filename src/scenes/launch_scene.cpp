// The launch scene: the title card the game opens on, with the play button.
#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/title_card.hpp"

namespace qm {

void registerGameScenes(Scenes& scenes) {
    scenes.add(std::string(kLaunchScene), [](Engine& e) { buildTitleCard(e); });
    registerGameplayScene(scenes);
    registerAdTestScene(scenes);
}

}  // namespace qm
