// SoundManager: the one service through which the game makes every sound and vibration. It
// owns a music source and an effects source and obeys the stored switches.
#pragma once
#include "platform/audio.hpp"
#include "platform/component.hpp"
#include "platform/ref.hpp"

namespace qm {

class SoundManager : public Component {
    QM_COMPONENT(SoundManager)
public:
    static Ref<SoundManager> instance;

    Ref<AudioSource> MusicSource;
    Ref<AudioSource> SoundSource;
    AudioClip Music;
    AudioClip SelectionMusic;
    AudioClip GameplayMusic;
    AudioClip errormessage;
    AudioClip PlayClip;
    AudioClip ButtonSound;
    AudioClip waterdropsound;
    AudioClip levelcompeletesound;
    AudioClip bottlefillsound;
    AudioClip confettiparticle;
    AudioClip starcollectsound;
    AudioClip starcollectsound1;
    AudioClip starcollectsound2;
    AudioClip Popsound;
    AudioClip Popsound2;

    void start() override;

    void playmusic();
    void SetMusicSource();
    void SilenceMusic();  // mutes the music source; the stored switch is left as it is
    void SetSoundSource();
    void MakeVibaration();
    void PlayButtonSOund();
    void PlaySound();
    void errorSOund();
    void PlayPopSound();
    void PlayPopSound2();
    void PlaywaterdropSoundplay();
    void PlaywaterdropSOundstop();
    void PlayconfettiSOund();
    void PlaylevelcompeleteSOund();
    void PlaybottlfillSOund();
    void playstarcollectsound();
    void playstarcollectsound1();
    void playstarcollectsound2();

private:
    void oneShot(const AudioClip& clip);
};

}  // namespace qm
