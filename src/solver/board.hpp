// The solver's and the level tools' board is the rules' board value (puzzle/rules/board.hpp),
// named here as the tools use it; its plain-text form; and the key that tells two boards apart up
// to renaming colours and reordering bottles.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/rules/board.hpp"
#include "puzzle/rules/level_catalogue.hpp"

namespace qm::levels {

inline constexpr int kMaxBottles = 16;  // the board's slots
inline constexpr int kMaxColours = 15;  // a layer is four bits in the solver, 0 meaning none

using Bottle = rules::Bottle;  // colours 0, 1, 2, ..., bottom layer first
using Board = rules::Board;
// A move of the tools: pour from bottle `from` into bottle `to`, both counted from 0.
using Move = rules::Pour;

// A board text that cannot be read, with its line number in the message.
class BoardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The plain-text form: one bottle a line, layers bottom first as letters (one letter a colour,
// case counts, spaces ignored), "-" for an empty bottle; blank lines and lines starting with '#'
// are skipped. Letters are numbered by first appearance.
Board parseBoard(std::string_view text);
std::string formatBoard(const Board& board);

// Number of distinct colours.
int colourCount(const Board& board);

// Seals a board can reach when every colour is gathered: each four layers of a colour make one.
int sealableCount(const Board& board);

// The same string for two boards exactly when one is the other with its colours renamed and its
// bottles reordered: the smallest encoding over all bottle orders, colours named by first use.
std::string canonicalKey(const Board& board);

// The board with its colours renumbered 0, 1, ... in order of first use. The solver's figures are
// taken on this form, so a board and its colour-shuffled catalogue record report the same.
using rules::numberedByFirstUse;

// A catalogue level as a board: colour identities by their text form, numbered from 0 in the
// level's order of first appearance.
Board boardOfLevel(const leveldata& level);

// Moves as text, one "3 -> 7" a line, bottles numbered from 1.
std::string formatMoves(const std::vector<Move>& moves);

}  // namespace qm::levels
