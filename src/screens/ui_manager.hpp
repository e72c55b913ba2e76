// UIManager_qm: the gameplay screen's HUD: coin label, hint and extra-tube buttons with their
// count badges and ad offers, pause, retry, skip, the ways out, the level-complete screen and
// the banner that goes with each state.
#pragma once
#include <vector>

#include "platform/ref.hpp"
#include "platform/render.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"
#include "progress/screen_sounds.hpp"
#include "puzzle/gameplay_hud.hpp"

namespace qm {

class UIManager_qm : public GameplayHud, public ScreenSounds {
    QM_COMPONENT(UIManager_qm)
public:
    static Ref<UIManager_qm> instance;
    bool AddTubes = false;  // start-up stores 500 extra tubes when set
    std::vector<Sprite> gameplaybg;
    Ref<SpriteRenderer> background;
    Ref<SceneObject> WatchtubeAd;  // offer when a tube is asked for with none left
    Ref<SceneObject> WatchHintAd;  // offer when a hint is asked for with none left
    Ref<SceneObject> LevelComplete;
    Ref<SceneObject> pausebox;
    Ref<SceneObject> hint;  // child 1: count badge, child 2: watch-an-ad badge
    Ref<SceneObject> AddTube;
    Ref<SceneObject> Reward;
    Ref<Text> CoinsValue;

    void awake() override;
    void start() override;
    void update() override;

    void Setaddtubeandhintvalue();
    void HintClick();
    void AddTubeClick();
    void SkipLevel();
    void RetryClick();
    void pauseClick();
    void resumeClick();
    void OnstagClick();
    void OnMenuClick();
    void LevelCompelete() override;
    void Rewardpanel();
    void MakeHintButtoninteractable();
    void stopHintButtoninteractable();
    void Interstitial_NetA_NetB();
    void ShowRectBannerAd();
    void ShowBannerAd();

    void setHelpButtonsInteractable(bool on) override;

private:
    int coinvalue = 0;
};

}  // namespace qm
