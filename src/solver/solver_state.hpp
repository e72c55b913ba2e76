// The solver's compact state and its pours: sixteen 16-bit bottle words, four bits a layer.
// Internal to the solver and its benchmark; the rules module stays the reference it is tested against.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

namespace qm::levels::detail {

// Layer i of a bottle sits in bits 4i..4i+3 as colour + 1; 0 means no layer, so an empty bottle
// is 0. Words with a gap under a layer are no bottle and mark slots out of play.
using Word = std::uint16_t;
inline constexpr Word kAbsent = 0xF000;  // a slot with no bottle
inline constexpr Word sealedWord(int layer) {
    return static_cast<Word>(0xF000 | layer);
}  // sealed, by colour
inline constexpr int kSlots = 16;

struct WordInfo {
    std::uint8_t count = 0;   // layers
    std::uint8_t top = 0;     // top layer's value (colour + 1)
    std::uint8_t run = 0;     // top run
    std::uint8_t runs = 0;    // runs of one colour, bottom to top
    std::uint8_t bottom = 0;  // bottom layer's value
    bool inPlay = false;      // a real, unsealed bottle (possibly empty)
};

// One entry for every word, built on first use.
const WordInfo* wordInfo();

struct State {
    std::array<Word, kSlots> w{};
    friend bool operator==(const State&, const State&) = default;
};

// Bottles sorted by word: a board and its reordering are one state, and equal words sit together.
inline void canonicalise(State& s) {
    for (int i = 1; i < kSlots; ++i) {
        const Word v = s.w[i];
        int j = i;
        for (; j > 0 && s.w[j - 1] > v; --j) s.w[j] = s.w[j - 1];
        s.w[j] = v;
    }
}

inline std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

inline std::uint64_t hashState(const State& s) {
    std::uint64_t part[4];
    static_assert(sizeof part == sizeof s.w);
    std::copy_n(reinterpret_cast<const unsigned char*>(s.w.data()), sizeof part,
                reinterpret_cast<unsigned char*>(part));
    return mix(part[0] ^ mix(part[1] ^ mix(part[2] ^ mix(part[3]))));
}

// The words after pouring `from` into `to` under the rules, if the pour is legal; a target that
// ends with four of one colour becomes its sealed word.
inline bool pourWords(Word from, Word to, Word& newFrom, Word& newTo) {
    const WordInfo* info = wordInfo();
    const WordInfo& a = info[from];
    const WordInfo& b = info[to];
    if (!a.inPlay || !b.inPlay || a.count == 0) return false;
    if (b.count != 0 && (b.count == 4 || b.top != a.top)) return false;
    const int k = std::min<int>(a.run, 4 - b.count);
    newFrom = static_cast<Word>(from & ((1u << (4 * (a.count - k))) - 1));
    Word add = 0;
    for (int i = 0; i < k; ++i) add = static_cast<Word>(add | (a.top << (4 * (b.count + i))));
    newTo = static_cast<Word>(to | add);
    if (b.count + k == 4 && info[newTo].run == 4) newTo = sealedWord(a.top);
    return true;
}

// Every pour worth trying from a canonical state, as (source slot, target slot, new source word,
// new target word). Skipped because they lead to states met anyway: a source or target equal to
// the one beside it, every empty target but the first, and a single-run bottle poured whole into an
// empty one (that only moves the bottle; a full one is kept, since the pour seals it).
template <class Visit>
void forEachPour(const State& s, Visit&& visit) {
    const WordInfo* info = wordInfo();
    const int firstEmpty = s.w[0] == 0 ? 0 : -1;  // 0 is the smallest word
    for (int i = 0; i < kSlots; ++i) {
        const WordInfo& a = info[s.w[i]];
        if (!a.inPlay || a.count == 0 || (i > 0 && s.w[i - 1] == s.w[i])) continue;
        for (int j = 0; j < kSlots; ++j) {
            if (j == i) continue;
            const Word to = s.w[j];
            const WordInfo& b = info[to];
            if (!b.inPlay) continue;
            if (b.count == 0) {
                if (j != firstEmpty || (a.run == a.count && a.count < 4)) continue;
            } else {
                if (b.count == 4 || b.top != a.top) continue;
                const int prev = j - 1 == i ? j - 2 : j - 1;
                if (prev >= 0 && s.w[prev] == to) continue;
            }
            Word newFrom = 0, newTo = 0;
            pourWords(s.w[i], to, newFrom, newTo);
            visit(i, j, newFrom, newTo);
        }
    }
}

}  // namespace qm::levels::detail
