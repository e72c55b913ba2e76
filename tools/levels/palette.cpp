// The palette search: simulated annealing over colours on a 1/40 sRGB grid, scoring a set by its
// worst pair, where a pair's figure is the smallest of its CIEDE2000 differences in each vision,
// each divided by the separation that vision needs (20 normal, 7.5 for the dichromats, Machado
// 2009 at full severity). Candidates are kept bright and saturated so they read as candy on the
// game's dark purple.
#include "palette.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "generator.hpp"
#include "puzzle/rules/rules.hpp"

namespace qm::levels {

namespace {

constexpr int kGrid = 40;  // channel steps; k / 40 has at most three decimals

// Keeps the four Lab values with the colour, so that comparing two candidates needs no fresh
// simulation. makeCandidate sets both together; changing a channel alone would leave seen out of
// date.
struct Candidate {
    int r = 0, g = 0, b = 0;  // grid steps
    std::array<Lab, 4> seen;  // as each vision sees it
};

Rgb rgbOf(int r, int g, int b) { return {r / double(kGrid), g / double(kGrid), b / double(kGrid)}; }

// Bright and saturated; orange to yellow hues only when light, so nothing turns brown or olive.
bool looksLikeCandy(const Lab& lab) {
    const double chroma = std::hypot(lab.a, lab.b);
    double hue = std::atan2(lab.b, lab.a) * 180.0 / 3.14159265358979323846;
    if (hue < 0) hue += 360;
    if (lab.l < 56 || lab.l > 92 || chroma < 50) return false;
    // With enough chroma, a colour at hue 60 and lightness 65 is refused and one at lightness 75
    // passes; at hue 300 both pass.
    return !(hue > 40 && hue < 140 && lab.l < 70);
}

bool makeCandidate(int r, int g, int b, Candidate& out) {
    if (r < 0 || g < 0 || b < 0 || r > kGrid || g > kGrid || b > kGrid) return false;
    const Rgb rgb = rgbOf(r, g, b);
    // Tested on the colour as normal vision sees it, and before out is written: on failure out is
    // unchanged, which propose and Annealer::run rely on.
    if (!looksLikeCandy(toLab(rgb))) return false;
    out.r = r, out.g = g, out.b = b;
    for (std::size_t v = 0; v < 4; ++v) out.seen[v] = toLab(simulate(rgb, kVisions[v]));
    return true;
}

// A pair's figure: 1 or more when it keeps every separation.
double pairFigure(const Candidate& x, const Candidate& y) {
    // With separations of 20 and 7.5, a normal difference of 30 gives 1.5, but a protanopia
    // difference of 6 gives 0.8, so the pair's figure is at most 0.8.
    double figure = deltaE2000(x.seen[0], y.seen[0]) / kNormalSeparation;
    for (std::size_t v = 1; v < 4; ++v)
        figure = std::min(figure, deltaE2000(x.seen[v], y.seen[v]) / kDichromatSeparation);
    return figure;
}

// The worst pair rules; the few next-worst pull the search off its plateaus.
double setScore(const std::vector<std::vector<double>>& figures) {
    std::vector<double> all;
    for (std::size_t i = 0; i < figures.size(); ++i)
        for (std::size_t j = i + 1; j < figures.size(); ++j) all.push_back(figures[i][j]);
    std::partial_sort(all.begin(), all.begin() + std::min<std::ptrdiff_t>(6, std::ssize(all)), all.end());
    double next = 0;
    for (std::size_t k = 1; k < std::min<std::size_t>(6, all.size()); ++k) next += all[k];
    // Figures 0.90, 0.95, 1.00, 1.00, 1.05 and 1.10 score 0.90 + 0.02 * 5.10 = 1.002, so a score
    // above 1 does not prove that each pair keeps its separations. There must be at least one
    // pair.
    return all[0] + 0.02 * next;
}

// Refines one random set by changing a colour at a time. figures_ holds the pair figures of set_,
// so each change to set_[i] must be followed by refresh(i). The pool and the generator are held by
// reference and must outlive the object.
class Annealer {
public:
    Annealer(const std::vector<Candidate>& pool, int size, Rng& rng) : pool_(pool), rng_(rng) {
        // The pool must not be empty, since below(0) would divide by zero. The same colour may be
        // drawn twice; that pair's figure is 0, which the search then moves away from.
        for (int i = 0; i < size; ++i)
            set_.push_back(pool_[static_cast<std::size_t>(rng_.below(static_cast<int>(pool_.size())))]);
        figures_.assign(set_.size(), std::vector<double>(set_.size(), 0));
        for (std::size_t i = 0; i < set_.size(); ++i) refresh(i);
    }

