// The gameplay screen's controls and panels around the board: the HUD with its offers and
// pause dialog, the level-complete screen with the reward panel, and the stuck panel.
#pragma once
#include "platform/engine.hpp"

namespace qm {

class LevelContainer_qm;
class StuckDetector;
class UIManager_qm;

UIManager_qm& buildHud(Engine& e, SceneObject& canvas, LevelContainer_qm& board);
SceneObject& buildLevelComplete(Engine& e, SceneObject& canvas, UIManager_qm& hud);
// Built after the HUD's dialogs, which hold it back while they are up.
SceneObject& buildStuckPanel(Engine& e, SceneObject& canvas, UIManager_qm& hud, StuckDetector& detector);

}  // namespace qm
