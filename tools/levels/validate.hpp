// `validate`: every level of a catalogue solvable without an extra tube and unlike every other,
// and the difficulty table by bands of 50 levels.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "generator.hpp"
#include "puzzle/rules/level_catalogue.hpp"

namespace qm::levels {

inline constexpr int kBandSize = 50;

struct Problem {
    int level = 0;     // from 1
    std::string what;  // "level N: ..."
};

struct Validation {
    std::vector<LevelFacts> facts;  // per level
    std::vector<Problem> problems;  // in level order
};

// Solves every level (single-threaded, so the time is what one core of CI takes).
Validation validateCatalogue(const levelseditor& catalogue);

// Number of the first level whose key was met before, or 0; `sameAs` gets the earlier level.
int firstDuplicate(const std::vector<Board>& boards, int& sameAs);

// The band table and whether each median rises band over band.
void printBandTable(const std::vector<LevelFacts>& facts, std::ostream& out);

}  // namespace qm::levels
