// The game's voices: FM keys, modal mallets and chimes, bass, pad and soft percussion.
#include "instruments.hpp"

#include <algorithm>
#include <cmath>

namespace snd {
namespace {

// Smooth key-up: falls to exactly zero with zero slope, so released notes never click.
double releaseCurve(double t, double gate, double release) {
    // Up to the gate the note is untouched. After it the level is the cube of the time left: with
    // a 0.35 s release, 0.175 s past the gate gives s = 0.5 and a level of 0.125.
    if (t <= gate) return 1.0;
    double r = (t - gate) / release;
    if (r >= 1.0) return 0.0;
    double s = 1.0 - r;
    return s * s * s;
}

// Band-limited saw: the polynomial step correction removes most aliasing of the naive ramp.
double polyBlep(double t, double dt) {
    // t is the phase in cycles, 0 to 1, and dt its step per sample. Only the sample on either side
    // of the wrap is changed. The caller subtracts the result from a ramp of 2t - 1, so at t = 0
    // it gets -1 - (-1) = 0, and just before 1 it gets 1 - 1 = 0: both sides meet at zero instead
    // of jumping by 2.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Callers size their buffer as gate + release + 0.01 s, so the curve reaches zero before the
// buffer ends.
void applyRelease(Buffer& b, double gate, double release) {
    for (size_t i = 0; i < b.size(); ++i) b[i] *= float(releaseCurve(double(i) / kRate, gate, release));
}

}  // namespace

Buffer ePiano(double freq, double gate, double vel) {
    // Lower notes ring longer: 220 Hz gives 1.6, 880 Hz gives 0.8, and 55 Hz would give 3.2 but is
    // held at 2.4. freq must be above zero.
    const double tau = std::clamp(1.6 * std::sqrt(220.0 / freq), 0.5, 2.4);
    const double release = 0.35;
    Buffer out(toSamples(gate + release + 0.01), 0.0f);
    // Two voices a few cents apart give the slow chorus shimmer of a real instrument.
    for (double cents : {-3.5, 3.5}) {
        const double f = freq * std::pow(2.0, cents / 1200.0);
        const double w = kTwoPi * f / kRate;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / kRate, ph = w * double(i);
            // Velocity drives the modulation depth as well as the final gain, so a harder note is
            // brighter, not just louder. The depth starts at 4.1 * vel and settles towards 1.6 *
            // vel.
            double index = vel * (2.5 * std::exp(-t / 0.3) + 1.6);
            double body = std::sin(ph + index * std::sin(ph));
            // The tine: a fast metallic ping from a high modulator, gone within 40 ms.
            double tine = 0.35 * std::sin(ph + 1.1 * vel * std::exp(-t / 0.012) * std::sin(14.0 * ph)) *
                          std::exp(-t / 0.05);
            double env = strike(t, 0.003, tau) * (1.0 + 0.05 * std::sin(kTwoPi * 4.2 * t));
            out[i] += float(0.5 * env * (body + tine));
        }
    }
    // The cutoff follows the pitch, 4320 Hz for a 220 Hz note, and stops at 8000 Hz from about 833
    // Hz up.
    Svf lp(std::min(8000.0, 3000.0 + 6.0 * freq), 0.6);
    for (float& s : out) s = float(lp.lowpass(s));
    // The release comes after the filter; the other way round, the filter's own ringing could run
    // on into the silent end.
    applyRelease(out, gate, release);
    scale(out, 0.5 * vel);
    return out;
}

Buffer vibes(double freq, double gate, double vel) {
    const double tau = std::clamp(1.5 * std::sqrt(440.0 / freq), 0.5, 2.2);
    const double release = 0.3;
    Buffer out = modal(freq,
                       {{1.0, 1.0, tau},
                        {1.0, 0.35, tau * 0.8, 2.5},
                        {4.0, 0.35 * vel, tau * 0.2},
                        {10.0, 0.05 * vel, 0.04}},
                       gate + release + 0.01, 0.002);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        // The tremolo starts at full level, so the strike keeps its force, then dips to 0.7 and
        // back five times a second.
        out[i] *= float((1.0 - 0.15 + 0.15 * std::cos(kTwoPi * 5.0 * t)) * releaseCurve(t, gate, release));
    }
    scale(out, 0.45 * vel);
    return out;
}

