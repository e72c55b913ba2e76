// The level generator. Each level draws its candidates in the shape the schedule gives its number
// and measures them (every reachable state, up to the shipped cap); the solvable one nearest the
// level's target doomed share wins, unless it repeats a board of the catalogue or a shape too
// close by. After the teaching stretch no level goes far above its target, and each band, once
// picked, is laid out by rising doomed share; at most 44 levels of a band may be easier than the
// band before's hardest, so that the band's start does not leave the one before's end standing
// out. A level's candidates depend only on the seed and its number, so the thread count changes
// nothing but the time taken; picks depend on them and earlier picks, and the last band is drawn
// whole, so a longer run keeps the levels of a shorter one.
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
    int draw = 0;       // its number among the level's draws: the last tie-break
};

// How far the candidate is from what its level asks: the distance to the target doomed share, a
// step above it counting twice one below (levels 1-3 take only boards without a doomed state, and
// level 1 rather 3 bottles than 4).
double scoreOf(const Measures& m, const Board& board, int level) {
    const double over = m.doomedShare() - targetDoomedShare(level);
    double score = over > 0 ? 2 * over : -over;
    if (level <= 3 && m.doomed > 0) score += 10;
    if (level == 1) score += static_cast<double>(board.bottles.size() - 3);
    return score;
}

// Draws a level makes at a time when none of its candidates will do: a fixed number, whatever the
// threads, so that the levels do not depend on them.
constexpr int kExtraDraws = 64;

// How far above its target a level after the teaching stretch may go.
constexpr double kOvershoot = 0.005;

// Candidates a level keeps: the best, and the hardest of the rest; more are drawn only if none of
// these will do.
constexpr std::size_t kKept = 8, kHardest = 4;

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
    c.draw = draw;
    return c;
}

bool better(const Candidate& a, const Candidate& b) {
    return std::tie(a.score, a.key, a.draw) < std::tie(b.score, b.key, b.draw);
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
    // The hardest few too, for a block's last level that must reach the block before's top.
    std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
        const double da = a.measures.doomedShare(), db = b.measures.doomedShare();
        return da != db ? da > db : std::tie(a.key, a.draw) < std::tie(b.key, b.draw);
    });
    std::vector<Candidate> hardest;
    while (!all.empty() && hardest.size() < kHardest && all.size() > kKept) {
        hardest.push_back(std::move(all.front()));
        all.erase(all.begin());
    }
    std::sort(all.begin(), all.end(), better);
    if (all.size() > kKept) all.resize(kKept);
    all.insert(all.end(), std::make_move_iterator(hardest.begin()), std::make_move_iterator(hardest.end()));
    std::stable_sort(all.begin(), all.end(), better);
    return all;
}

}  // namespace

namespace {

// 0 for the teaching stretch, then 1, 2, ... for the bands after it.
int bandOf(int level, int teaching, int bandLevels) {
    return level <= teaching ? 0 : 1 + (level - teaching - 1) / bandLevels;
}

// Lays a band's levels out by rising doomed share, each at the first place where it is no shape
// of the 49 levels before it (the band before included): then a level is harder than few of the
// levels after it only at the band's end, where the next band's first levels take over. Those
// must hold six as hard as the hardest of the 50 before the band among their first 44: when the
// band has more easier levels than that, its six easiest of the rest move up to places 39-44.
void arrange(std::vector<GeneratedLevel>& levels, int first, int last,
             std::unordered_map<std::string, int>& shapeLastAt) {
    // The hardest of the 50 levels before the band: six of the band's first 44 must be as hard.
    double before = 0;
    for (int l = std::max(1, first - kShapeWindow); l < first; ++l)
        before = std::max(before, levels[static_cast<std::size_t>(l - 1)].measures.doomedShare());
    std::vector<GeneratedLevel> band(levels.begin() + first - 1, levels.begin() + last);
    std::vector<std::string> keys, shapes;
    std::vector<std::size_t> order(band.size());
    for (std::size_t i = 0; i < band.size(); ++i) {
        order[i] = i;
        keys.push_back(canonicalKey(band[i].board));
        shapes.push_back(shapeKey(band[i].board));
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const double da = band[a].measures.doomedShare(), db = band[b].measures.doomedShare();
        return da != db ? da < db : keys[a] < keys[b];
    });
    // Too many easier than that: the six easiest of the others come before the 45th place.
    constexpr std::ptrdiff_t kLift = 6, kAt = kShapeWindow - 6 - kLift;
    const auto easier = std::count_if(order.begin(), order.end(),
                                      [&](std::size_t i) { return band[i].measures.doomedShare() < before; });
    if (easier > kAt + kLift && easier + kLift <= static_cast<std::ptrdiff_t>(order.size())) {
        std::vector<std::size_t> lifted(order.begin() + easier, order.begin() + easier + kLift);
        order.erase(order.begin() + easier, order.begin() + easier + kLift);
        order.insert(order.begin() + kAt, lifted.begin(), lifted.end());
    }
    for (int at = first; at <= last; ++at) {
        auto fits = [&](std::size_t i) {
            auto it = shapeLastAt.find(shapes[i]);
            return it == shapeLastAt.end() || at - it->second >= kShapeWindow;
        };
        auto pick = std::find_if(order.begin(), order.end(), fits);
        if (pick == order.end()) pick = order.begin();
        shapeLastAt[shapes[*pick]] = at;
        levels[static_cast<std::size_t>(at - 1)] = std::move(band[*pick]);
        order.erase(pick);
    }
}

}  // namespace

