// The synthesis kit: envelopes, filters, modal voices, reverb/echo, level tools and WAV output.
#include "synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <fstream>

namespace snd {

// Rounds to the nearest sample and accepts negative times, which Loop::put needs when its random
// offset pulls a note early: 0.004 s is 176.4, so 176 samples, and -0.004 s gives -176.
long toSamples(double seconds) { return std::lround(seconds * kRate); }
double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
double gainToDb(double gain) { return gain > 0.0 ? 20.0 * std::log10(gain) : -200.0; }

Rng::Rng(uint64_t seed) : state_(seed) {}

uint64_t Rng::next() {
    // splitmix64: tiny, fast, and fully defined by the seed.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the largest
// result stays just under 1.
double Rng::uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

double Adsr::level(double t, double gate) const {
    // The level while the gate is open. The release also starts from held(gate), so a note let go
    // during its attack falls from where it had got to: attack 0.005 and gate 0.002 release from
    // 0.4, not from 1.
    auto held = [this](double u) {
        if (u < attack) return u / attack;
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    double r = (t - gate) / release;
    if (r >= 1.0) return 0.0;
    double s = 1.0 - r;
    return held(gate) * s * s * s;  // lands on zero with zero slope: no click at note end
}

double strike(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    double rise = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
    return rise * std::exp(-t / tau);
}

void Svf::set(double cutoffHz, double q) {
    // The tangent below runs off to infinity at half the sample rate, so the cutoff stops at 0.45
    // of it, 19845 Hz. Only coefficients change here; the integrator state carries over, so a
    // sweep doesn't click.
    cutoffHz = std::clamp(cutoffHz, 10.0, 0.45 * kRate);
    double g = std::tan(kPi * cutoffHz / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

// Advances the filter by one sample and leaves all three outputs behind. Each public filter call
// steps once, so taking two outputs of the same sample needs two Svf objects.
void Svf::step(double x) {
    double v3 = x - ic2_;
    double v1 = a1_ * ic1_ + a2_ * v3;
    double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    low_ = v2;
    band_ = v1;
    high_ = x - k_ * v1 - v2;
}

void OnePole::set(double cutoffHz) { a_ = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate); }

Buffer modal(double freq, const std::vector<Partial>& partials, double seconds, double attack) {
    Buffer out(toSamples(seconds), 0.0f);
    for (const Partial& p : partials) {
        double f = freq * p.ratio * std::pow(2.0, p.detuneCents / 1200.0);
        if (f >= 0.45 * kRate) continue;  // would alias
        // A rotating phasor is far cheaper than sin() per sample and exact enough for seconds.
        std::complex<double> z(1.0, 0.0), w = std::polar(1.0, kTwoPi * f / kRate);
        // The per-sample factor multiplies up to 1/e after tau seconds: tau 0.5 takes 22050
        // samples. The buffer ends at `seconds` whatever tau is, so slow partials are cut there.
        double amp = p.amp, fall = std::exp(-1.0 / (p.tau * kRate));
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] += float(amp * z.imag());  // sine phase: starts at zero
            z *= w;
            amp *= fall;
        }
    }
    // The short rise softens the mallet edge.
    long rise = std::max(1L, toSamples(attack));
    for (long i = 0; i < rise && i < long(out.size()); ++i)
        out[i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(rise)));
    return out;
}

Buffer reverbWet(const Buffer& in, const ReverbParams& p) {
    static constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, 4> kAllpasses = {556, 441, 341, 225};
    // The damping low-pass in each comb passes steady signals at unity, so this factor bounds the
    // loop gain. It peaks at 0.98, below 1, so the tail always dies away; room 0.78 gives 0.918.
    const double feedback = 0.70 + 0.28 * std::clamp(p.room, 0.0, 1.0);
    const double damp = 0.05 + 0.5 * std::clamp(p.damp, 0.0, 1.0);
    const long pre = toSamples(p.preDelay);

    std::array<std::vector<double>, 8> combs;
    std::array<double, 8> store{};
    std::array<size_t, 8> ci{};
    for (size_t c = 0; c < combs.size(); ++c) combs[c].assign(kCombs[c], 0.0);
    std::array<std::vector<double>, 4> aps;
    std::array<size_t, 4> ai{};
    for (size_t a = 0; a < aps.size(); ++a) aps[a].assign(kAllpasses[a], 0.0);
    OnePole lowCut(180.0);  // keeps the tail from clouding the bass

    Buffer out(in.size(), 0.0f);
    for (size_t i = 0; i < in.size(); ++i) {
        double x = long(i) >= pre ? in[i - pre] : 0.0;
        x = lowCut.highpass(x) * 0.03;
        double sum = 0.0;
        for (size_t c = 0; c < combs.size(); ++c) {
            // Reading the slot before overwriting it makes the delay exactly the comb's length.
            // The one-pole in `store` sits inside the feedback path, so highs fade faster with
            // every trip.
            double y = combs[c][ci[c]];
            store[c] = y * (1.0 - damp) + store[c] * damp;
            combs[c][ci[c]] = x + store[c] * feedback;
            if (++ci[c] == combs[c].size()) ci[c] = 0;
            sum += y;
        }
        for (size_t a = 0; a < aps.size(); ++a) {
            double b = aps[a][ai[a]];
            // Must store before `sum` is replaced on the next line, since both use this stage's
            // input.
            aps[a][ai[a]] = sum + b * 0.5;
            sum = b - sum;
            if (++ai[a] == aps[a].size()) ai[a] = 0;
        }
        out[i] = float(sum);
    }
    return out;
}

// The buffer doesn't grow, so the tail is heard only if there is already silence at the end to
// hold it.
void addReverb(Buffer& buf, double mix, const ReverbParams& p) {
    Buffer wet = reverbWet(buf, p);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += float(mix * wet[i]);
}

void addEcho(Buffer& buf, double delaySec, double feedback, double mix, double toneHz) {
    // At least one slot, so a zero delay still has something to read and write.
    std::vector<double> line(std::max(1L, toSamples(delaySec)), 0.0);
    OnePole tone(toneHz);
    size_t idx = 0;
    for (float& s : buf) {
        double repeat = tone.lowpass(line[idx]);
        // Only the dry sample and the filtered repeat go back in; `mix` scales what is heard, not
        // what recirculates. With feedback 0.35 the repeats run 1, 0.35, 0.1225 before the tone
        // filter's loss.
        line[idx] = s + feedback * repeat;
        if (++idx == line.size()) idx = 0;
        s += float(mix * repeat);
    }
}

void mixAt(Buffer& dst, const Buffer& src, long offset, double gain) {
    for (size_t j = 0; j < src.size(); ++j) {
        long k = offset + long(j);
        // Samples before the start are skipped and those past the end dropped; the destination
        // keeps its length.
        if (k < 0) continue;
        if (k >= long(dst.size())) break;
        dst[k] += float(gain * src[j]);
    }
}

void mixWrapped(Buffer& dst, const Buffer& src, long offset, double gain) {
    const long n = long(dst.size());
    if (n == 0) return;
    for (size_t j = 0; j < src.size(); ++j) {
        // `%` keeps the sign in C++, so n is added and the remainder taken again: offset -3 in a
        // loop of 10 lands on 7. A note longer than the loop wraps as often as it needs.
        long k = ((offset + long(j)) % n + n) % n;
        dst[k] += float(gain * src[j]);
    }
}

// `reps` must be at least 1 and `process` must keep the buffer's length, since the result is cut
// from its end. The default 3 gives two warm-up passes, so a tail should fade within two loop
// lengths.
Buffer periodic(const Buffer& loop, const std::function<void(Buffer&)>& process, int reps) {
    Buffer tiled;
    tiled.reserve(loop.size() * size_t(reps));
    for (int r = 0; r < reps; ++r) tiled.insert(tiled.end(), loop.begin(), loop.end());
    process(tiled);
    return Buffer(tiled.end() - long(loop.size()), tiled.end());
}

void setLength(Buffer& buf, double seconds) { buf.resize(size_t(toSamples(seconds)), 0.0f); }

void fadeEdges(Buffer& buf, double inSec, double outSec) {
    const long n = long(buf.size());
    // Each fade is capped at the buffer's length; in a short clip the two overlap and multiply.
    const long in = std::min(n, toSamples(inSec)), out = std::min(n, toSamples(outSec));
    for (long i = 0; i < in; ++i) buf[i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(in)));
    for (long i = 0; i < out; ++i)
        buf[n - 1 - i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(out)));
}

