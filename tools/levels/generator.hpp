// The level generator: seeded random boards of each level's shape, measured, and picked level by
// level nearest the schedule's doomed share, no two levels the same board and no two within 50
// levels the same shape.
#pragma once
#include <cstdint>
#include <vector>

#include "measure.hpp"
#include "puzzle/rules/level_catalogue.hpp"
#include "schedule.hpp"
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

// Full bottles of `colours` colours, four layers each, that look unsorted (no bottle of one
// colour, no run of three, few equal neighbours), then `empties` empty bottles.
Board randomBoard(Rng& rng, int colours, int empties);

// A board of the shape: its layers shuffled so that no bottle holds a run of three or starts
// one colour and few layers sit on their own colour, the filled bottles in random order, the
// empty ones last.
Board shapedBoard(Rng& rng, const Shape& shape);

struct GeneratedLevel {
    Board board;
    Measures measures;
};

struct GenerateOptions {
    std::uint64_t seed = 1;
    int count = 5000;
    int candidates = 40;                   // boards drawn per level (fewer in the teaching stretch)
    int threads = 0;                       // 0: one per core; the result does not depend on it
    MeasureOptions measure{};              // its state cap is the shipped one
    int teachingLevels = kTeachingLevels;  // the stretch before the bands, and the bands laid
    int bandLevels = kBandLevels;          // out by rising doomed share (smaller in tests)
    bool progress = false;                 // a line on stderr now and then
};

// Levels 1 to count. A level's candidates depend only on the seed and its number, and its pick
// only on them and the levels before it, so the first N levels of a longer run are the N levels
// of a shorter one.
std::vector<GeneratedLevel> generateLevels(const GenerateOptions& options);

// The catalogue records of the boards. Colour identity j is identities[j]; each level's colours
// are shuffled, keeping identities in order of first appearance over the catalogue, so identity j
// is the j-th entry of the colour list.
levelseditor catalogueOf(const std::vector<Board>& boards, const std::vector<Color>& identities,
                         std::uint64_t seed);

}  // namespace qm::levels