    std::vector<Candidate> run(int steps) {
        double score = setScore(figures_), bestScore = score;
        std::vector<Candidate> best = set_;
        for (int step = 0; step < steps; ++step) {
            // Falls from 0.05 through 0.005 halfway to nearly 0.0005. A loss of 0.01 is accepted
            // with a chance of about 0.82 at the start and hardly ever at the end.
            const double temperature = 0.05 * std::pow(0.01, step / double(steps));
            const std::size_t i = static_cast<std::size_t>(rng_.below(static_cast<int>(set_.size())));
            const Candidate old = set_[i];
            // A refused proposal has left set_[i] alone, so there is nothing to undo, but it still
            // uses up a step.
            if (!propose(set_[i])) continue;
            refresh(i);
            const double next = setScore(figures_);
            const double chance = static_cast<double>(rng_.next() % 1000000) / 1e6;
            if (next >= score || chance < std::exp((next - score) / temperature)) {
                score = next;
                if (score > bestScore) bestScore = score, best = set_;
            } else {
                // The figures have to go back with the colour, or later scores would mix in the
                // refused one.
                set_[i] = old;
                refresh(i);
            }
        }
        return best;
    }

private:
    // A step to a nearby grid colour, or now and then a jump anywhere in the pool.
    bool propose(Candidate& c) {
        if (rng_.below(10) == 0) {
            c = pool_[static_cast<std::size_t>(rng_.below(static_cast<int>(pool_.size())))];
            return true;
        }
        // Each channel moves by -2 to 2 grid steps, at most 0.05.
        return makeCandidate(c.r + rng_.below(5) - 2, c.g + rng_.below(5) - 2, c.b + rng_.below(5) - 2, c);
    }

    // Redoes only row and column i: 11 pairs of 66 for 12 colours. The diagonal stays 0 and
    // setScore never reads it.
    void refresh(std::size_t i) {
        for (std::size_t j = 0; j < set_.size(); ++j)
            if (j != i) figures_[i][j] = figures_[j][i] = pairFigure(set_[i], set_[j]);
    }

