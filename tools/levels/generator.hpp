// The level generator: seeded random boards, each proven solvable by the solver, picked level by
// level to follow a rising difficulty curve, with no two levels the same board.
#pragma once
#include <cstdint>
#include <vector>

#include "puzzle/rules/level_catalogue.hpp"
#include "solver/board.hpp"

namespace qm::levels {

// A small seeded generator, the same on every platform (the standard distributions are not).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    template <class T>
    void shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[static_cast<std::size_t>(below(static_cast<int>(i)))]);
    }

private:
    std::uint64_t state_;
};

// What the solver says about a level.
struct LevelFacts {
    int colours = 0;
    int bottles = 0;
    int shortest = -1;           // fewest pours; -1 when unsolvable
    std::uint64_t expanded = 0;  // states the shortest proof expanded: the difficulty figure
    std::uint64_t deadEnds = 0;  // states met with no useful pour
    int lowerBound = 0;
};

LevelFacts factsOf(const Board& board);

// Full bottles of `colours` colours, four layers each, that look unsorted (no bottle of one
// colour, no run of three, few equal neighbours), then `empties` empty bottles.
Board randomBoard(Rng& rng, int colours, int empties);

struct GeneratedLevel {
    Board board;
    LevelFacts facts;
};

struct GenerateOptions {
    std::uint64_t seed = 1;
    int count = 1000;
    int candidates = 128;  // boards tried per level
    int threads = 0;       // 0: one per core; the result does not depend on it
};

std::vector<GeneratedLevel> generateLevels(const GenerateOptions& options);

// The catalogue records of the boards. Colour identity j is identities[j]; each level's colours
// are shuffled, keeping identities in order of first appearance over the catalogue, so identity j
// is the j-th entry of the colour list.
levelseditor catalogueOf(const std::vector<Board>& boards, const std::vector<Color>& identities,
                         std::uint64_t seed);

}  // namespace qm::levels
