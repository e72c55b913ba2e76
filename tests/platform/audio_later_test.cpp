// Sound that opens later: what was asked before the device came is what the device then does.
#include "platform/audio_later.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

// A device that writes down every call.
class Recorder : public AudioOut {
public:
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void play(int voice, const AudioClip& clip, float volume, bool loop) override {
        log_.push_back("play " + std::to_string(voice) + " " + clip.name + " " + std::to_string(volume) +
                       (loop ? " loop" : ""));
    }
    void playOneShot(const AudioClip& clip, float) override { log_.push_back("shot " + clip.name); }
    void stop(int voice) override { log_.push_back("stop " + std::to_string(voice)); }
    void setVolume(int voice, float volume) override {
        log_.push_back("volume " + std::to_string(voice) + " " + std::to_string(volume));
    }
    void setPaused(bool paused) override { log_.push_back(paused ? "pause" : "resume"); }

private:
    std::vector<std::string>& log_;
};

const AudioClip kMusic{"music", "sounds/music.ogg", 30}, kOther{"other", "sounds/other.ogg", 20},
    kPop{"pop", "sounds/pop.wav", 0.2f};

TEST(AudioOpenedLater, TheDeviceStartsWhatStillLoopsAndDropsWhatWasOfItsMoment) {
    std::vector<std::string> log;
    AudioOpenedLater audio;
    audio.play(1, kMusic, 0.5f, true);
    audio.setVolume(1, 0.25f);
    audio.play(2, kOther, 1, true);
    audio.stop(2);  // stopped before anyone heard it
    audio.play(3, kOther, 1, true);
    audio.play(3, kPop, 1, false);  // the voice's loop gave way to a sound of its moment
    audio.playOneShot(kPop, 1);
    audio.setPaused(true);
    EXPECT_FALSE(audio.opened());
    audio.open(std::make_unique<Recorder>(log));
    EXPECT_TRUE(audio.opened());
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "play 1 music 0.250000 loop"}));

    log.clear();
    audio.setPaused(false);
    audio.playOneShot(kPop, 1);
    audio.stop(1);
    std::vector<std::string> second;
    audio.open(std::make_unique<Recorder>(second));  // only the first device counts
    audio.setVolume(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"resume", "shot pop", "stop 1", "volume 1 1.000000"}));
    EXPECT_TRUE(second.empty());
}

}  // namespace
}  // namespace qm
