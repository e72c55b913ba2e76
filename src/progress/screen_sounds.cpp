// The screens' sound controls, forwarded to the registered SoundManager.
#include "progress/screen_sounds.hpp"

#include "progress/sound_manager.hpp"

namespace qm {

namespace {
SoundManager* sounds() { return SoundManager::instance.get(); }
}  // namespace

void ScreenSounds::PLayPopUpSound() {
    if (SoundManager* s = sounds()) s->PlayPopSound();
}
void ScreenSounds::PLayPopUpSound2() {
    if (SoundManager* s = sounds()) s->PlayPopSound2();
}
void ScreenSounds::PLaySelectSound() {
    if (SoundManager* s = sounds()) s->PlaySound();
}
void ScreenSounds::ButtonSelectSound() {
    if (SoundManager* s = sounds()) s->PlayButtonSOund();
}

}  // namespace qm
