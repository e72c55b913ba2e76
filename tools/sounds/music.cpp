// The two music loops: a small sequencer that places notes on a circular timeline, so tails
// wrap to the start, and runs reverb and echo in steady state so the loop point is seamless.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "instruments.hpp"
#include "sounds.hpp"

namespace snd {
namespace {

struct Chord {
    int bass;                  // MIDI note of the root in the bass register
    std::vector<int> voicing;  // MIDI notes for keys and pad
    double beats = 4.0;
};

struct Note {
    double beat;  // within the bar
    int midi;
    double beats;
};

// One loop in the making: named stems, each the loop's exact length, mixed at the end with its
// own reverb and echo sends.
class Loop {
public:
    Loop(int bpm, int bars, uint64_t seed)
        : beatSamples_(60L * kRate / bpm),
          beatSec_(60.0 / bpm),
          length_(beatSamples_ * bars * 4),
          rng_(seed) {}

    double beatSec() const { return beatSec_; }
    Rng& rng() { return rng_; }

    // Places a note with a few milliseconds of human looseness and a little velocity drift.
    void put(const std::string& stem, const Buffer& note, double beat, double gain, double loose = 0.004) {
        Buffer& s = stems_.try_emplace(stem, size_t(length_), 0.0f).first->second;
        long at = std::lround(beat * double(beatSamples_)) + toSamples(rng_.range(-loose, loose));
        mixWrapped(s, note, at, gain * rng_.range(0.93, 1.0));
    }

    double vel(double v) { return v * rng_.range(0.92, 1.05); }

    struct Send {
        double level, reverb, echo;
    };

