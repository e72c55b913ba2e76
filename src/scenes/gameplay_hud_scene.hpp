// The gameplay screen's controls and panels around the board: the HUD with its offers and
// pause dialog, and the level-complete screen with the reward panel.
#pragma once
#include "platform/engine.hpp"

namespace qm {

class LevelContainer_qm;
class UIManager_qm;

UIManager_qm& buildHud(Engine& e, SceneObject& canvas, LevelContainer_qm& board);
SceneObject& buildLevelComplete(Engine& e, SceneObject& canvas, UIManager_qm& hud);

}  // namespace qm
