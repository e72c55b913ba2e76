// The board as one plain value, and the pour rule as pure functions over it. Every bottle holds its
// layers bottom first, how many of them count and whether it is sealed; the board holds its bottles
// in board order and the seals that complete the level. The gameplay scene keeps the board in play
// as this value (LevelContainer_qm), its hint and stuck detector read it, and the solver and the
// level tools take it as their board. Colours are small integers: in the game the index in the
// level's colour list, in the tools the letters of a board text numbered by first appearance.
#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <vector>

#include "puzzle/rules/rules.hpp"

namespace qm::rules {

// A slot that has never held a layer.
inline constexpr int kNoColour = -1;

struct Bottle {
    // All four slots, bottom first. Only the first `count` are the bottle's layers; the slots above
    // keep what they last held (the game shows the pour's colour there from its start, and a source
    // keeps the layers it poured away), which no rule reads and no comparison sees.
    std::array<int, kCapacity> layers{kNoColour, kNoColour, kNoColour, kNoColour};
    int count = 0;
    bool sealed = false;

    Bottle() = default;
    Bottle(std::initializer_list<int> bottomFirst) : Bottle(bottomFirst.begin(), bottomFirst.end()) {}
    template <class It>
    Bottle(It first, It last) {
        for (; first != last; ++first) push_back(*first);
    }

    // The counted layers as a small container, bottom first.
    std::size_t size() const { return static_cast<std::size_t>(count); }
    bool empty() const { return count == 0; }
    const int* begin() const { return layers.data(); }
    const int* end() const { return layers.data() + count; }
    int* begin() { return layers.data(); }
    int* end() { return layers.data() + count; }
    int operator[](std::size_t i) const { return layers[i]; }
    int& operator[](std::size_t i) { return layers[i]; }
    int back() const { return layers[static_cast<std::size_t>(count - 1)]; }
    void pop_back() { --count; }
    // Throws std::length_error past four layers.
    void push_back(int colour) {
        if (count >= kCapacity) throw std::length_error("a bottle holds at most 4 layers");
        layers[static_cast<std::size_t>(count++)] = colour;
    }

    // The counted layers and the seal; what the slots above the count hold is not compared.
    friend bool operator==(const Bottle& a, const Bottle& b) {
        if (a.count != b.count || a.sealed != b.sealed) return false;
        for (int i = 0; i < a.count; ++i)
            if (a.layers[static_cast<std::size_t>(i)] != b.layers[static_cast<std::size_t>(i)]) return false;
        return true;
    }
};

struct Board {
    std::vector<Bottle> bottles;  // board order
    int target = 0;               // seals that complete the level; 0 where nothing says
    friend bool operator==(const Board&, const Board&) = default;
};

// A pour from bottle `from` into bottle `to`, both counted from 0 in board order.
struct Pour {
    int from = 0, to = 0;
    friend bool operator==(Pour, Pour) = default;
};

// A bottle may give a pour when it is not sealed and holds a layer.
bool canPourFrom(const Bottle& source);
// The whole pour rule: two different bottles of the board, a source that may give, and a target
// that is not sealed and is empty, or has room under the same top colour.
bool canPour(const Board& board, Pour pour);

// The layers the rule moves from source to target, in place: the source's top run as far as it
// fits; a target that then holds four of one colour is sealed. 0 for a refused pour, which changes
// nothing. Slots above a count are not touched: the moved layers are written into the target only.
int pourInPlace(Bottle& source, Bottle& target);

struct Poured {
    Board board;          // the board after the pour; the same board when it was refused
    int moved = 0;        // layers that changed hands; 0: refused
    bool sealed = false;  // the pour sealed its target
};
Poured apply(const Board& board, Pour pour);

int sealedCount(const Board& board);
// The level is complete once its target of seals is made (never for a target of 0).
bool isComplete(const Board& board);

// The first legal pour in board order: the lowest source, then for it the lowest target. Bottles
// marked in `skip` (board order; missing entries are false) are neither source nor target.
std::optional<Pour> firstLegalPour(const Board& board, const std::vector<bool>& skip = {});

// The same board with its colours renumbered 0, 1, ... in order of first use (bottles in order,
// layers bottom first), as the solver reports its figures on.
Board numberedByFirstUse(const Board& board);
// The part of the board still in play, as the solver searches it: the unsealed bottles, colours
// numbered by first use, and as target the seals still missing.
Board inPlay(const Board& board);

}  // namespace qm::rules
