// UIManager_qm: the gameplay screen's HUD: coin label, hint and extra-tube buttons with
// their count badges, and the level-complete screen.
#pragma once
#include "platform/ref.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"
#include "puzzle/gameplay_hud.hpp"

namespace qm {

class UIManager_qm : public GameplayHud {
    QM_COMPONENT(UIManager_qm)
public:
    static Ref<UIManager_qm> instance;
    bool AddTubes = false;           // start-up stores 500 extra tubes when set
    Ref<SceneObject> LevelComplete;  // the level-complete screen
    Ref<SceneObject> hint;           // child 1: count badge, child 2: watch-an-ad badge
    Ref<SceneObject> AddTube;
    Ref<Text> CoinsValue;

    void awake() override;
    void start() override;
    void update() override;

    void Setaddtubeandhintvalue();
    void HintClick();
    void AddTubeClick();
    void MakeHintButtoninteractable();
    void stopHintButtoninteractable();
    void NextLevelClick();

    void setHelpButtonsInteractable(bool on) override;
    void LevelCompelete() override;

private:
    int coinvalue = 0;
};

}  // namespace qm
