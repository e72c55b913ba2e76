/*
 * Routes each sound call by whether device_ is set: with a device the call passes straight
 * through, without one it only edits the map of wanted loops and the pause flag. open() makes that
 * switch once and replays the kept state into the device.
 */
#include "platform/audio_later.hpp"

#include <utility>

namespace qm {

void AudioOpenedLater::play(int voice, const AudioClip& clip, float volume, bool loop) {
    if (device_) return device_->play(voice, clip, volume, loop);
    if (loop)
        loops_[voice] = {clip, volume};
    else
        loops_.erase(voice);  // the voice plays something else now, which nobody hears
}

void AudioOpenedLater::playOneShot(const AudioClip& clip, float volume) {
    if (device_) device_->playOneShot(clip, volume);
}

void AudioOpenedLater::stop(int voice) {
    if (device_) return device_->stop(voice);
    loops_.erase(voice);
}

void AudioOpenedLater::setVolume(int voice, float volume) {
    if (device_) return device_->setVolume(voice, volume);
    if (auto it = loops_.find(voice); it != loops_.end()) it->second.volume = volume;
}

void AudioOpenedLater::setPaused(bool paused) {
    if (device_) return device_->setPaused(paused);
    paused_ = paused;
}

void AudioOpenedLater::open(std::unique_ptr<AudioOut> device) {
    if (device_ || !device) return;
    device_ = std::move(device);
    device_->setPaused(paused_);  // first, so that loops begin paused during a pause
    // The exchange empties loops_ before the replay, so the kept clips are let go once the device
    // has been told to play them.
    for (const auto& [voice, loop] : std::exchange(loops_, {}))
        device_->play(voice, loop.clip, loop.volume, true);
}

}  // namespace qm
