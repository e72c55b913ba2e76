// The puzzle's rules on a bottle's layers: the pour rule, how much a pour moves and the seal test.
// The board value (board.hpp) plays them on small colour numbers, the bottles' own top-colour
// values on their display colours; standard library and src/core only, templated on the layer type.
#pragma once
#include <algorithm>
#include <array>
#include <string>

#include "core/color.hpp"

namespace qm::rules {

// Layers a bottle holds when full; fixed by the game, not authored.
inline constexpr int kCapacity = 4;

// `layers` is anything indexable (an array, a pointer, a vector) holding a bottle's layers bottom
// first; only layers[0] .. layers[n - 1] count, since the game leaves stale colours above the count.

// Length of the run of top layers that share the top colour, counted down to the first
// mismatch; 0 for an empty bottle.
template <class Layers>
constexpr int topRun(const Layers& layers, int n) {
    if (n <= 0) return 0;
    int run = 1;
    while (run < n && layers[n - 1 - run] == layers[n - 1]) ++run;
    return run;
}

// Whether the first n layers are one colour (true for an empty bottle).
template <class Layers>
constexpr bool isUniform(const Layers& layers, int n) {
    for (int i = 1; i < n; ++i)
        if (!(layers[i] == layers[0])) return false;
    return true;
}

// The seal test, applied to the target at the end of a pour: four layers of one colour. A bottle
// that merely starts a level like this is not sealed; only a pour target becomes sealed.
template <class Layers>
constexpr bool isSealedSet(const Layers& layers, int n) {
    return n == kCapacity && isUniform(layers, n);
}

// The target side of the pour rule: an empty bottle takes anything; otherwise it needs room and a
// top colour equal to the poured one.
constexpr bool canPour(int targetCount, bool topsMatch) {
    return targetCount == 0 || (targetCount < kCapacity && topsMatch);
}

// The whole pour rule. A sealed bottle never takes part in a pour, and an empty one has nothing to pour.
template <class Source, class Target>
constexpr bool canPour(const Source& source, int sourceCount, bool sourceSealed, const Target& target,
                       int targetCount, bool targetSealed) {
    if (sourceSealed || targetSealed || sourceCount <= 0) return false;
    return canPour(targetCount, targetCount > 0 && target[targetCount - 1] == source[sourceCount - 1]);
}

// Layers that move: the source's whole top run if it fits, else as many as the target has room for.
// Layers below the run never move in one pour.
constexpr int amountToMove(int sourceRun, int targetCount) {
    return std::min(sourceRun, kCapacity - targetCount);
}

// A colour's text form, the key of the colour list: "RGBA(r, g, b, a)", each component fixed-point
// with three decimals and a '.' whatever the locale.
std::string colourText(const Color& colour);

}  // namespace qm::rules