    Buffer mix(const std::map<std::string, Send>& sends, const ReverbParams& room, double echoBeats) {
        Buffer dry(length_, 0.0f), verb(length_, 0.0f), echo(length_, 0.0f);
        for (const auto& [name, send] : sends) {
            auto it = stems_.find(name);
            if (it == stems_.end()) continue;
            mixAt(dry, it->second, 0, send.level);
            mixAt(verb, it->second, 0, send.level * send.reverb);
            mixAt(echo, it->second, 0, send.level * send.echo);
        }
        const double echoSec = echoBeats * beatSec_;
        Buffer echoed = periodic(echo, [&](Buffer& b) {
            const Buffer sent = b;
            addEcho(b, echoSec, 0.35, 1.0, 2600.0);
            for (size_t i = 0; i < b.size(); ++i) b[i] -= sent[i];  // keep the repeats only
        });
        mixAt(verb, echoed, 0, 0.5);  // echoes bloom into the room too
        Buffer wet = periodic(verb, [&](Buffer& b) { b = reverbWet(b, room); });
        mixAt(dry, echoed, 0, 1.0);
        mixAt(dry, wet, 0, 1.0);
        return periodic(dry, [](Buffer& b) {
            dcBlock(b);
            // A gentle presence shelf so the mallets and keys speak on a phone speaker, and a
            // low-pass that rounds off any glassy edge in the top octave.
            Svf presence(1800.0, 0.6), air(11000.0, 0.6);
            for (float& s : b) {
                double x = s;
                s = float(air.lowpass(x + 0.9 * presence.highpass(x)));
            }
        });
    }

private:
    long beatSamples_;
    double beatSec_;
    long length_;
    Rng rng_;
    std::map<std::string, Buffer> stems_;
};

// Levels the finished loop for the game (music sits under the effects), then starts the file at
// the quietest, flattest sample in the last few milliseconds before the downbeat: the very first
// play then begins from near silence, and rotating a loop keeps it a loop.
Buffer finish(Buffer loop) {
    normaliseRms(loop, -18.0);
    softLimit(loop, -1.5);
    const long n = long(loop.size()), window = toSamples(0.03);
    long best = 0;
    double bestCost = 1e9;
    for (long i = n - window; i < n; ++i) {
        double cost = std::fabs(loop[i]) + 20.0 * std::fabs(loop[(i + 1) % n] - loop[i]);
        if (cost < bestCost) bestCost = cost, best = i;
    }
    std::rotate(loop.begin(), loop.begin() + best, loop.end());
    return loop;
}

double hz(int midi) { return midiToHz(midi); }

}  // namespace

Buffer makeMenuMusic() {
    // 84 bpm, F major, twelve bars: a phrase, its answer, and a bridge that leads home.
    const int bars = 12;
    Loop loop(84, bars, 4242);
    const Chord fmaj7{41, {53, 57, 60, 64}}, am7{45, {55, 57, 60, 64}}, bbmaj7{46, {53, 57, 62, 65}},
        c9sus{48, {58, 62, 65, 67}, 2.0}, c9sus4{48, {58, 62, 65, 67}}, c7{48, {58, 60, 64, 67}, 2.0},
        dm7{38, {53, 57, 60, 62}}, gm7{43, {53, 58, 62, 65}};
    const std::vector<std::vector<Chord>> chart = {{fmaj7},  {am7}, {bbmaj7}, {c9sus4},
                                                   {fmaj7},  {dm7}, {gm7},    {c9sus4},
                                                   {bbmaj7}, {am7}, {gm7},    {c9sus, c7}};
    const std::vector<std::vector<Note>> melody = {
        {{0, 81, 1.5}, {1.5, 79, 0.5}, {2, 77, 1}, {3, 84, 1}},
        {{0, 81, 1.5}, {1.5, 79, 0.5}, {2, 76, 2}},
        {{0, 77, 1}, {1, 81, 1}, {2, 86, 1.5}, {3.5, 84, 0.5}},
        {{0, 86, 1}, {1, 84, 1}, {2, 79, 2}},
        {{0, 81, 1.5}, {1.5, 79, 0.5}, {2, 77, 1}, {3, 84, 1}},
        {{0, 86, 1.5}, {1.5, 84, 0.5}, {2, 81, 2}},
        {{0, 79, 1}, {1, 81, 0.5}, {1.5, 82, 0.5}, {2, 86, 1}, {3, 84, 1}},
        {{0, 79, 1.5}, {1.5, 81, 0.5}, {2, 79, 2}},
        {{0, 86, 1.5}, {1.5, 84, 0.5}, {2, 81, 1}, {3, 77, 1}},
        {{0, 76, 1}, {1, 79, 1}, {2, 81, 1}, {3, 84, 1}},
        {{0, 82, 1.5}, {1.5, 81, 0.5}, {2, 79, 1}, {3, 77, 1}},
        {{0, 79, 2}, {2, 76, 1}, {3.5, 79, 0.5}},
    };
    const double b = loop.beatSec();

    for (int bar = 0; bar < bars; ++bar) {
        const double start = bar * 4.0;
        double beat = start;
        for (const Chord& ch : chart[bar]) {
            // Keys: a gently strummed chord, then a softer re-strike of the top on the "and" of 3.
            for (size_t k = 0; k < ch.voicing.size(); ++k) {
                double strum = 0.012 * double(k) / b;
                loop.put("keys", ePiano(hz(ch.voicing[k]), 1.9 * b, loop.vel(0.6)), beat + strum, 1.0);
                if (ch.beats >= 4.0 && k > 0)
                    loop.put("keys", ePiano(hz(ch.voicing[k]), 1.2 * b, loop.vel(0.4)), beat + 2.5 + strum,
                             0.8);
                loop.put("pad", pad(hz(ch.voicing[k]), ch.beats * b, 0.3, loop.rng()), beat, 1.0, 0.0);
            }
            // Bass: root, a pickup on the root and the fifth to walk into the next bar.
            if (ch.beats >= 4.0) {
                loop.put("bass", softBass(hz(ch.bass), 2.2 * b, loop.vel(0.85)), beat, 1.0);
                loop.put("bass", softBass(hz(ch.bass), 0.4 * b, loop.vel(0.5)), beat + 2.5, 1.0);
                loop.put("bass", softBass(hz(ch.bass + 7), 0.9 * b, loop.vel(0.65)), beat + 3.0, 1.0);
            } else {
                loop.put("bass", softBass(hz(ch.bass), (ch.beats - 0.2) * b, loop.vel(0.8)), beat, 1.0);
            }
            beat += ch.beats;
        }
        // The tune: vibes doubled quietly by the keys, which gives the pure mallet a body.
        for (const Note& n : melody[bar]) {
            double gate = n.beats * b * 0.95;
            loop.put("melody", vibes(hz(n.midi), gate, loop.vel(0.7)), start + n.beat, 1.0);
            loop.put("melody", ePiano(hz(n.midi), gate, loop.vel(0.45)), start + n.beat, 0.35);
        }

        // Light kit: soft kick on 1 and the "and" of 3, a tick on 2 and 4, swung shaker eighths.
        loop.put("drums", kick(loop.vel(0.7)), start, 1.0, 0.0);
        loop.put("drums", kick(loop.vel(0.45)), start + 2.5, 1.0, 0.0);
        for (double tick : {1.0, 3.0}) loop.put("drums", woodTick(1750.0, loop.vel(0.5)), start + tick, 1.0);
        for (int e = 0; e < 8; ++e) {
            bool off = e % 2;
            double when = start + e * 0.5 + (off ? 0.06 : 0.0);
            loop.put("drums", shaker(loop.vel(off ? 0.55 : 0.3), loop.rng()), when, 1.0);
        }
    }

    return finish(loop.mix({{"keys", {1.0, 0.3, 0.0}},
                            {"pad", {0.55, 0.6, 0.0}},
                            {"bass", {0.5, 0.0, 0.0}},
                            {"melody", {1.0, 0.45, 0.35}},
                            {"drums", {0.6, 0.15, 0.0}}},
                           {0.78, 0.45, 0.02}, 0.75));
}

Buffer makeGameplayMusic() {
    // 98 bpm, C major, sixteen bars of marimba arpeggios; a sparse bell tune in every other
    // phrase so it never asks for attention while the player thinks.
    const int bars = 16;
    Loop loop(98, bars, 9898);
    const Chord cmaj7{48, {60, 64, 67, 71}}, am7{45, {60, 64, 67, 69}}, fmaj7{41, {60, 64, 65, 69}},
        g6{43, {59, 62, 64, 67}}, em7{40, {59, 62, 64, 67}}, dm7{38, {60, 62, 65, 69}},
        gsus{43, {55, 60, 62, 67}, 2.0}, g{43, {55, 59, 62, 67}, 2.0};
    const std::vector<std::vector<Chord>> chart = {{cmaj7}, {am7},     {fmaj7}, {g6},     {cmaj7}, {em7},
                                                   {fmaj7}, {gsus, g}, {am7},   {em7},    {fmaj7}, {cmaj7},
                                                   {dm7},   {em7},     {fmaj7}, {gsus, g}};
    std::vector<std::vector<Note>> melody(bars);
    melody[4] = {{0, 79, 2}, {2, 76, 1}, {3, 79, 1}};
    melody[5] = {{0, 83, 2}, {2, 79, 2}};
    melody[6] = {{0, 81, 2}, {2, 84, 1}, {3, 81, 1}};
    melody[7] = {{0, 79, 3}};
    melody[12] = {{0, 81, 2}, {2, 84, 2}};
    melody[13] = {{0, 83, 2}, {2, 79, 2}};
    melody[14] = {{0, 81, 1}, {1, 79, 1}, {2, 76, 2}};
    melody[15] = {{0, 74, 2}};
    const int patterns[2][8] = {{0, 1, 2, 3, 4, 3, 2, 1}, {0, 2, 1, 3, 2, 4, 3, 1}};
    const double b = loop.beatSec();

    for (int bar = 0; bar < bars; ++bar) {
        const double start = bar * 4.0;
        double beat = start;
        for (const Chord& ch : chart[bar]) {
            std::vector<int> tones = ch.voicing;
            tones.push_back(ch.voicing[1] + 12);
            const int steps = int(ch.beats * 2.0);
            for (int e = 0; e < steps; ++e) {
                int tone = tones[patterns[bar % 2][(int(beat - start) * 2 + e) % 8]];
                double v = e % 2 ? 0.45 : 0.6;
                loop.put("arp", marimba(hz(tone), loop.vel(v)), beat + e * 0.5, 1.0);
            }
            for (int tone : ch.voicing)
                loop.put("pad", pad(hz(tone - 12), ch.beats * b, 0.3, loop.rng()), beat, 1.0, 0.0);
            if (ch.beats >= 4.0) {
                loop.put("bass", softBass(hz(ch.bass), 1.8 * b, loop.vel(0.8)), beat, 1.0);
                loop.put("bass", softBass(hz(ch.bass + 7), 0.9 * b, loop.vel(0.6)), beat + 2.0, 1.0);
                loop.put("bass", softBass(hz(ch.bass), 0.9 * b, loop.vel(0.55)), beat + 3.0, 1.0);
            } else {
                loop.put("bass", softBass(hz(ch.bass), (ch.beats - 0.2) * b, loop.vel(0.75)), beat, 1.0);
            }
            beat += ch.beats;
        }
        for (const Note& n : melody[bar])
            loop.put("melody", bell(hz(n.midi), loop.vel(0.6), std::min(2.4, n.beats * b + 1.0)),
                     start + n.beat, 1.0);

        loop.put("drums", kick(loop.vel(0.6)), start, 1.0, 0.0);
        loop.put("drums", kick(loop.vel(0.4)), start + 2.0, 1.0, 0.0);
        loop.put("drums", woodTick(2100.0, loop.vel(0.4)), start + 3.0, 1.0);
        for (int e = 0; e < 8; ++e) {
            bool off = e % 2;
            loop.put("drums", shaker(loop.vel(off ? 0.45 : 0.22), loop.rng()), start + e * 0.5, 1.0);
        }
    }

    return finish(loop.mix({{"arp", {0.9, 0.3, 0.0}},
                            {"pad", {0.5, 0.6, 0.0}},
                            {"bass", {0.5, 0.0, 0.0}},
                            {"melody", {0.8, 0.5, 0.4}},
                            {"drums", {0.55, 0.12, 0.0}}},
                           {0.75, 0.5, 0.02}, 0.75));
}

}  // namespace snd
