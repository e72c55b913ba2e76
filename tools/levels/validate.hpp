// `validate`: every level of a catalogue solvable without an extra tube, within the shipped state
// cap and unlike every other; the measures per band; and the catalogue's climb: no band after the
// teaching stretch easier than the one before, few spikes, no shape twice within 50 levels.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "generator.hpp"
#include "measure.hpp"
#include "puzzle/rules/level_catalogue.hpp"
#include "schedule.hpp"

namespace qm::levels {

// Measures of levels by their content: the board as numbered by first use and its target.
class MeasureCache {
public:
    static std::string keyOf(const Board& board, int fill);
    const Measures* find(const std::string& key) const;
    void put(const std::string& key, const Measures& m) { entries_[key] = m; }
    std::size_t size() const { return entries_.size(); }

    // The file form: JSON with the settings the measures were taken with. Throws
    // std::runtime_error naming what is wrong; a cache taken with other settings reads as empty.
    static MeasureCache parse(const std::string& text, const MeasureOptions& expected);
    std::string json(const MeasureOptions& options) const;

private:
    std::map<std::string, Measures> entries_;
};

// The cache file beside a catalogue: "levels.json" -> "levels.measures.json".
std::string cachePathFor(const std::string& cataloguePath);

struct Problem {
    int level = 0;     // from 1; 0 for the catalogue as a whole
    std::string what;  // "level N: ..." or "levels A-B: ..."
};

struct LevelReport {
    int colours = 0, bottles = 0, fill = 0;
    bool solved = false;  // the solver's proof, without an extra tube
    Measures measures;
    std::string shape;
};

struct ValidateOptions {
    MeasureOptions measure{};             // its state cap is the shipped one
    const MeasureCache* cache = nullptr;  // measures taken before; a sample is taken again
    int sampleEvery = 97;                 // levels 1, 1 + n, 1 + 2n, ... are measured even if cached
    int teachingLevels = kTeachingLevels;
    int bandLevels = kBandLevels;
};

struct Validation {
    std::vector<LevelReport> levels;
    std::vector<Problem> problems;  // levels in order, then the catalogue's
    std::vector<Band> bands;
    std::vector<int> spikes;  // levels harder than the 90th percentile of the 50 after them
    int measured = 0, fromCache = 0, resampled = 0;
    MeasureCache cache;  // every level's measures, to write back
};

// Proves and measures every level (single-threaded, so the time is what one core of CI takes).
Validation validateCatalogue(const levelseditor& catalogue, const ValidateOptions& options = {});

// The climb's checks on per-level figures, apart for tests: bands whose median doomed share falls
// below the band before (after the teaching stretch), spikes, and levels within the window of an
// earlier one of the same shape.
std::vector<Problem> climbProblems(const std::vector<LevelReport>& levels, const std::vector<Band>& bands,
                                   std::vector<int>& spikes);

// Number of the first level whose key was met before, or 0; `sameAs` gets the earlier level.
int firstDuplicate(const std::vector<Board>& boards, int& sameAs);

// The table per band: medians of colours, bottles, states, doomed share (and its 10th and 90th
// percentiles), shortest solution and the novice's loss rate.
void printBandTable(const Validation& v, std::ostream& out);

double median(std::vector<double> values);
// The nearest-rank percentile, p in (0, 1].
double percentile(std::vector<double> values, double p);

}  // namespace qm::levels
