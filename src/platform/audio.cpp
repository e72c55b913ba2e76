// Audio sources: the engine records audible plays; the front end's AudioOut sounds them.
#include "platform/audio.hpp"

#include "platform/engine.hpp"

namespace qm {
namespace {
// Starts at 1 because play() takes a voice_ of 0 to mean that no number has been given yet.
int g_nextVoice = 1;
// Decides only what is recorded, not what is sent to the device. A volume of 0 still counts as
// audible.
bool audible(const AudioSource& s) { return !s.mute && !s.engine().audioPaused; }
}  // namespace

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("mute", &AudioSource::mute)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}
QM_REGISTER(AudioSource);

void AudioSource::awake() {
    voice_ = g_nextVoice++;
    if (playOnAwake) play();
}

void AudioSource::play() {
    if (!clip) return;
    if (!voice_) voice_ = g_nextVoice++;
    Engine& e = engine();
    playing_ = true;
    // Playing again moves the end: a 2 second clip started at 10 ends at 12.
    endsAt_ = e.time().unscaledTime + clip.length;
    sentVolume_ = effectiveVolume();
    e.audio().play(voice_, clip, sentVolume_, loop);
    if (audible(*this)) e.recordSound(clip.name);
}

void AudioSource::stop() {
    // Lets onDisable and onDestroy both call this: the second call sends nothing.
    if (!playing_) return;
    playing_ = false;
    engine().audio().stop(voice_);
}

void AudioSource::playOneShot(const AudioClip& oneShot, float scale) {
    if (!oneShot) return;
    Engine& e = engine();
    // Leaves voice_ and playing_ alone, so stop() and later volume changes do not reach a
    // one-shot.
    if (!mute) e.audio().playOneShot(oneShot, volume * scale);
    if (audible(*this)) e.recordSound(oneShot.name);
}

// playing_ stays true after a clip runs out, so the end time decides unless the source loops.
bool AudioSource::isPlaying() const { return playing_ && (loop || engine().time().unscaledTime < endsAt_); }

void AudioSource::update() {
    // Mute and volume are plain fields; push changes to the device once a frame.
    if (playing_ && effectiveVolume() != sentVolume_) {
        sentVolume_ = effectiveVolume();
        engine().audio().setVolume(voice_, sentVolume_);
    }
}

void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

void Audio::setPaused(bool paused) {
    Engine& e = Engine::current();
    // The flag stops plays from being recorded; the device needs its own call.
    e.audioPaused = paused;
    e.audio().setPaused(paused);
}

bool Audio::paused() { return Engine::current().audioPaused; }

}  // namespace qm
