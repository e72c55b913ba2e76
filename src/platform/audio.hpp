// Audio model: clips, sources on scene objects, and a global pause. The front end's
// AudioOut makes the sound; the engine records every audible play for the state dump.
#pragma once
#include <string>

#include "platform/component.hpp"

namespace qm {

struct AudioClip {
    std::string name;  // what the dump reports
    std::string file;  // under assets/, empty for a silent clip
    float length = 0;  // seconds
    explicit operator bool() const { return !name.empty(); }
};

// What a front end plays through. The base plays nothing (headless).
class AudioOut {
public:
    virtual ~AudioOut() = default;
    virtual void play(int voice, const AudioClip& clip, float volume, bool loop) {
        (void)voice, (void)clip, (void)volume, (void)loop;
    }
    virtual void playOneShot(const AudioClip& clip, float volume) { (void)clip, (void)volume; }
    virtual void stop(int voice) { (void)voice; }
    virtual void setVolume(int voice, float volume) { (void)voice, (void)volume; }
    virtual void setPaused(bool paused) { (void)paused; }
};

class AudioSource : public Component {
    QM_COMPONENT(AudioSource)
public:
    AudioClip clip;
    bool mute = false;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;

    void play();
    void stop();
    void playOneShot(const AudioClip& oneShot, float scale = 1);
    bool isPlaying() const;

    void awake() override;
    void update() override;
    bool wantsFrames() const override { return playing_ && effectiveVolume() != sentVolume_; }
    void onDisable() override;
    void onDestroy() override;

private:
    float effectiveVolume() const { return mute ? 0.0f : volume; }
    int voice_ = 0;
    bool playing_ = false;
    double endsAt_ = 0;  // unscaled time; ignored for loops
    float sentVolume_ = -1;
};

// The global audio pause.
struct Audio {
    static void setPaused(bool paused);
    static bool paused();
};

}  // namespace qm
