// The level generator. Each level has two targets on smooth rising curves: its shortest solution
// length and the solver's search effort proving it (the difficulty figure). Random candidate boards
// with the colour counts that fit the length (about three pours a colour) are drawn, and the one
// nearest the length, then nearest the effort, wins. A level's candidates depend only on the seed
// and its number, so the thread count changes nothing but the time taken.
#include "generator.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>
#include <tuple>

#include "solver/solver.hpp"

namespace qm::levels {

std::uint64_t Rng::next() {  // SplitMix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

LevelFacts factsOf(const Board& board) {
    SolveOptions options;
    options.shortest = true;
    const SolveResult r = solve(numberedByFirstUse(board), options);
    LevelFacts facts;
    facts.colours = colourCount(board);
    facts.bottles = static_cast<int>(board.bottles.size());
    facts.shortest = r.status == SolveStatus::Solved ? static_cast<int>(r.moves.size()) : -1;
    facts.expanded = r.stats.expanded;
    facts.deadEnds = r.stats.deadEnds;
    facts.lowerBound = r.stats.lowerBound;
    return facts;
}

// Full bottles that look unsorted: none of one colour (which would look sealed), no run of
// three, and few equal neighbours, so the start is never half done.
Board randomBoard(Rng& rng, int colours, int empties) {
    for (;;) {
        std::vector<int> layers;
        for (int c = 0; c < colours; ++c) layers.insert(layers.end(), 4, c);
        rng.shuffle(layers);
        Board board;
        int equalNeighbours = 0;
        bool runOfThree = false;
        for (int b = 0; b < colours; ++b) {
            Bottle bottle(layers.begin() + 4 * b, layers.begin() + 4 * b + 4);
            for (int i = 1; i < 4; ++i)
                equalNeighbours +=
                    bottle[static_cast<std::size_t>(i)] == bottle[static_cast<std::size_t>(i - 1)];
            runOfThree =
                runOfThree || (bottle[1] == bottle[2] && (bottle[0] == bottle[1] || bottle[2] == bottle[3]));
            board.bottles.push_back(std::move(bottle));
        }
        if (runOfThree || equalNeighbours > colours / 3) continue;
        board.bottles.insert(board.bottles.end(), static_cast<std::size_t>(empties), Bottle{});
        return board;
    }
}

namespace {

constexpr int kMostColours = 12;  // 12 colours and 2 empty bottles: 14, so two extra tubes still fit

// The target shortest solution: 7 pours for the two-colour start, 40 at the end, rising fast at
// first and slower later, as the boards fill up.
double targetLength(int level, int count) {
    const double x = count > 1 ? static_cast<double>(level - 1) / (count - 1) : 0.0;
    return 7.0 + 33.0 * std::sqrt(x);
}

// Random boards need about three pours a colour. Draws alternate between the two colour counts
// around the target, so the pick, not a fixed step, decides where the next colour comes in.
// Levels 1 and 2 have two colours, later ones at least three.
int coloursFor(int level, int count, int draw) {
    if (level <= 2) return 2;
    const int k = static_cast<int>(std::floor((targetLength(level, count) - 1.0) / 3.0)) + draw % 2;
    return std::clamp(k, 3, kMostColours);
}

// The tutorial board has one empty bottle, every other two.
int emptiesFor(int level) { return level == 1 ? 1 : 2; }

struct Candidate {
    Board board;
    LevelFacts facts;
    std::string key;
};

// The solvable ones among `n` boards drawn for the level, from draw number `first` on.
std::vector<Candidate> candidatesFor(std::uint64_t seed, int level, int count, int first, int n) {
    std::vector<Candidate> out;
    for (int draw = first; draw < first + n; ++draw) {
        Rng rng(seed * 0x100000001b3ULL ^ (static_cast<std::uint64_t>(level) << 20) ^
                static_cast<std::uint64_t>(draw));
        Board board = randomBoard(rng, coloursFor(level, count, draw), emptiesFor(level));
        LevelFacts facts = factsOf(board);
        if (facts.shortest < 0) continue;
        std::string key = canonicalKey(board);
        out.push_back({std::move(board), facts, std::move(key)});
    }
    return out;
}

// The target search effort of the shortest proof, the difficulty figure: from about the length
// itself (nothing to refute) to six times it at the end.
double targetEffort(int level, int count) {
    const double x = count > 1 ? static_cast<double>(level - 1) / (count - 1) : 0.0;
    return targetLength(level, count) * (1.0 + 5.0 * std::pow(x, 1.5));
}

// Of the new candidates, the one nearest the length target, and of those the one nearest the
// effort target on a log scale. The tutorial takes the easiest.
const Candidate* pick(const std::vector<Candidate>& pool, const std::set<std::string>& used, int level,
                      int count) {
    std::vector<const Candidate*> fresh;
    for (const Candidate& c : pool)
        if (!used.count(c.key)) fresh.push_back(&c);
    if (fresh.empty()) return nullptr;
    const double length = level == 1 ? 0.0 : targetLength(level, count);
    const double effort = std::log(level == 1 ? 1.0 : targetEffort(level, count));
    // The length comes first, the rounded target if any candidate has it; then the effort.
    auto score = [&](const Candidate* c) {
        return std::make_tuple(std::abs(c->facts.shortest - std::round(length)),
                               std::abs(std::log(static_cast<double>(c->facts.expanded)) - effort), c->key);
    };
    return *std::min_element(fresh.begin(), fresh.end(),
                             [&](auto* a, auto* b) { return score(a) < score(b); });
}

}  // namespace

std::vector<GeneratedLevel> generateLevels(const GenerateOptions& options) {
    const int count = options.count;
    std::vector<std::vector<Candidate>> pools(static_cast<std::size_t>(count));
    int threads =
        options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, 64);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int level = 1 + t; level <= count; level += threads)
                pools[static_cast<std::size_t>(level - 1)] =
                    candidatesFor(options.seed, level, count, 0, options.candidates);
        });
    for (std::thread& w : workers) w.join();

    std::vector<GeneratedLevel> levels;
    std::set<std::string> used;
    for (int level = 1; level <= count; ++level) {
        auto& pool = pools[static_cast<std::size_t>(level - 1)];
        const Candidate* chosen = pick(pool, used, level, count);
        // Small boards run out of new ones; draw more, still from the level's own seed.
        for (int more = options.candidates; !chosen && more < 64 * options.candidates;
             more += options.candidates) {
            auto extra = candidatesFor(options.seed, level, count, more, options.candidates);
            pool.insert(pool.end(), extra.begin(), extra.end());
            chosen = pick(pool, used, level, count);
        }
        if (!chosen) throw std::runtime_error("generate: no new board for level " + std::to_string(level));
        used.insert(chosen->key);
        levels.push_back({chosen->board, chosen->facts});
    }
    return levels;
}

