// The short effects: UI taps, bottle lift, seal pop, refusal, the pour, and the rewards.
// Pitched effects stay in C major pentatonic so they sit with both tunes.
#include <algorithm>
#include <cmath>

#include "instruments.hpp"
#include "sounds.hpp"

namespace snd {
namespace {

// Each effect gets its own seed, so retuning one never changes another.
enum Seed : uint64_t { kButton = 101, kPop = 103, kWater = 105, kConfetti = 106, kCoins = 109 };

double at(double midi) { return midiToHz(midi); }

Buffer silence(double seconds) { return Buffer(toSamples(seconds), 0.0f); }

void lowpass(Buffer& b, double cutoff, double q = 0.707) {
    Svf f(cutoff, q);
    for (float& s : b) s = float(f.lowpass(s));
}

// A short burst of band-passed noise: the air in a pop or the edge of a click.
Buffer noiseBurst(Rng& rng, double seconds, double centre, double q, double tau) {
    Buffer b = whiteNoise(seconds, rng);
    Svf bp(centre, q);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = float(bp.bandpass(b[i]) * strike(double(i) / kRate, 0.0005, tau));
    return b;
}

}  // namespace

Buffer makeButton() {
    Rng rng(kButton);
    Buffer out = silence(0.14);
    mixAt(out, bubble(620.0, 1.0, 0.55, 0.016), 0, 1.0);  // the soft "pop"
    mixAt(out, woodTick(1480.0, 1.0), 0, 0.35);           // a touch of tactile click
    mixAt(out, noiseBurst(rng, 0.01, 3000.0, 0.8, 0.0015), 0, 0.15);
    lowpass(out, 4500.0);
    addReverb(out, 0.15, {0.3, 0.5, 0.004});
    setLength(out, 0.12);
    return out;
}

Buffer makeSelect() {
    Buffer out = silence(0.3);
    // G6 with a quieter D7 ring above it: glass lifted off the shelf.
    mixAt(out, glass(at(91), 1.0, 0.26), 0, 1.0);
    mixAt(out, glass(at(98), 0.6, 0.18), toSamples(0.012), 0.3);
    lowpass(out, 9000.0);
    addReverb(out, 0.4, {0.45, 0.3, 0.008});
    setLength(out, 0.2);
    fadeEdges(out, 0.0, 0.05);
    return out;
}

Buffer makePop() {
    Rng rng(kPop);
    Buffer out = silence(0.55);
    // The cork: a resonant body whose pitch drops as it leaves the neck, over a puff of air.
    Buffer cork(toSamples(0.12), 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < cork.size(); ++i) {
        double t = double(i) / kRate;
        double f = 240.0 + 520.0 * std::exp(-t / 0.018);
        phase += kTwoPi * f / kRate;
        double x = std::sin(phase) + 0.3 * std::sin(2.0 * phase);
        cork[i] = float(x * strike(t, 0.0008, 0.028));
    }
    mixAt(out, cork, 0, 0.9);
    mixAt(out, noiseBurst(rng, 0.04, 1700.0, 1.4, 0.006), 0, 0.8);
    lowpass(out, 5000.0);
    // The small chime: C6 then E6, a "done" that is lighter than the level jingle.
    mixAt(out, bell(at(84), 0.8, 0.6), toSamples(0.045), 0.5);
    mixAt(out, bell(at(88), 0.7, 0.55), toSamples(0.095), 0.45);
    addReverb(out, 0.35, {0.55, 0.4, 0.01});
    setLength(out, 0.4);
    return out;
}

Buffer makeError() {
    Buffer out = silence(0.5);
    // Two low, rounded bonks falling a minor third: "not there", without alarm.
    auto bonk = [](double freq) {
        Buffer b(toSamples(0.24), 0.0f);
        double phase = 0.0;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / kRate;
            phase += kTwoPi * freq * (1.0 + 0.12 * std::exp(-t / 0.012)) / kRate;
            double x = std::sin(phase) + 0.6 * std::sin(2.0 * phase) + 0.3 * std::sin(3.0 * phase);
            b[i] = float(std::tanh(1.8 * x) * strike(t, 0.004, 0.06));  // a soft, reedy buzz
        }
        // Open enough for the harmonics to carry on a phone speaker, shut before they bite.
        Svf lp(1300.0, 0.8);
        for (float& s : b) s = float(lp.lowpass(s));
        fadeEdges(b, 0.0, 0.04);
        return b;
    };
    mixAt(out, bonk(at(58)), 0, 1.0);                 // Bb3
    mixAt(out, bonk(at(55)), toSamples(0.15), 0.95);  // G3
    addReverb(out, 0.2, {0.35, 0.6, 0.006});
    setLength(out, 0.4);
    return out;
}

