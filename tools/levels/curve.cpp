// The curve picture: an RGB raster drawn by hand (dots, lines, a 5x7 bitmap font for the labels)
// and written through the tools' PNG writer.
#include "curve.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "png_writer.hpp"

namespace qm::levels {

std::vector<double> movingMedian(const std::vector<double>& values, int half) {
    std::vector<double> out(values.size());
    const int n = static_cast<int>(values.size());
    for (int i = 0; i < n; ++i) {
        const int a = std::max(0, i - half), b = std::min(n - 1, i + half);
        out[static_cast<std::size_t>(i)] =
            median(std::vector<double>(values.begin() + a, values.begin() + b + 1));
    }
    return out;
}

namespace {

struct Rgb8 {
    std::uint8_t r, g, b;
};

// Five columns by seven rows, a string a row, '#' lit.
const std::map<char, std::vector<const char*>>& font() {
    static const std::map<char, std::vector<const char*>> f = {
        {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
        {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
        {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
        {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
        {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
        {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
        {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
        {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
        {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
        {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
        {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
        {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
        {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
        {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
        {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
        {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    };
    return f;
}

class Picture {
public:
    Picture(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), Rgb8{255, 255, 255}) {}
    int width() const { return w_; }
    void blend(int x, int y, Rgb8 c, double a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        Rgb8& p = px_[static_cast<std::size_t>(y * w_ + x)];
        auto mix = [a](std::uint8_t from, std::uint8_t to) {
            return static_cast<std::uint8_t>(std::lround(from + (to - from) * a));
        };
        p = {mix(p.r, c.r), mix(p.g, c.g), mix(p.b, c.b)};
    }
    void rect(int x0, int y0, int x1, int y1, Rgb8 c, double a = 1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) blend(x, y, c, a);
    }
    void line(double x0, double y0, double x1, double y1, Rgb8 c, double width) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        const int steps = std::max(1, static_cast<int>(len * 2));
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            const int r = static_cast<int>(std::ceil(width / 2));
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (dx * dx + dy * dy <= width * width / 4 + 0.25)
                        blend(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy, c,
                              0.6);
        }
    }
    // Text at (x, y), its top left corner, `scale` pixels a font dot; returns the width drawn.
    int text(int x, int y, const std::string& s, Rgb8 c, int scale = 2) {
        int at = x;
        for (char ch : s) {
            const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            auto it = font().find(up);
            if (it != font().end())
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (it->second[static_cast<std::size_t>(row)][col] == '#')
                            rect(at + col * scale, y + row * scale, at + col * scale + scale - 1,
                                 y + row * scale + scale - 1, c);
            at += 6 * scale;
        }
        return at - x;
    }
    static int textWidth(const std::string& s, int scale = 2) {
        return static_cast<int>(s.size()) * 6 * scale;
    }
    std::vector<std::uint8_t> rgba() const {
        std::vector<std::uint8_t> out;
        out.reserve(px_.size() * 4);
        for (const Rgb8& p : px_) out.insert(out.end(), {p.r, p.g, p.b, 255});
        return out;
    }
    int height() const { return h_; }

private:
    int w_, h_;
    std::vector<Rgb8> px_;
};

std::string tickText(double v, bool whole) {
    char s[32];
    std::snprintf(s, sizeof s, whole ? "%.0f" : "%.2f", v);
    return s;
}

struct Panel {
    std::string title;
    std::vector<double> values;  // NaN: not measured
    double top;                  // the axis' upper end
    bool whole;                  // whole-number ticks
    Rgb8 dots, median;
};

}  // namespace

void drawCurve(const Validation& v, const std::string& pngPath) {
    const int n = static_cast<int>(v.levels.size());
    std::vector<Panel> panels = {
        {"Doomed share: reachable states that cannot be finished",
         {},
         1.0,
         false,
         {70, 110, 200},
         {10, 30, 120}},
        {"Novice loss rate", {}, 1.0, false, {220, 120, 60}, {140, 50, 0}},
        {"Shortest solution (pours)", {}, 0, true, {60, 160, 90}, {0, 90, 30}},
    };
    double longest = 1;
    for (const LevelReport& r : v.levels) {
        const bool ok = r.measures.solvable();
        const double nan = std::nan("");
        panels[0].values.push_back(ok ? r.measures.doomedShare() : nan);
        panels[1].values.push_back(ok ? r.measures.lossRate() : nan);
        panels[2].values.push_back(ok ? r.measures.shortest : nan);
        if (ok) longest = std::max(longest, static_cast<double>(r.measures.shortest));
    }
    panels[2].top = std::ceil(longest / 10) * 10;
    double highestDoomed = 0;
    for (double d : panels[0].values)
        if (!std::isnan(d)) highestDoomed = std::max(highestDoomed, d);
    panels[0].top = std::min(1.0, std::max(0.2, std::ceil(highestDoomed * 5 + 0.5) / 5));

    const int left = 90, right = 30, panelHeight = 300, gap = 70, topMargin = 60;
    const int plotWidth = std::clamp(n, 800, 1800);
    const int width = left + plotWidth + right;
    const int height = topMargin + static_cast<int>(panels.size()) * (panelHeight + gap) + 20;
    Picture pic(width, height);
    const Rgb8 ink{30, 30, 30}, grid{225, 225, 225}, edge{200, 60, 60};
    pic.text(left, 18,
             "Level catalogue: " + std::to_string(n) + " levels. Dots per level, line: moving median of 51",
             ink, 2);
    auto xOf = [&](double level) { return left + (n > 1 ? (level - 1) / (n - 1) : 0.5) * (plotWidth - 1); };
    for (std::size_t p = 0; p < panels.size(); ++p) {
        const Panel& panel = panels[p];
        const int top = topMargin + static_cast<int>(p) * (panelHeight + gap) + 20;
        const int bottom = top + panelHeight;
        auto yOf = [&](double value) { return bottom - value / panel.top * panelHeight; };
        pic.text(left, top - 20, panel.title, ink, 2);
        // Grid and ticks on the value axis: five steps.
        for (int t = 0; t <= 5; ++t) {
            const double value = panel.top * t / 5;
            const int y = static_cast<int>(std::lround(yOf(value)));
            pic.rect(left, y, left + plotWidth - 1, y, grid);
            const std::string label = tickText(value, panel.whole);
            pic.text(left - 8 - Picture::textWidth(label), y - 7, label, ink, 2);
        }
        // Band edges, with the first level of each band under the axis.
        for (const Band& b : v.bands) {
            const int x = static_cast<int>(std::lround(xOf(b.first)));
            pic.rect(x, top, x, bottom, edge, 0.7);
            const std::string label = std::to_string(b.first);
            if (b.first == 1 || xOf(b.first) - xOf(1) > Picture::textWidth("1") + 8)
                pic.text(x - Picture::textWidth(label) / 2, bottom + 6, label, edge, 2);
        }
        pic.rect(left, top, left, bottom, ink);
        pic.rect(left, bottom, left + plotWidth - 1, bottom, ink);
        for (int l = 0; l < n; ++l) {
            const double value = panel.values[static_cast<std::size_t>(l)];
            if (std::isnan(value)) continue;
            const int x = static_cast<int>(std::lround(xOf(l + 1)));
            const int y = static_cast<int>(std::lround(yOf(std::min(value, panel.top))));
            pic.rect(x - 1, y - 1, x + 1, y + 1, panel.dots, 0.35);
        }
        std::vector<double> known;
        std::vector<int> at;
        for (int l = 0; l < n; ++l)
            if (!std::isnan(panel.values[static_cast<std::size_t>(l)])) {
                known.push_back(panel.values[static_cast<std::size_t>(l)]);
                at.push_back(l + 1);
            }
        const std::vector<double> med = movingMedian(known, 25);
        for (std::size_t i = 1; i < med.size(); ++i)
            pic.line(xOf(at[i - 1]), yOf(med[i - 1]), xOf(at[i]), yOf(med[i]), panel.median, 2.5);
    }
    pic.text(left + plotWidth - Picture::textWidth("level, band edges in red"), height - 24,
             "level, band edges in red", edge, 2);
    skins::writePng(pngPath, pic.width(), pic.height(), pic.rgba());
}

}  // namespace qm::levels
