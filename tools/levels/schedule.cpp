// The schedule's tables and curves.
#include "schedule.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace qm::levels {

int coloursFor(int level) {
    if (level <= 1) return 2;
    if (level < 58) return std::min(9, 3 + (level - 2) / 8);
    if (level < 78) return 10;
    if (level < 98) return 11;
    return kMostColours;
}

std::vector<Shape> shapesOf(int k) {
    // Every shape with 8 free layers and k + 2 bottles, as long as it has at least as many
    // layers as its partly filled bottles need.
    const Shape all[] = {
        {k, 0, 0, 2},  // full bottles, 2 empty
        {k, 0, 2, 1},  // 1 empty, two bottles of 2
        {k, 0, 4, 0},  // no empty, four bottles of 2
        {k, 2, 1, 1},  // 1 empty, two bottles of 3 and one of 2
        {k, 4, 0, 1},  // 1 empty, four bottles of 3
        {k, 2, 3, 0},  // no empty, two bottles of 3 and three of 2
        {k, 4, 2, 0},  // no empty, four bottles of 3 and two of 2
        {k, 8, 0, 0},  // no empty, eight bottles of 3
    };
    std::vector<Shape> out;
    for (const Shape& s : all)
        if (s.fullBottles() >= 0 && 3 * s.threes + 2 * s.twos <= 4 * k && s.bottles() <= kMostStartBottles)
            out.push_back(s);
    return out;
}

Shape shapeFor(int level) {
    const int k = coloursFor(level);
    if (level <= 1) return {2, 0, 0, 1};
    if (level <= 12) return {k, 0, 0, 2};
    const std::vector<Shape> shapes = shapesOf(k);
    // A fixed stride through the list, so that neighbours differ and the order is not a plain cycle.
    return shapes[static_cast<std::size_t>(level * 3 + level / 11) % shapes.size()];
}

double targetDoomedShare(int level) {
    if (level <= 3) return 0.0;
    if (level <= kTeachingLevels) {
        const double x = static_cast<double>(level - 3) / (kTeachingLevels - 3);
        return 0.22 * std::pow(x, 1.5);
    }
    // A step a band: each band after the teaching stretch aims at one figure.
    const int band = (level - kTeachingLevels - 1) / kBandLevels;
    return 0.235 + 0.013 * band;
}

std::string shapeKey(const Board& board) {
    std::map<int, int> bySize;
    std::set<std::string> patterns;
    for (const Bottle& b : board.bottles) {
        ++bySize[static_cast<int>(b.size())];
        std::string p;
        std::vector<int> seen;
        for (int c : b) {
            auto it = std::find(seen.begin(), seen.end(), c);
            if (it == seen.end()) seen.push_back(c), it = seen.end() - 1;
            p += static_cast<char>('a' + (it - seen.begin()));
        }
        patterns.insert(p.empty() ? "-" : p);
    }
    std::string key = std::to_string(colourCount(board)) + "c" + std::to_string(board.bottles.size()) + "b";
    for (auto [size, n] : bySize) key += " " + std::to_string(n) + "x" + std::to_string(size);
    for (const std::string& p : patterns) key += " " + p;
    return key;
}

std::vector<Band> bandsOf(int count, int teachingLevels, int bandLevels) {
    std::vector<Band> bands;
    if (count <= 0) return bands;
    bands.push_back({1, std::min(count, teachingLevels)});
    for (int first = teachingLevels + 1; first <= count; first += bandLevels) {
        const int last = std::min(count, first + bandLevels - 1);
        if (last - first + 1 < bandLevels && bands.size() > 1)
            bands.back().last = last;  // a short last band joins the one before
        else
            bands.push_back({first, last});
    }
    return bands;
}

}  // namespace qm::levels
