// Music by screen, one-shot effects on the effects source, and the vibration switch.
#include "progress/sound_manager.hpp"

#include "platform/device.hpp"
#include "platform/scene_object.hpp"
#include "platform/scenes.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"

namespace qm {

// Drives two scene-assigned audio sources, one for music and one for effects. start registers the
// object, picks and plays the screen's music, then mutes each source according to its stored
// switch. Those two switches are read only in SetSoundSource and SetMusicSource, so code that
// changes one must call the matching method for it to be heard; the vibration switch is read on
// each request. Effects go through oneShot, except the pouring sound, which occupies the effects
// source's clip. A source that is not set simply gives silence.
Ref<SoundManager> SoundManager::instance;

void SoundManager::describe(TypeBuilder<SoundManager>& t) {
    t.op(QM_MEMBER(SoundManager, playmusic))
        .op(QM_MEMBER(SoundManager, SetMusicSource))
        .op(QM_MEMBER(SoundManager, SilenceMusic))
        .op(QM_MEMBER(SoundManager, SetSoundSource))
        .op(QM_MEMBER(SoundManager, MakeVibaration))
        .op(QM_MEMBER(SoundManager, PlayButtonSOund))
        .op(QM_MEMBER(SoundManager, PlaySound))
        .op(QM_MEMBER(SoundManager, errorSOund))
        .op(QM_MEMBER(SoundManager, PlayPopSound))
        .op(QM_MEMBER(SoundManager, PlayPopSound2))
        .op(QM_MEMBER(SoundManager, PlaywaterdropSoundplay))
        .op(QM_MEMBER(SoundManager, PlaywaterdropSOundstop))
        .op(QM_MEMBER(SoundManager, PlayconfettiSOund))
        .op(QM_MEMBER(SoundManager, PlaylevelcompeleteSOund))
        .op(QM_MEMBER(SoundManager, PlaybottlfillSOund))
        .op(QM_MEMBER(SoundManager, playstarcollectsound))
        .op(QM_MEMBER(SoundManager, playstarcollectsound1))
        .op(QM_MEMBER(SoundManager, playstarcollectsound2));
}
QM_REGISTER(SoundManager);

void SoundManager::start() {
    claimInstance(instance, *this);
    // Playback starts whatever the switches say; they are applied right after it. Muting only sets
    // a flag and does not stop the source, so switching music back on needs no new call to
    // playmusic.
    playmusic();
    SetSoundSource();
    SetMusicSource();
}

// Exact, case-sensitive names: other scenes restart whatever clip the source holds.
void SoundManager::playmusic() {
    AudioSource* src = MusicSource.get();
    if (!src) return;
    const std::string& scene = Scenes::activeSceneName();
    if (scene == "MainMenu")
        src->clip = Music;
    else if (scene == "LevelSelection")
        src->clip = SelectionMusic;
    else if (scene == "gameplay")
        src->clip = GameplayMusic;
    src->play();
}

// Any stored value but exactly 1 counts as off.
void SoundManager::SetMusicSource() {
    if (AudioSource* src = MusicSource.get()) src->mute = readInt(keys::musicvalue) != 1;
}

// Lasts until SetMusicSource runs again and puts back the state of the stored switch.
void SoundManager::SilenceMusic() {
    if (AudioSource* src = MusicSource.get()) src->mute = true;
}

void SoundManager::SetSoundSource() {
    if (AudioSource* src = SoundSource.get()) src->mute = readInt(keys::soundvalue) != 1;
}

// As with the sound switches, only a stored 1 counts as on: 0 or 2 gives no vibration.
void SoundManager::MakeVibaration() {
    if (readInt(keys::vibrationvalue) == 1) Device::get().vibrate();
}

// Does not touch the source's clip, so an effect fired during a pour leaves waterdropsound in
// place. The source's mute flag covers both kinds of sound.
void SoundManager::oneShot(const AudioClip& clip) {
    if (AudioSource* src = SoundSource.get()) src->playOneShot(clip);
}

void SoundManager::PlayButtonSOund() { oneShot(ButtonSound); }
void SoundManager::PlaySound() { oneShot(PlayClip); }
void SoundManager::errorSOund() { oneShot(errormessage); }
void SoundManager::PlayPopSound() { oneShot(Popsound); }
void SoundManager::PlayPopSound2() { oneShot(Popsound2); }
void SoundManager::PlayconfettiSOund() { oneShot(confettiparticle); }
void SoundManager::PlaylevelcompeleteSOund() { oneShot(levelcompeletesound); }
void SoundManager::PlaybottlfillSOund() { oneShot(bottlefillsound); }

// The pouring sound is the effects source's own clip: one at a time, cut off on stop.
void SoundManager::PlaywaterdropSoundplay() {
    if (AudioSource* src = SoundSource.get()) {
        src->clip = waterdropsound;
        src->play();
    }
}

void SoundManager::PlaywaterdropSOundstop() {
    if (AudioSource* src = SoundSource.get()) {
        src->stop();
        // Leaves the source without a clip until the next pour assigns waterdropsound again.
        src->clip = {};
    }
}

// First of a chain of three: each step plays its clip and schedules the next with a delay of 0.5,
// so the sounds fall at 0, 0.5 and 1.0 from this call.
void SoundManager::playstarcollectsound() {
    oneShot(starcollectsound);
    callLater("playstarcollectsound1", 0.5f);
}

// Being an operation of its own, it can also be called directly, which plays only the last two
// sounds.
void SoundManager::playstarcollectsound1() {
    oneShot(starcollectsound1);
    callLater("playstarcollectsound2", 0.5f);
}

void SoundManager::playstarcollectsound2() { oneShot(starcollectsound2); }

}  // namespace qm
