// The game's voices. Each renders one note into its own buffer, tail included; the effects and
// the music sequencer place and mix those buffers.
#pragma once

#include "synth.hpp"

namespace snd {

// Warm FM electric piano: bright bark on the strike that mellows as it rings.
Buffer ePiano(double freq, double gate, double vel);
// Soft vibraphone-like mallet with a slow motor tremolo; carries the menu melody.
Buffer vibes(double freq, double gate, double vel);
// Wooden mallet with tuned overtones (1 : 4 : 10), short and round.
Buffer marimba(double freq, double vel);
// Glockenspiel-style chime; `length` scales how long it rings.
Buffer bell(double freq, double vel, double length);
// Thin, inharmonic glass ring for taps and sparkles.
Buffer glass(double freq, double vel, double length);
// Round bass: sine with a little second and third harmonic, gently saturated.
Buffer softBass(double freq, double gate, double vel);
// Three detuned band-limited saws through a soft low-pass, slow attack and long release.
Buffer pad(double freq, double gate, double vel, Rng& rng);
// Gentle percussion.
Buffer kick(double vel);
Buffer shaker(double vel, Rng& rng);
Buffer woodTick(double freq, double vel);
// A rising-pitch sine blip with a quick decay: how a bubble in liquid rings.
Buffer bubble(double freq, double vel, double rise, double tau);
Buffer whiteNoise(double seconds, Rng& rng);

}  // namespace snd