std::vector<GeneratedLevel> generateLevels(const GenerateOptions& options) {
    const int count = options.count;
    const int teaching = options.teachingLevels, bandLevels = options.bandLevels;
    // A band is laid out whole, so the last one is drawn to its end: a longer run keeps the levels.
    const int lastBand = bandOf(count, teaching, bandLevels);
    const int drawn = lastBand == 0 ? count : teaching + lastBand * bandLevels;
    int threads =
        options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, 64);
    std::vector<std::vector<Candidate>> pools(static_cast<std::size_t>(drawn));
    std::atomic<int> nextLevel{1}, done{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int level; (level = nextLevel++) <= drawn;) {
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
    std::unordered_set<std::string> bandShapes;        // shapes picked in the band so far
    double cover = 0;  // the hardest level of the band before (the teaching stretch's last 50)
    int below = 0;     // levels of this band that took less than `cover`
    int bandStart = 1;
    for (int level = 1; level <= drawn; ++level) {
        const int band = bandOf(level, teaching, bandLevels);
        auto& pool = pools[static_cast<std::size_t>(level - 1)];
        auto fresh = [&](const Candidate& c) {
            if (used.count(c.key) || (level <= 3 && c.measures.doomed > 0)) return false;
            if (band > 0) return !bandShapes.count(c.shape);
            auto it = shapeLastAt.find(c.shape);
            return it == shapeLastAt.end() || level - it->second >= kShapeWindow;
        };
        const double ceiling = band > 0 ? targetDoomedShare(level) + kOvershoot : 2.0;
        const bool mustCover = band > 0 && below >= kShapeWindow - 6;
        auto within = [&](const Candidate& c) {
            const double d = c.measures.doomedShare();
            return fresh(c) && d <= ceiling && (!mustCover || d >= cover);
        };
        auto chosen = std::find_if(pool.begin(), pool.end(), within);
        // None fits: draw more, still from the level's own seed; after two batches take the best
        // new board below the ceiling, then any new board.
        for (int more = drawsFor(level, options.candidates), batch = 0; chosen == pool.end();
             more += kExtraDraws, ++batch) {
            if (batch >= 2) {
                chosen = std::find_if(pool.begin(), pool.end(), [&](const Candidate& c) {
                    return fresh(c) && c.measures.doomedShare() <= ceiling;
                });
                if (chosen == pool.end()) chosen = std::find_if(pool.begin(), pool.end(), fresh);
                if (chosen != pool.end()) break;
            }
            if (more > 4096 + 64 * options.candidates)
                throw std::runtime_error("generate: no new board for level " + std::to_string(level));
            std::vector<Candidate> extra = candidatesFor(options, level, more, kExtraDraws, threads);
            pool.insert(pool.end(), std::make_move_iterator(extra.begin()),
                        std::make_move_iterator(extra.end()));
            std::stable_sort(pool.begin(), pool.end(), better);
            chosen = std::find_if(pool.begin(), pool.end(), within);
        }
        used.insert(chosen->key);
        if (band > 0) {
            bandShapes.insert(chosen->shape);
            below += chosen->measures.doomedShare() < cover;
        } else {
            shapeLastAt[chosen->shape] = level;
        }
        levels.push_back({std::move(chosen->board), chosen->measures});
        pool.clear();
        pool.shrink_to_fit();
        const bool bandEnds = level == drawn || bandOf(level + 1, teaching, bandLevels) != band;
        if (!bandEnds) continue;
        if (options.progress) std::cerr << "  picked levels up to " << level << "\n";
        if (band > 0) arrange(levels, bandStart, level, shapeLastAt);
        // The next band must cover this one's hardest levels near its end (the teaching
        // stretch's last 50).
        // A level that had to go above its ceiling does not raise the bar.
        cover = 0;
        for (int l = band > 0 ? bandStart : std::max(1, level - kShapeWindow + 1); l <= level; ++l)
            cover = std::max(cover, levels[static_cast<std::size_t>(l - 1)].measures.doomedShare());
        if (band > 0) cover = std::min(cover, targetDoomedShare(level) + kOvershoot);
        below = 0;
        bandShapes.clear();
        bandStart = level + 1;
    }
    levels.resize(static_cast<std::size_t>(count));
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