Buffer makeWater() {
    Rng rng(kWater);
    const double length = 1.15;
    Buffer out = silence(length + 0.3);
    const long n = toSamples(length);

    // The stream: noise through two resonant band-passes that wobble with each glug and climb as
    // the air column above the liquid shortens.
    Svf bandA, bandB;
    OnePole wobble(9.0);
    double glugPhase = 0.0, glugRate = 9.0;
    for (long i = 0; i < n; ++i) {
        double t = double(i) / kRate, fill = t / length;
        glugPhase += glugRate / kRate;
        if (glugPhase >= 1.0) glugPhase -= 1.0, glugRate = rng.range(7.5, 11.0);
        double glug = wobble.lowpass(glugPhase < 0.35 ? 1.0 : 0.0);
        double base = 380.0 * std::pow(2.4, fill);
        bandA.set(base * (1.0 + 0.35 * glug), 7.0);
        bandB.set(base * 2.3 * (1.0 + 0.2 * glug), 5.0);
        double x = rng.noise();
        double y = 0.9 * bandA.bandpass(x) + 0.45 * bandB.bandpass(x);
        out[i] += float(y * (0.35 + 0.65 * glug) * 0.55);
    }

    // Bubbles: each glug releases one big bloop and a few small ones, higher as the bottle fills.
    double t = 0.02;
    while (t < length - 0.12) {
        double fill = t / length;
        double big = 300.0 * std::pow(2.6, fill) * rng.range(0.9, 1.1);
        mixAt(out, bubble(big, rng.range(0.55, 0.75), rng.range(0.4, 0.7), rng.range(0.025, 0.035)),
              toSamples(t), 1.0);
        int small = 1 + int(rng.uniform() * 3.0);
        for (int k = 0; k < small; ++k) {
            double f = big * rng.range(1.6, 3.2);
            double dt = rng.range(0.01, 0.07);
            mixAt(out, bubble(f, rng.range(0.15, 0.35), rng.range(0.3, 0.9), rng.range(0.008, 0.016)),
                  toSamples(t + dt), 1.0);
        }
        t += rng.range(0.085, 0.125);
    }

    lowpass(out, 5200.0, 0.6);
    addReverb(out, 0.25, {0.4, 0.5, 0.008});
    setLength(out, length);
    fadeEdges(out, 0.03, 0.18);
    return out;
}

Buffer makeConfetti() {
    Rng rng(kConfetti);
    const double length = 1.1;
    Buffer out = silence(length + 0.4);

    // The popper: a bright crack of air with a little body under it.
    mixAt(out, noiseBurst(rng, 0.06, 2600.0, 0.9, 0.009), 0, 0.7);
    mixAt(out, bubble(170.0, 0.6, -0.3, 0.025), 0, 1.0);

    // The whoosh of paper: noise whose band sweeps up and settles while it swells and fades.
    Svf band;
    const long wn = toSamples(length);
    for (long i = 0; i < wn; ++i) {
        double tt = double(i) / kRate;
        double sweep = tt < 0.3 ? 700.0 * std::pow(7.0, tt / 0.3) : 4900.0 * std::pow(0.55, (tt - 0.3) / 0.8);
        band.set(sweep, 1.3);
        double env = std::min(1.0, tt / 0.06) * std::exp(-tt / 0.35);
        out[i] += float(band.bandpass(rng.noise()) * env * 0.35);
    }
    lowpass(out, 9000.0);  // paper rustles; it does not hiss

    // Sparkles: pentatonic glints, denser at the burst and thinning out, drifting upwards.
    const double notes[] = {88, 91, 93, 96, 98, 100, 103, 105, 108};
    double t = 0.03;
    for (int k = 0; t < 0.85; ++k) {
        int lo = std::min(5, k / 3);
        double midi = notes[lo + int(rng.uniform() * 4.0)];
        double vel = rng.range(0.4, 0.8) * (1.0 - 0.5 * t);
        Buffer chime = k % 2 ? glass(at(midi), vel, 0.45) : bell(at(midi), vel, 0.5);
        mixAt(out, chime, toSamples(t), 0.55);
        t += rng.range(0.035, 0.07) * (1.0 + 1.5 * t);
    }
    // Glitter over the top: tiny, quick glints high up, like paper catching the light.
    const double glitter[] = {100, 103, 105, 108, 110, 112};
    for (int k = 0; k < 26; ++k) {
        double when = 0.04 + 0.85 * std::pow(rng.uniform(), 1.4);
        double midi = glitter[int(rng.uniform() * 6.0)];
        mixAt(out, glass(at(midi), rng.range(0.3, 0.6), 0.14), toSamples(when), 0.16 * (1.0 - 0.6 * when));
    }

    addReverb(out, 0.45, {0.6, 0.35, 0.015});
    setLength(out, length);
    fadeEdges(out, 0.001, 0.25);
    return out;
}

