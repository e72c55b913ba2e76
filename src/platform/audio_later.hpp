// Sound whose device opens after the game starts: in a browser at the player's first touch (no
// page may sound before one, and opening it would cost the first frame). Until then it keeps what
// each voice is to loop, at what volume, and the pause; the device, once handed over, starts
// them. One-shots, and plays that do not loop, are of their moment: dropped before then.
#pragma once
#include <map>
#include <memory>

#include "platform/audio.hpp"

namespace qm {

class AudioOpenedLater : public AudioOut {
public:
    void play(int voice, const AudioClip& clip, float volume, bool loop) override;
    void playOneShot(const AudioClip& clip, float volume) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    void setPaused(bool paused) override;

    // Everything after goes to `device`; the first call counts, later ones are ignored.
    void open(std::unique_ptr<AudioOut> device);
    bool opened() const { return device_ != nullptr; }

private:
    struct Loop {
        AudioClip clip;
        float volume = 1;
    };
    std::map<int, Loop> loops_;  // voice -> what it loops until the device is there
    bool paused_ = false;
    std::unique_ptr<AudioOut> device_;
};

}  // namespace qm
