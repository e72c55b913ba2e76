// The game's clips, each built from the synthesis kit; make_sounds.cpp levels and writes them.
#pragma once

#include "synth.hpp"

namespace snd {

Buffer makeButton();
Buffer makeSelect();
Buffer makePop();
Buffer makeError();
Buffer makeWater();
Buffer makeConfetti();
Buffer makeLevelComplete();
Buffer makeStar();
Buffer makeCoins();

// Both tunes are exact loops: the last sample runs straight on into the first.
Buffer makeMenuMusic();
Buffer makeGameplayMusic();

}  // namespace snd
