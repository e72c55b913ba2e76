// The level-selection screen: levelSelection_qm builds the grid of numbered level buttons,
// each with an OnButtonClick_qm; FrontierJump moves the list to the player's level and back;
// GamePlayManager is a small stage pager.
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

    // The button of the level the grid marks as the frontier: the last one when that level
    // lies beyond the grid, the first when nothing is unlocked; none before the grid is built.
    SceneObject* frontierButton() const;

private:
    void placeLevelbuttons();

    int levelvalue = 0;  // the unlocked level the grid shows
};

// The button over the list that brings the player's own level into view, or the list back to
// its top once that level is in view. It hides while a press would move nothing.
class FrontierJump : public Component {
    QM_COMPONENT(FrontierJump)
public:
    Ref<levelSelection_qm> screen;
    Ref<ScrollView> list;
    Ref<SceneObject> button;              // shown while a press has somewhere to go
    Ref<Text> label;                      // what a press will do
    Ref<SceneObject> arrowUp, arrowDown;  // the one shown points where a press goes
    float seconds = 0.45f;                // the length of the motion a press starts

    void awake() override;
    // After the list and its grid are laid out, so the look matches the frame drawn.
    void onLayout() override;
    void onJumpClick();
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
