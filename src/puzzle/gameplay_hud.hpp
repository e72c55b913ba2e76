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

}  // namespace qm
