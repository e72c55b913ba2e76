// The level generator. Each level draws its candidates in the shape the schedule gives its number
// and measures them (every reachable state, up to the shipped cap); the solvable one nearest the
// level's target doomed share wins, unless it repeats a board of the catalogue or the shape of one
// of the 49 levels before. A level's candidates depend only on the seed and its number, so the
// thread count changes nothing but the time taken, and the pick only on them and earlier picks.
#include "generator.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <iostream>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "solver/solver.hpp"

namespace qm::levels {

std::uint64_t Rng::next() {  // SplitMix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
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

Board shapedBoard(Rng& rng, const Shape& shape) {
    const int k = shape.colours;
    const int full = shape.fullBottles();
    std::vector<int> sizes(static_cast<std::size_t>(full), 4);
    sizes.insert(sizes.end(), static_cast<std::size_t>(shape.threes), 3);
    sizes.insert(sizes.end(), static_cast<std::size_t>(shape.twos), 2);
    const int allowedNeighbours = std::max(1, k / 3);
    for (;;) {
        std::vector<int> layers;
        for (int c = 0; c < k; ++c) layers.insert(layers.end(), 4, c);
        rng.shuffle(layers);
        Board board;
        int equalNeighbours = 0;
        bool runOfThree = false;
        std::size_t at = 0;
        for (int size : sizes) {
            Bottle bottle(layers.begin() + static_cast<std::ptrdiff_t>(at),
                          layers.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(size)));
            at += static_cast<std::size_t>(size);
            for (std::size_t i = 1; i < bottle.size(); ++i) {
                equalNeighbours += bottle[i] == bottle[i - 1];
                runOfThree =
                    runOfThree || (i >= 2 && bottle[i] == bottle[i - 1] && bottle[i - 1] == bottle[i - 2]);
            }
            board.bottles.push_back(std::move(bottle));
        }
        if (runOfThree || equalNeighbours > allowedNeighbours) continue;
        rng.shuffle(board.bottles);
        board.bottles.insert(board.bottles.end(), static_cast<std::size_t>(shape.empties), Bottle{});
        return board;
    }
}

namespace {

struct Candidate {
    Board board;
    Measures measures;
    std::string key;    // the board up to colour names and bottle order
    std::string shape;  // shapeKey
    double score = 0;   // lower is nearer the level's aim
};

// How far the candidate is from what its level asks: levels 1-3 must have no doomed state (and
// level 1 rather 3 bottles than 4); otherwise the distance to the target doomed share, a step
// above it counting three times one below, so that a level without a close candidate falls short
// of the curve rather than stands out above the levels after it.
double scoreOf(const Measures& m, const Board& board, int level) {
    const double over = m.doomedShare() - targetDoomedShare(level);
    double score = over > 0 ? 3 * over : -over;
    if (level <= 3 && m.doomed > 0) score += 10;
    if (level == 1) score += static_cast<double>(board.bottles.size() - 3);
    return score;
}

// Candidates a level keeps, best first; more are drawn only if all of these are taken.
constexpr std::size_t kKept = 8;

int drawsFor(int level, int candidates) {
    if (level <= kTeachingLevels) return std::max(1, std::min(candidates, 8 + level / 4));
    return candidates;
}

Candidate drawCandidate(std::uint64_t seed, int level, int draw, const MeasureOptions& options, bool& ok) {
    Rng rng(seed * 0x100000001b3ULL ^ (static_cast<std::uint64_t>(level) << 20) ^
            static_cast<std::uint64_t>(draw));
    Shape shape = shapeFor(level);
    if (level == 1 && draw % 2 == 1) shape.empties = 2;  // the tutorial's fallback: 4 bottles
    Candidate c;
    c.board = shapedBoard(rng, shape);
    MeasureOptions noGames = options;  // the novice plays only the chosen boards
    noGames.games = 0;
    c.measures = measure(c.board, noGames);
    ok = c.measures.solvable();
    if (!ok) return c;
    c.key = canonicalKey(c.board);
    c.shape = shapeKey(c.board);
    c.score = scoreOf(c.measures, c.board, level);
    return c;
}

bool better(const Candidate& a, const Candidate& b) {
    return std::tie(a.score, a.key) < std::tie(b.score, b.key);
}

// The best kKept solvable candidates among draws [first, first + n) of the level, spread over
// `threads` workers.
std::vector<Candidate> candidatesFor(const GenerateOptions& o, int level, int first, int n, int threads) {
    std::vector<std::vector<Candidate>> parts(static_cast<std::size_t>(threads));
    auto work = [&](int t) {
        for (int draw = first + t; draw < first + n; draw += threads) {
            bool ok = false;
            Candidate c = drawCandidate(o.seed, level, draw, o.measure, ok);
            if (ok) parts[static_cast<std::size_t>(t)].push_back(std::move(c));
        }
    };
    if (threads == 1) {
        work(0);
    } else {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) workers.emplace_back(work, t);
        for (std::thread& w : workers) w.join();
    }
    std::vector<Candidate> all;
    for (auto& p : parts)
        for (auto& c : p) all.push_back(std::move(c));
    std::sort(all.begin(), all.end(), better);
    if (all.size() > kKept) all.resize(kKept);
    return all;
}

}  // namespace

std::vector<GeneratedLevel> generateLevels(const GenerateOptions& options) {
    const int count = options.count;
    int threads =
        options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, 64);
    std::vector<std::vector<Candidate>> pools(static_cast<std::size_t>(count));
    std::atomic<int> nextLevel{1}, done{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int level; (level = nextLevel++) <= count;) {
                pools[static_cast<std::size_t>(level - 1)] =
                    candidatesFor(options, level, 0, drawsFor(level, options.candidates), 1);
                const int d = ++done;
                if (options.progress && d % 250 == 0) std::cerr << "  measured " << d << " levels\n";
            }
        });
    for (std::thread& w : workers) w.join();

    std::vector<GeneratedLevel> levels;
    std::unordered_set<std::string> used;
    std::unordered_map<std::string, int> shapeLastAt;  // shape key -> the latest level with it
    for (int level = 1; level <= count; ++level) {
        auto& pool = pools[static_cast<std::size_t>(level - 1)];
        auto fresh = [&](const Candidate& c) {
            auto it = shapeLastAt.find(c.shape);
            return !used.count(c.key) && (it == shapeLastAt.end() || level - it->second >= kShapeWindow);
        };
        auto chosen = std::find_if(pool.begin(), pool.end(), fresh);
        // All taken: draw more, still from the level's own seed, until one is new.
        for (int more = drawsFor(level, options.candidates); chosen == pool.end(); more += 8 * threads) {
            if (more > 4096 + 64 * options.candidates)
                throw std::runtime_error("generate: no new board for level " + std::to_string(level));
            pool = candidatesFor(options, level, more, 8 * threads, threads);
            chosen = std::find_if(pool.begin(), pool.end(), fresh);
        }
        used.insert(chosen->key);
        shapeLastAt[chosen->shape] = level;
        levels.push_back({std::move(chosen->board), chosen->measures});
        pool.clear();
        pool.shrink_to_fit();
    }
    // The chosen boards measured again with the novice's games.
    workers.clear();
    nextLevel = 1;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int level; (level = nextLevel++) <= count;) {
                GeneratedLevel& l = levels[static_cast<std::size_t>(level - 1)];
                l.measures = measure(l.board, options.measure);
            }
        });
    for (std::thread& w : workers) w.join();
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