Buffer makeLevelComplete() {
    const double length = 1.9;
    Buffer out = silence(length + 0.5);
    // G4 C5 E5 G5, then a ringing C major chord capped by C6: the "well done" rise.
    const double run[] = {67, 72, 76, 79};
    for (int k = 0; k < 4; ++k) {
        long when = toSamples(0.095 * k);
        mixAt(out, marimba(at(run[k]), 0.9), when, 0.8);
        mixAt(out, bell(at(run[k] + 12), 0.5, 0.5), when, 0.25);
    }
    const long hit = toSamples(0.40);
    for (double midi : {60.0, 64.0, 67.0, 72.0}) mixAt(out, ePiano(at(midi), 1.0, 0.75), hit, 0.45);
    mixAt(out, softBass(at(48), 0.9, 0.9), hit, 0.3);
    mixAt(out, bell(at(84), 1.0, 1.4), hit, 0.7);
    mixAt(out, bell(at(91), 0.6, 1.1), hit + toSamples(0.02), 0.3);
    // A few high glints over the chord for shine.
    const double glints[] = {96, 100, 103, 108};
    for (int k = 0; k < 4; ++k)
        mixAt(out, glass(at(glints[k]), 0.5, 0.4), hit + toSamples(0.12 + 0.07 * k), 0.18);
    lowpass(out, 12000.0);
    addEcho(out, 0.19, 0.25, 0.15, 3000.0);
    addReverb(out, 0.4, {0.7, 0.4, 0.015});
    setLength(out, length);
    fadeEdges(out, 0.001, 0.45);
    return out;
}

Buffer makeStar() {
    Buffer out = silence(0.8);
    // E6 bell with an octave-and-fifth of glass sparkle right behind it.
    mixAt(out, bell(at(88), 1.0, 0.7), 0, 1.0);
    mixAt(out, glass(at(100), 0.7, 0.35), toSamples(0.015), 0.35);
    mixAt(out, glass(at(103), 0.5, 0.25), toSamples(0.045), 0.25);
    mixAt(out, glass(at(108), 0.4, 0.2), toSamples(0.08), 0.18);
    addReverb(out, 0.35, {0.55, 0.35, 0.01});
    setLength(out, 0.5);
    fadeEdges(out, 0.001, 0.16);
    return out;
}

Buffer makeCoins() {
    Rng rng(kCoins);
    const double length = 0.6;
    Buffer out = silence(length + 0.4);
    // "Ka-ching": two bright notes a fourth apart, then a spill of small coins.
    mixAt(out, bell(at(91), 0.9, 0.3), 0, 0.7);
    mixAt(out, bell(at(96), 1.0, 0.6), toSamples(0.075), 0.8);
    auto clink = [&rng](double freq) {
        return modal(freq,
                     {{1.0, 1.0, rng.range(0.04, 0.07)},
                      {1.58, 0.6, rng.range(0.03, 0.05)},
                      {2.34, 0.35, 0.025},
                      {3.1, 0.2, 0.015}},
                     0.2, 0.0005);
    };
    for (double t : {0.0, 0.012, 0.09}) mixAt(out, clink(rng.range(2800.0, 3600.0)), toSamples(t), 0.12);
    double t = 0.14;
    for (int k = 0; k < 5; ++k) {
        mixAt(out, clink(rng.range(2600.0, 4200.0)), toSamples(t), 0.1 * (1.0 - 0.12 * k));
        t += rng.range(0.04, 0.07);
    }
    lowpass(out, 10000.0);
    addReverb(out, 0.35, {0.5, 0.3, 0.01});
    setLength(out, length);
    fadeEdges(out, 0.001, 0.15);
    return out;
}

}  // namespace snd