levelseditor catalogueOf(const std::vector<Board>& boards, const std::vector<Color>& identities,
                         std::uint64_t seed) {
    levelseditor catalogue;
    Rng rng(seed ^ 0xc0105ULL);  // its own stream, apart from the boards' draws
    int met = 0;                 // identities met so far, in order
    for (std::size_t l = 0; l < boards.size(); ++l) {
        const Board& board = boards[l];
        const int k = colourCount(board);
        if (k > static_cast<int>(identities.size()))
            throw std::runtime_error("level " + std::to_string(l + 1) + ": more colours than identities");
        std::vector<int> identity(static_cast<std::size_t>(k));
        for (int c = 0; c < k; ++c) identity[static_cast<std::size_t>(c)] = c;
        rng.shuffle(identity);
        // Identities new to the catalogue must appear in order: hand them out again by first use.
        int next = met;
        std::vector<bool> done(static_cast<std::size_t>(k), false);
        for (const Bottle& bottle : board.bottles)
            for (int c : bottle)
                if (!done[static_cast<std::size_t>(c)] && identity[static_cast<std::size_t>(c)] >= met) {
                    done[static_cast<std::size_t>(c)] = true;
                    identity[static_cast<std::size_t>(c)] = next++;
                }
        met = std::max(met, next);
        leveldata level{std::to_string(l + 1), k, {}};
        for (std::size_t b = 0; b < board.bottles.size(); ++b) {
            TotalBottles bottle{std::to_string(b + 1), {}};
            for (int c : board.bottles[b])
                bottle.ColorsInBottle.push_back(
                    identities[static_cast<std::size_t>(identity[static_cast<std::size_t>(c)])]);
            level.TotalNumberofBottles.push_back(std::move(bottle));
        }
        catalogue.Levels.push_back(std::move(level));
    }
    return catalogue;
}

}  // namespace qm::levels