void dcBlock(Buffer& buf) {
    // About 0.99786, a corner near 15 Hz: low enough to remove an offset while leaving bass notes
    // alone.
    const double r = std::exp(-kTwoPi * 15.0 / kRate);
    double x1 = 0.0, y1 = 0.0;
    for (float& s : buf) {
        double y = s - x1 + r * y1;
        x1 = s;
        y1 = y;
        s = float(y);
    }
}

void scale(Buffer& buf, double gain) {
    for (float& s : buf) s = float(s * gain);
}

double peak(const Buffer& buf) {
    double p = 0.0;
    for (float s : buf) p = std::max(p, double(std::fabs(s)));
    return p;
}

double rms(const Buffer& buf) {
    if (buf.empty()) return 0.0;
    double sum = 0.0;
    for (float s : buf) sum += double(s) * s;
    return std::sqrt(sum / double(buf.size()));
}

void normalisePeak(Buffer& buf, double db) {
    double p = peak(buf);
    // A silent buffer is left as it is, avoiding a division by zero.
    if (p > 0.0) scale(buf, dbToGain(db) / p);
}

void normaliseRms(Buffer& buf, double db) {
    double r = rms(buf);
    if (r > 0.0) scale(buf, dbToGain(db) / r);
}

void softLimit(Buffer& buf, double ceilingDb) {
    // The curve leaves the knee with slope 1, so there is no corner, and tanh keeps it from
    // passing the ceiling. At -1.5 dB the ceiling is 0.841 and the knee 0.589, so an input of 1.0
    // comes out near 0.823.
    const double ceiling = dbToGain(ceilingDb), knee = 0.7 * ceiling, room = ceiling - knee;
    for (float& s : buf) {
        double a = std::fabs(s);
        if (a <= knee) continue;
        double limited = knee + room * std::tanh((a - knee) / room);
        s = float(std::copysign(limited, double(s)));
    }
}

bool writeWav(const std::string& path, const Buffer& buf) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    // Bytes go out low first by shifting, so the file is little-endian as WAV requires, whatever
    // the host's order.
    auto put16 = [&f](uint32_t v) { f.put(char(v & 0xff)).put(char((v >> 8) & 0xff)); };
    auto put32 = [&put16](uint32_t v) { put16(v & 0xffff), put16(v >> 16); };
    const uint32_t dataBytes = uint32_t(buf.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    put32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    f.write("data", 4);
    put32(dataBytes);
    for (float s : buf) {
        // Clamping first keeps an overshoot from wrapping to the opposite sign in int16_t.
        long v = std::lround(std::clamp(double(s), -1.0, 1.0) * 32767.0);
        put16(uint32_t(int16_t(v)) & 0xffff);
    }
    return bool(f);
}

}  // namespace snd