// There is no gate: the note rings for five tau, 1.75 s at 440 Hz and never less than 0.6 s. The
// knock's generator is seeded from freq, so a given pitch draws the same noise each time.
Buffer marimba(double freq, double vel) {
    const double tau = std::clamp(0.35 * std::sqrt(440.0 / freq), 0.12, 0.6);
    Buffer out = modal(freq,
                       {{1.0, 1.0, tau},
                        {3.98, 0.5 * vel, tau * 0.35},
                        {9.9, 0.07 * vel, tau * 0.05},
                        {1.0, 0.25, tau * 1.3, -3.0}},
                       tau * 5.0, 0.0015);
    // The mallet's knock: a few milliseconds of dull noise give each note a defined front.
    Rng rng(uint64_t(freq * 1000.0));
    Svf knock(2200.0, 0.8);
    for (size_t i = 0; i < out.size() && i < size_t(toSamples(0.02)); ++i)
        out[i] += float(0.12 * knock.lowpass(rng.noise()) * strike(double(i) / kRate, 0.0005, 0.003));
    fadeEdges(out, 0.0, 0.05);
    scale(out, 0.5 * vel);
    return out;
}

// length sets the decays as well as the buffer, so a shorter bell is a faster one, not a cut one:
// 0.6 s gives the main partial 0.27. Velocity also weights the three highest partials, so soft
// notes are duller.
Buffer bell(double freq, double vel, double length) {
    Buffer out = modal(freq,
                       {{1.0, 1.0, 0.45 * length},
                        {1.0, 0.4, 0.4 * length, 1.5},
                        {2.0, 0.25, 0.25 * length, 2.0},
                        {2.76, 0.18 * vel, 0.12 * length},
                        {5.40, 0.08 * vel, 0.05 * length},
                        {8.93, 0.03 * vel, 0.025 * length}},
                       length, 0.001);
    fadeEdges(out, 0.0, 0.03);
    scale(out, 0.4 * vel);
    return out;
}

Buffer glass(double freq, double vel, double length) {
    Buffer out = modal(freq,
                       {{1.0, 1.0, 0.3 * length},
                        {1.0, 0.3, 0.25 * length, 4.0},
                        {2.32, 0.45, 0.14 * length},
                        {4.25, 0.22 * vel, 0.07 * length},
                        {6.63, 0.1 * vel, 0.04 * length}},
                       length, 0.0007);
    fadeEdges(out, 0.0, 0.02);
    scale(out, 0.4 * vel);
    return out;
}

Buffer softBass(double freq, double gate, double vel) {
    const double release = 0.12;
    const Adsr env{0.008, 0.35, 0.55, 1.0};  // held throughout; applyRelease shapes the key-up
    Buffer out(toSamples(gate + release + 0.01), 0.0f);
    const double w = kTwoPi * freq / kRate;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate, ph = w * double(i);
        double bright = 0.5 + 0.5 * std::exp(-t / 0.15);  // a soft pluck that settles
        // The upper harmonics are what a phone speaker actually plays of a bass line.
        double x = std::sin(ph) +
                   bright * (0.5 * std::sin(2.0 * ph) + 0.25 * std::sin(3.0 * ph) + 0.1 * std::sin(4.0 * ph));
        // Dividing by tanh(1.3) keeps an input of 1 at 1, while larger peaks are squeezed below
        // about 1.16. The 1e9 gate keeps the envelope out of its own release.
        out[i] = float(std::tanh(1.3 * x) / std::tanh(1.3) * env.level(t, 1e9));
    }
    // The filter must follow the tanh, which adds harmonics of its own.
    Svf lp(1100.0, 0.6);
    for (float& s : out) s = float(lp.lowpass(s));
    applyRelease(out, gate, release);
    scale(out, 0.5 * vel);
    return out;
}

