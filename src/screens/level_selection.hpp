// The level-selection screen: levelSelection_qm builds the grid of numbered level buttons,
// each with an OnButtonClick_qm; GamePlayManager is a small stage pager.
#pragma once
#include <vector>

#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/render.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"
#include "progress/screen_sounds.hpp"

namespace qm {

class levelSelection_qm : public Component, public ScreenSounds {
    QM_COMPONENT(levelSelection_qm)
public:
    bool unlockalllevel = false;  // start-up stores levelsUnlockLevel as the unlocked level
    int TotalLevelsbuttons = 0;
    int levelsUnlockLevel = 0;
    Sprite selectedsprite;       // face of the frontier level's button
    Ref<SceneObject> SpawnArea;  // receives the buttons; its layout arranges them
    Prefab levelbuttonprefab;    // button, face Image, Animation (off), OnButtonClick_qm;
                                 // child 0: number label, child 1: lock (shown)
    Ref<SceneObject> loading;    // overlay once a level is chosen
    std::vector<Sprite> gameplaybg;
    Ref<Image> background;
    Ref<Text> cointext;

    void start() override;

    void onbackClick();

private:
    void placeLevelbuttons();

    int levelvalue = 0;  // the unlocked level the grid shows
};

class OnButtonClick_qm : public Component {
    QM_COMPONENT(OnButtonClick_qm)
public:
    int buttonvalue = 0;  // the level number, from 1

    void onPlayclick();

private:
    bool asked_ = false;  // this button's load was accepted
};

class GamePlayManager : public Component {
    QM_COMPONENT(GamePlayManager)
    int stage = 0;  // the shown stage

public:
    std::vector<Ref<SceneObject>> levels;  // one object per stage

    void start() override;

    void nextclick();
    void onbackclick();
};

}  // namespace qm