    const std::vector<Candidate>& pool_;
    Rng& rng_;
    std::vector<Candidate> set_;
    std::vector<std::vector<double>> figures_;
};

// Greedy order: the best-separated pair first, then each next colour the one whose worst pair
// with those before it is best.
std::vector<Candidate> ordered(std::vector<Candidate> set) {
    std::vector<Candidate> out;
    std::size_t bi = 0, bj = 1;
    for (std::size_t i = 0; i < set.size(); ++i)
        for (std::size_t j = i + 1; j < set.size(); ++j)
            if (pairFigure(set[i], set[j]) > pairFigure(set[bi], set[bj])) bi = i, bj = j;
    out.push_back(set[bi]);
    out.push_back(set[bj]);
    // bj is the larger index and goes first; erasing bi before it would shift bj down by one.
    set.erase(set.begin() + static_cast<std::ptrdiff_t>(bj));
    set.erase(set.begin() + static_cast<std::ptrdiff_t>(bi));
    while (!set.empty()) {
        std::size_t pick = 0;
        double pickFigure = -1;
        for (std::size_t k = 0; k < set.size(); ++k) {
            double worst = 1e9;
            for (const Candidate& c : out) worst = std::min(worst, pairFigure(c, set[k]));
            if (worst > pickFigure) pickFigure = worst, pick = k;
        }
        out.push_back(set[pick]);
        set.erase(set.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return out;
}

std::vector<std::vector<double>> figuresOf(const std::vector<Candidate>& set) {
    std::vector<std::vector<double>> f(set.size(), std::vector<double>(set.size(), 0));
    for (std::size_t i = 0; i < set.size(); ++i)
        for (std::size_t j = i + 1; j < set.size(); ++j) f[i][j] = f[j][i] = pairFigure(set[i], set[j]);
    return f;
}

}  // namespace

std::vector<Rgb> designPalette(const PaletteOptions& options) {
    std::vector<Candidate> pool;
    Candidate c;
    for (int r = 0; r <= kGrid; ++r)
        for (int g = 0; g <= kGrid; ++g)
            for (int b = 0; b <= kGrid; ++b)
                if (makeCandidate(r, g, b, c)) pool.push_back(c);
    // One generator serves all restarts, so each goes on from where the last one stopped instead
    // of repeating its draws.
    Rng rng(options.seed);
    std::vector<Candidate> best;
    double bestScore = -1;
    for (int restart = 0; restart < options.restarts; ++restart) {
        Annealer annealer(pool, options.size, rng);
        std::vector<Candidate> found = annealer.run(options.steps);
        const double score = setScore(figuresOf(found));
        if (score > bestScore) bestScore = score, best = found;
    }
    std::vector<Rgb> palette;
    for (const Candidate& k : ordered(best)) palette.push_back(rgbOf(k.r, k.g, k.b));
    return palette;
}

std::string paletteJson(const std::vector<Rgb>& palette) {
    std::string text =
        "{\n  \"About\": \"Display colours, entry j for the j-th colour of the colour list. Made by "
        "quillmere-levels palette; see tools/levels/palette.cpp.\",\n  \"NewColors\": [\n";
    for (std::size_t i = 0; i < palette.size(); ++i) {
        char line[96];
        // Three decimals write grid colours exactly, as 13 / 40 is 0.325. JSON allows no comma
        // after the last entry.
        std::snprintf(line, sizeof line, "    [%.3f, %.3f, %.3f, 1.000]%s\n", palette[i].r, palette[i].g,
                      palette[i].b, i + 1 < palette.size() ? "," : "");
        text += line;
    }
    return text + "  ]\n}\n";
}

std::vector<Rgb> parsePalette(std::string_view text) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(std::string("palette: not valid JSON (") + e.what() + ")");
    }
    if (!root.is_object() || !root.contains("NewColors") || !root["NewColors"].is_array())
        throw std::runtime_error("palette: \"NewColors\" must be an array");
    std::vector<Rgb> palette;
    for (const auto& entry : root["NewColors"]) {
        if (!entry.is_array() || entry.size() != 4 ||
            !std::all_of(entry.begin(), entry.end(), [](auto& v) { return v.is_number(); }))
            throw std::runtime_error("palette: entry " + std::to_string(palette.size()) +
                                     " must be 4 numbers");
        // The fourth number must be present but is dropped, since Rgb is built from three.
        palette.push_back({entry[0].get<double>(), entry[1].get<double>(), entry[2].get<double>()});
    }
    return palette;
}

levelseditor recoloured(levelseditor catalogue, const std::vector<Rgb>& palette) {
    const std::vector<std::string> list = colourList(catalogue);
    if (list.size() > palette.size())
        throw std::runtime_error("the catalogue has " + std::to_string(list.size()) +
                                 " colours, the palette " + std::to_string(palette.size()));
    std::map<std::string, Color> shown;
    for (std::size_t j = 0; j < list.size(); ++j)
        shown[list[j]] = {static_cast<float>(palette[j].r), static_cast<float>(palette[j].g),
                          static_cast<float>(palette[j].b), 1.0f};
    // Each layer is visited once and looked up by its old text, so a new colour that equals
    // another identity's old one is not replaced again. The keys come from colourList on this same
    // catalogue, taken before any layer changes.
    for (leveldata& level : catalogue.Levels)
        for (TotalBottles& bottle : level.TotalNumberofBottles)
            for (Color& layer : bottle.ColorsInBottle) layer = shown.at(rules::colourText(layer));
    return catalogue;
}

std::array<double, 4> paletteReport(const std::vector<Rgb>& palette) {
    std::array<double, 4> report{};
    // Plain CIEDE2000 differences in the order of kVisions, not divided by the separations as in
    // pairFigure.
    for (std::size_t v = 0; v < 4; ++v) report[v] = smallestDifference(palette, kVisions[v]);
    return report;
}

}  // namespace qm::levels