// Each call takes three draws from the caller's rng for the start phases, so adding or reordering
// pads changes what later users of that generator get.
Buffer pad(double freq, double gate, double vel, Rng& rng) {
    const double release = 1.6;
    const Adsr env{0.9, 1.0, 1.0, 1.0};  // held throughout; applyRelease shapes the key-up
    Buffer out(toSamples(gate + release + 0.01), 0.0f);
    for (double cents : {-8.0, 0.0, 8.0}) {
        // A step in cycles per sample, as polyBlep expects, not in radians as in the other voices.
        const double dt = freq * std::pow(2.0, cents / 1200.0) / kRate;
        double phase = rng.uniform();  // free-running oscillators never line up the same way
        for (float& s : out) {
            s += float((2.0 * phase - 1.0 - polyBlep(phase, dt)) / 3.0);
            phase += dt;
            if (phase >= 1.0) phase -= 1.0;
        }
    }
    // Two filters in series cut more steeply than one. Each carries its own state, so they cannot
    // be shared.
    Svf lp1, lp2;
    const double cutoff = std::min(1500.0, 3.0 * freq);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        double c = cutoff * (1.0 + 0.15 * std::sin(kTwoPi * 0.23 * t));  // slow breathing
        lp1.set(c, 0.6);
        lp2.set(c, 0.6);
        out[i] = float(lp2.lowpass(lp1.lowpass(out[i])) * env.level(t, 1e9));
    }
    applyRelease(out, gate, release);
    scale(out, 0.5 * vel);
    return out;
}

Buffer kick(double vel) {
    Buffer out(toSamples(0.35), 0.0f);
    // Phase is summed step by step because the pitch moves, from 116 Hz down towards 46 Hz;
    // multiplying the current pitch by t would bend it wrongly.
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        double f = 46.0 + 70.0 * std::exp(-t / 0.03);
        phase += kTwoPi * f / kRate;
        out[i] = float(std::sin(phase) * strike(t, 0.002, 0.1));
    }
    fadeEdges(out, 0.0, 0.03);
    scale(out, 0.8 * vel);
    return out;
}

Buffer shaker(double vel, Rng& rng) {
    Buffer out = whiteNoise(0.13, rng);
    Svf hp(3500.0, 0.7), bp(7000.0, 0.9);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        out[i] = float(bp.bandpass(hp.highpass(out[i])) * strike(t, 0.008, 0.03));
    }
    fadeEdges(out, 0.0, 0.02);
    scale(out, 0.5 * vel);
    return out;
}

Buffer woodTick(double freq, double vel) {
    Buffer out = modal(freq, {{1.0, 1.0, 0.03}, {2.7, 0.35, 0.012}, {5.1, 0.1, 0.006}}, 0.15, 0.0008);
    fadeEdges(out, 0.0, 0.02);
    scale(out, 0.5 * vel);
    return out;
}

// rise is the share by which the pitch moves: 620 Hz with 0.55 heads for 961 Hz, and a negative
// value makes it fall. The glide's time constant is twice tau, so about 95% of it is done by the
// end of a six-tau buffer.
Buffer bubble(double freq, double vel, double rise, double tau) {
    Buffer out(toSamples(std::max(0.03, tau * 6.0)), 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        // The pitch climbs as the bubble shrinks and rises: the tell-tale "bloop".
        double f = freq * (1.0 + rise * (1.0 - std::exp(-t / (tau * 2.0))));
        phase += kTwoPi * f / kRate;
        out[i] = float(std::sin(phase) * strike(t, 0.0015, tau));
    }
    fadeEdges(out, 0.0, 0.005);
    scale(out, vel);
    return out;
}

// One draw per sample, so changing the length shifts everything drawn later from the same rng.
Buffer whiteNoise(double seconds, Rng& rng) {
    Buffer out(toSamples(seconds));
    for (float& s : out) s = float(rng.noise());
    return out;
}

}  // namespace snd
