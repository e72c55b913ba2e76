// The small synthesis kit behind the game's sound generator: buffers, randomness, envelopes,
// filters, reverb and echo, level tools and the WAV writer. Everything is mono float at kRate.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace snd {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

long toSamples(double seconds);
double midiToHz(double midi);
double dbToGain(double db);
double gainToDb(double gain);

// Our own generator rather than <random> distributions, whose output differs between standard
// libraries: the same seed must write the same files everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint64_t next();
    double uniform();  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double noise() { return range(-1.0, 1.0); }

private:
    uint64_t state_;
};

// Attack is linear, decay falls exponentially (time constant `decay`) towards sustain, and the
// release after the gate closes is a smooth curve that reaches exactly zero.
struct Adsr {
    double attack = 0.005;
    double decay = 0.2;
    double sustain = 0.0;
    double release = 0.1;
    double level(double t, double gate) const;
};

// A struck envelope: a short raised-cosine rise, then a fall by e every `tau` seconds.
double strike(double t, double attack, double tau);

// Zero-delay-feedback state-variable filter: stays stable while its cutoff is swept per sample,
// which the pours and whooshes rely on.
class Svf {
public:
    Svf() { set(1000.0, 0.707); }
    Svf(double cutoffHz, double q) { set(cutoffHz, q); }
    void set(double cutoffHz, double q);
    double lowpass(double x) {
        step(x);
        return low_;
    }
    double bandpass(double x) {  // unity gain at the centre
        step(x);
        return k_ * band_;
    }
    double highpass(double x) {
        step(x);
        return high_;
    }

private:
    void step(double x);
    double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
    double low_ = 0.0, band_ = 0.0, high_ = 0.0;
};

class OnePole {
public:
    explicit OnePole(double cutoffHz = 1000.0) { set(cutoffHz); }
    void set(double cutoffHz);
    double lowpass(double x) { return z_ += a_ * (x - z_); }
    double highpass(double x) { return x - lowpass(x); }

private:
    double a_ = 0.0, z_ = 0.0;
};

// One mode of a struck body: frequency ratio to the fundamental, level, decay time constant.
struct Partial {
    double ratio;
    double amp;
    double tau;
    double detuneCents = 0.0;
};

// Sum of exponentially decaying sines: the model behind mallets, bells, glass and coins.
Buffer modal(double freq, const std::vector<Partial>& partials, double seconds, double attack);

struct ReverbParams {
    double room = 0.7;  // 0..1, longer tail as it rises
    double damp = 0.4;  // 0..1, darker tail as it rises
    double preDelay = 0.012;
};

// Freeverb-style network (parallel damped combs, then series allpasses); returns only the wet
// signal, the same length as the input.
Buffer reverbWet(const Buffer& in, const ReverbParams& p);
void addReverb(Buffer& buf, double mix, const ReverbParams& p);
// Feedback delay whose repeats darken, so echoes sit behind the dry sound.
void addEcho(Buffer& buf, double delaySec, double feedback, double mix, double toneHz);

void mixAt(Buffer& dst, const Buffer& src, long offset, double gain);
// Like mixAt, but whatever runs past the end comes back in at the start: loops stay seamless.
void mixWrapped(Buffer& dst, const Buffer& src, long offset, double gain);
// Runs a stateful process (filters, reverb) over the loop repeated, and keeps the last pass:
// the result is what the loop sounds like in steady state, so its end flows into its start.
Buffer periodic(const Buffer& loop, const std::function<void(Buffer&)>& process, int reps = 3);

void setLength(Buffer& buf, double seconds);
void fadeEdges(Buffer& buf, double inSec, double outSec);
void dcBlock(Buffer& buf);
void scale(Buffer& buf, double gain);
double peak(const Buffer& buf);
double rms(const Buffer& buf);
void normalisePeak(Buffer& buf, double db);
void normaliseRms(Buffer& buf, double db);
// Rounds off only the rare peaks above the knee; memoryless, so it keeps a loop seamless.
void softLimit(Buffer& buf, double ceilingDb);

bool writeWav(const std::string& path, const Buffer& buf);

}  // namespace snd
