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
        t.op("PLayPopUpSound", &Screen::PLayPopUpSound)
            .op("PLayPopUpSound2", &Screen::PLayPopUpSound2)
            .op("PLaySelectSound", &Screen::PLaySelectSound)
            .op("ButtonSelectSound", &Screen::ButtonSelectSound);
    }
};

}  // namespace qm
