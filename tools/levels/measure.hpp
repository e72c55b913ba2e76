// What a level is like to play, from every state a player can reach: how many there are, the
// share of them from which the level can no longer be finished (the doomed share), the fewest
// pours that finish it, and how often a seeded novice who prefers pours onto a matching colour
// loses it. States are those reachable without the extra tube, boards that differ only in bottle
// order counted once; a finished board is the end of a game and is not played on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "solver/board.hpp"

namespace qm::levels {

struct MeasureOptions {
    std::size_t stateCap = 100'000;  // stop counting here and report the board as over the cap
    int fill = -1;                   // seals that finish the board; -1: every one it can make
    int games = 256;                 // novice games played
    std::uint64_t seed = 1;          // the novice's dice
    int maxPours = 400;              // a game that has not ended by then counts as not lost
};

struct Measures {
    bool overCap = false;         // more reachable states than the cap: nothing else is known
    std::uint32_t states = 0;     // reachable states, the start and finished boards included
    std::uint32_t doomed = 0;     // of them, those from which no sequence of pours finishes
    int shortest = -1;            // fewest pours that finish; -1 when none does
    std::uint32_t lostGames = 0;  // novice games that reached a doomed state
    int games = 0;

    double doomedShare() const { return states ? static_cast<double>(doomed) / states : 0.0; }
    double lossRate() const { return games ? static_cast<double>(lostGames) / games : 0.0; }
    bool solvable() const { return !overCap && shortest >= 0; }
    friend bool operator==(const Measures&, const Measures&) = default;
};

// Measures the board as it is numbered by first use (so a renamed or reordered copy measures the
// same). Throws BoardError for a board the solver cannot hold.
Measures measure(const Board& board, const MeasureOptions& options = {});

// "states 1234  doomed 0.312  shortest 27  loss 0.45", or "over the cap of N states".
std::string describe(const Measures& m, std::size_t cap);

}  // namespace qm::levels
