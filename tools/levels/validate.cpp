// `validate`: solvability, the measures (from the cache, a sample taken again), duplicates, shapes
// and the climb by bands.
#include "validate.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "solver/solver.hpp"

namespace qm::levels {

std::string MeasureCache::keyOf(const Board& board, int fill) {
    const std::string text = formatBoard(numberedByFirstUse(board)) + "fill " + std::to_string(fill);
    std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

const Measures* MeasureCache::find(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

namespace {

nlohmann::json settingsOf(const MeasureOptions& o) {
    return {{"StateCap", o.stateCap}, {"Games", o.games}, {"Seed", o.seed}, {"MaxPours", o.maxPours}};
}

}  // namespace

MeasureCache MeasureCache::parse(const std::string& text, const MeasureOptions& expected) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error("not a JSON object");
    MeasureCache cache;
    if (!doc.contains("Settings") || doc["Settings"] != settingsOf(expected)) return cache;
    if (!doc.contains("Levels") || !doc["Levels"].is_object())
        throw std::runtime_error("\"Levels\" must be an object");
    for (const auto& [key, v] : doc["Levels"].items()) {
        if (!v.is_array() || v.size() != 4)
            throw std::runtime_error("\"" + key + "\" must be [states, doomed, shortest, lost games]");
        for (const auto& n : v)
            if (!n.is_number_integer())
                throw std::runtime_error("\"" + key + "\" holds a value that is no whole number");
        Measures m;
        m.states = v[0].get<std::uint32_t>();
        m.doomed = v[1].get<std::uint32_t>();
        m.shortest = v[2].get<int>();
        m.lostGames = v[3].get<std::uint32_t>();
        m.games = expected.games;
        m.overCap = m.states > expected.stateCap;
        cache.put(key, m);
    }
    return cache;
}

std::string MeasureCache::json(const MeasureOptions& options) const {
    std::string out =
        "{\n  \"About\": \"Measures of the catalogue's levels by content, written by quillmere-levels "
        "validate --write-cache; validate takes a sample again and fails if they disagree.\",\n";
    out += "  \"Settings\": " + settingsOf(options).dump() + ",\n  \"Levels\": {";
    bool first = true;
    for (const auto& [key, m] : entries_) {
        out += first ? "\n" : ",\n";
        first = false;
        // An over-cap level is kept as one state past the cap; nothing else of it is known.
        const std::uint32_t states = m.overCap ? static_cast<std::uint32_t>(options.stateCap + 1) : m.states;
        out += "    \"" + key + "\": [" + std::to_string(states) + ", " + std::to_string(m.doomed) + ", " +
               std::to_string(m.shortest) + ", " + std::to_string(m.lostGames) + "]";
    }
    out += "\n  }\n}\n";
    return out;
}

std::string cachePathFor(const std::string& cataloguePath) {
    const std::string suffix = ".json";
    if (cataloguePath.size() > suffix.size() &&
        cataloguePath.compare(cataloguePath.size() - suffix.size(), suffix.size(), suffix) == 0)
        return cataloguePath.substr(0, cataloguePath.size() - suffix.size()) + ".measures.json";
    return cataloguePath + ".measures.json";
}

// Solves the levels of a catalogue one by one, gathers figures and problems, and prints the
// figures as medians by band. validateCatalogue turns a level into a Board, solves it, and keeps
// the board so that firstDuplicate can compare canonical keys once the loop is done.
// printBandTable needs only the collected facts, in level order. Levels count from 1 throughout,
// which leaves 0 free to mean that no board repeats; sameAs is then left untouched.
int firstDuplicate(const std::vector<Board>& boards, int& sameAs) {
    std::unordered_map<std::string, int> seen;
    for (std::size_t l = 0; l < boards.size(); ++l) {
        // emplace leaves an existing entry alone, so a repeated key still holds the first level
        // that had it. Boards A, B, A return 3 with sameAs set to 1.
        auto [it, added] = seen.emplace(canonicalKey(boards[l]), static_cast<int>(l + 1));
        if (!added) {
            sameAs = it->second;
            return static_cast<int>(l + 1);
        }
    }
    return 0;
}

// Takes a copy because it sorts. An even count averages the middle two, so 1, 2, 3, 10 gives 2.5;
// a band with no solved level gives 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

namespace {

std::string range(const Band& b) {
    return "levels " + std::to_string(b.first) + "-" + std::to_string(b.last);
}

std::string fixed3(double x) {
    char s[32];
    std::snprintf(s, sizeof s, "%.3f", x);
    return s;
}

std::vector<double> bandDoomed(const std::vector<LevelReport>& levels, const Band& b) {
    std::vector<double> v;
    for (int l = b.first; l <= b.last; ++l) {
        const Measures& m = levels[static_cast<std::size_t>(l - 1)].measures;
        if (m.solvable()) v.push_back(m.doomedShare());
    }
    return v;
}

}  // namespace

std::vector<Problem> climbProblems(const std::vector<LevelReport>& levels, const std::vector<Band>& bands,
                                   std::vector<int>& spikes) {
    std::vector<Problem> problems;
    for (std::size_t b = 2; b < bands.size(); ++b) {  // band 0 teaches; band 1 is the first of 250
        const double now = median(bandDoomed(levels, bands[b])),
                     before = median(bandDoomed(levels, bands[b - 1]));
        if (now < before)
            problems.push_back({0, range(bands[b]) + ": median doomed share " + fixed3(now) + ", below " +
                                       fixed3(before) + " of " + range(bands[b - 1])});
    }
    const int n = static_cast<int>(levels.size());
    spikes.clear();
    for (int l = 1; l + kShapeWindow <= n; ++l) {
        std::vector<double> after;
        for (int k = l + 1; k <= l + kShapeWindow; ++k)
            after.push_back(levels[static_cast<std::size_t>(k - 1)].measures.doomedShare());
        if (levels[static_cast<std::size_t>(l - 1)].measures.doomedShare() > percentile(after, 0.9))
            spikes.push_back(l);
    }
    const int allowed = n / 100;  // 1% of the levels
    if (static_cast<int>(spikes.size()) > allowed) {
        std::string some;
        for (std::size_t i = 0; i < std::min<std::size_t>(spikes.size(), 8); ++i)
            some += (i ? ", " : "") + std::to_string(spikes[i]);
        problems.push_back({0, std::to_string(spikes.size()) +
                                   " spikes (levels harder than the 90th percentile "
                                   "of the 50 after them), more than 1% (" +
                                   std::to_string(allowed) + "): levels " + some +
                                   (spikes.size() > 8 ? ", ..." : "")});
    }
    std::unordered_map<std::string, int> lastAt;
    for (int l = 1; l <= n; ++l) {
        const std::string& shape = levels[static_cast<std::size_t>(l - 1)].shape;
        auto it = lastAt.find(shape);
        if (it != lastAt.end() && l - it->second < kShapeWindow)
            problems.push_back({l, "level " + std::to_string(l) + ": the same shape as level " +
                                       std::to_string(it->second) + " (" + shape + ")"});
        lastAt[shape] = l;
    }
    return problems;
}

Validation validateCatalogue(const levelseditor& catalogue, const ValidateOptions& options) {
    Validation v;
    std::vector<Board> boards;
    const std::size_t cap = options.measure.stateCap;
    for (std::size_t l = 0; l < catalogue.Levels.size(); ++l) {
        const int level = static_cast<int>(l + 1);
        const std::string where = "level " + std::to_string(level) + ": ";
        Board board = boardOfLevel(catalogue.Levels[l]);  // numbered by first use, as the generator's figures
        LevelReport report;
        report.colours = colourCount(board);
        report.bottles = static_cast<int>(board.bottles.size());
        report.fill = catalogue.Levels[l].FillingBottles;
        report.shape = shapeKey(board);
        if (report.colours > kMaxColours) {
            v.problems.push_back(
                {level, where + std::to_string(report.colours) + " colours, more than the solver holds"});
            report.measures.overCap = true;
        } else {
            SolveOptions proof;
            proof.fill = report.fill;
            const SolveResult r = solve(board, proof);
            report.solved = r.status == SolveStatus::Solved && sealsAfter(board, r.moves) >= report.fill;
            if (!report.solved)
                v.problems.push_back({level, where + (r.status == SolveStatus::GaveUp
                                                          ? "the solver gave up"
                                                          : "cannot be completed without an extra tube")});
            const std::string key = MeasureCache::keyOf(board, report.fill);
            const Measures* cached = options.cache ? options.cache->find(key) : nullptr;
            const bool sample = options.sampleEvery > 0 && (level - 1) % options.sampleEvery == 0;
            MeasureOptions mo = options.measure;
            mo.fill = report.fill;
            if (cached && !sample) {
                report.measures = *cached;
                ++v.fromCache;
            } else {
                report.measures = measure(board, mo);
                ++v.measured;
                if (cached) {
                    ++v.resampled;
                    if (!(*cached == report.measures))
                        v.problems.push_back({level, where + "the measures cache says " +
                                                         describe(*cached, cap) + ", measured " +
                                                         describe(report.measures, cap)});
                }
            }
            if (report.measures.overCap)
                v.problems.push_back({level, where + "more than " + std::to_string(cap) +
                                                 " reachable states without the tube; the stuck detector "
                                                 "may not answer"});
            else if (report.solved != report.measures.solvable())
                v.problems.push_back({level, where + "the solver and the measures disagree on whether it "
                                                     "can be completed"});
            v.cache.put(key, report.measures);
        }
        v.levels.push_back(std::move(report));
        boards.push_back(std::move(board));
    }
    int sameAs = 0;
    if (const int at = firstDuplicate(boards, sameAs))
        v.problems.push_back(
            {at, "level " + std::to_string(at) + ": the same board as level " + std::to_string(sameAs)});
    v.bands = bandsOf(static_cast<int>(v.levels.size()), options.teachingLevels, options.bandLevels);
    for (Problem& p : climbProblems(v.levels, v.bands, v.spikes)) v.problems.push_back(std::move(p));
    // Levels' problems in level order, then the catalogue's.
    std::stable_sort(v.problems.begin(), v.problems.end(), [](const Problem& a, const Problem& b) {
        return (a.level == 0 ? INT32_MAX : a.level) < (b.level == 0 ? INT32_MAX : b.level);
    });
    return v;
}

void printBandTable(const Validation& v, std::ostream& out) {
    out << "levels      colours bottles   states  doomed (p10-p90)      shortest  loss   (medians)\n";
    for (const Band& b : v.bands) {
        std::vector<double> colours, bottles, states, doomed, shortest, loss;
        for (int l = b.first; l <= b.last; ++l) {
            const LevelReport& r = v.levels[static_cast<std::size_t>(l - 1)];
            colours.push_back(r.colours);
            bottles.push_back(r.bottles);
            if (!r.measures.solvable()) continue;
            states.push_back(r.measures.states);
            doomed.push_back(r.measures.doomedShare());
            shortest.push_back(r.measures.shortest);
            loss.push_back(r.measures.lossRate());
        }
        char line[160];
        std::snprintf(line, sizeof line, "%5d-%-5d %7.1f %7.1f %8.0f  %.3f (%.3f-%.3f)  %8.1f  %.3f\n",
                      b.first, b.last, median(colours), median(bottles), median(states), median(doomed),
                      percentile(doomed, 0.1), percentile(doomed, 0.9), median(shortest), median(loss));
        out << line;
    }
    out << "states: reachable without the tube, bottle order aside; doomed: the share of them that cannot be "
           "finished;\nshortest: fewest pours; loss: the share of novice games that reached a doomed state\n";
    out << v.spikes.size() << " spikes (harder than the 90th percentile of the 50 levels after them)\n";
}

}  // namespace qm::levels
