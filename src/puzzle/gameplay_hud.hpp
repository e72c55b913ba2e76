// What the board needs of the gameplay screen's HUD: its hint and extra-tube buttons, and the
// level-complete screen. The HUD implements this, so the puzzle never depends on the screens.
#pragma once
#include "platform/component.hpp"
#include "platform/ref.hpp"

namespace qm {

class GameplayHud : public Component {
public:
    static Ref<GameplayHud> current;  // the HUD of the running gameplay scene

    virtual void setHelpButtonsInteractable(bool on) = 0;
    virtual void LevelCompelete() = 0;
};

// Whether the HUD shows its hint and extra-tube buttons: once the third level is unlocked. The
// test is on the unlocked level, not the one being played.
bool helpButtonsUnlocked();

}  // namespace qm
