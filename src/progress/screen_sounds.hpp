// ScreenSounds: the pop-up, select and button sounds that the main menu, the level selection
// and the gameplay HUD bind in their scenes. Each forwards to SoundManager when one is registered.
#pragma once
#include "platform/reflect.hpp"

namespace qm {

class ScreenSounds {
public:
    void PLayPopUpSound();
    void PLayPopUpSound2();
    void PLaySelectSound();
    void ButtonSelectSound();

protected:
    // Adds the four sounds to a screen's operations, in this order.
    template <class Screen>
    static void describeSounds(TypeBuilder<Screen>& t) {
        t.op(QM_MEMBER(Screen, PLayPopUpSound))
            .op(QM_MEMBER(Screen, PLayPopUpSound2))
            .op(QM_MEMBER(Screen, PLaySelectSound))
            .op(QM_MEMBER(Screen, ButtonSelectSound));
    }
};

}  // namespace qm
