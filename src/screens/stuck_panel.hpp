// StuckPanel_qm: tells the player that no pours can finish the board in play, once for each lost
// board the stuck detector finds, and offers a retry and, where the detector found that the board
// with an extra tube can be won, the HUD's extra-tube action. Closing it returns to the board.
#pragma once
#include <vector>

#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/scene_object.hpp"

namespace qm {

class StuckDetector;
class UIManager_qm;

class StuckPanel_qm : public Component {
    QM_COMPONENT(StuckPanel_qm)
public:
    Ref<StuckDetector> detector;
    Ref<UIManager_qm> hud;
    Ref<SceneObject> dialog;       // the dim and the card; hidden until a board is stuck
    Ref<SceneObject> tubeButton;   // shown when the tube would save the board
    Ref<SceneObject> retryButton;  // beside the tube button, or in its place when it is hidden
    // Other dialogs of the screen: while one is up, the panel waits (the pause keeps the board
    // running behind it, so a pour can end there).
    std::vector<Ref<SceneObject>> heldBackBy;
    int answered = 0;  // the detector's lost boards the panel has opened for

    void update() override;

    void RetryClick();
    void AddTubeClick();
    void CloseClick();
};

}  // namespace qm
