// The skin tool's raster: compositing "over" in premultiplied colour, and the final 8-bit copy.
#include "canvas.hpp"

#include <cmath>

namespace skins {

// Composites colours onto a grid of premultiplied doubles, clear at first, and converts it to
// straight 8-bit values at the end. paint and paintShaded evaluate a function at the pixel centres
// and pass straight colours to over, which multiplies them by alpha; draw merges two grids that
// are premultiplied already. Rows run downwards while y points up, so top_ is the largest y.
Canvas::Canvas(int w, int h, double left, double top)
    : w_(w), h_(h), left_(left), top_(top), px_(static_cast<std::size_t>(w) * h, Rgba{0, 0, 0, 0}) {}

// The corner is rounded outwards to whole units and the size rounded up, so the margin always
// fits. From -10.3 to 10.3 with margin 2, left is -13 and the width 26.
Canvas Canvas::around(const Box& b, double margin) {
    double left = std::floor(b.x0 - margin), top = std::ceil(b.y1 + margin);
    int w = static_cast<int>(std::ceil(b.x1 + margin - left));
    int h = static_cast<int>(std::ceil(top - (b.y0 - margin)));
    return Canvas(w, h, left, top);
}

// Takes straight colour and stores it premultiplied: half-opaque red over opaque white gives 1,
// 0.5, 0.5, 1. Pixels off the canvas are ignored.
void Canvas::over(int i, int j, Rgba c) {
    if (i < 0 || j < 0 || i >= w_ || j >= h_ || c.a <= 0) return;
    Rgba& d = px_[static_cast<std::size_t>(j) * w_ + i];
    double a = std::clamp(c.a, 0.0, 1.0), k = 1 - a;
    d = {c.r * a + d.r * k, c.g * a + d.g * k, c.b * a + d.b * k, a + d.a * k};
}

void Canvas::paint(const std::function<double(P)>& cover, Rgba colour) {
    for (int j = 0; j < h_; ++j)
        for (int i = 0; i < w_; ++i) {
            double c = cover(at(i, j));
            if (c > 0) over(i, j, colour.withAlpha(colour.a * std::min(c, 1.0)));
        }
}

void Canvas::paintShaded(const std::function<Rgba(P)>& shade) {
    for (int j = 0; j < h_; ++j)
        for (int i = 0; i < w_; ++i) over(i, j, shade(at(i, j)));
}

void Canvas::draw(const Canvas& top) {
    // The vertical offset is reversed because rows count down from the top: a canvas whose top is
    // 10 lower starts at row 10.
    int di = static_cast<int>(std::lround(top.left_ - left_)),
        dj = static_cast<int>(std::lround(top_ - top.top_));
    for (int j = 0; j < top.h_; ++j)
        for (int i = 0; i < top.w_; ++i) {
            const Rgba& s = top.px_[static_cast<std::size_t>(j) * top.w_ + i];
            if (s.a <= 0) continue;
            int x = i + di, y = j + dj;
            if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
            Rgba& d = px_[static_cast<std::size_t>(y) * w_ + x];
            double k = 1 - s.a;
            d = {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
        }
}

// Averaging premultiplied values keeps clear pixels from tinting the result. Rows and columns
// beyond a multiple of f are dropped, and the origin is divided too, so positions are in reduced
// pixels.
Canvas Canvas::reduced(int f) const {
    Canvas out(w_ / f, h_ / f, left_ / f, top_ / f);
    for (int j = 0; j < out.h_; ++j)
        for (int i = 0; i < out.w_; ++i) {
            Rgba sum{0, 0, 0, 0};
            for (int y = 0; y < f; ++y)
                for (int x = 0; x < f; ++x) {
                    const Rgba& s = px_[static_cast<std::size_t>(j * f + y) * w_ + i * f + x];
                    sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a};
                }
            double n = f * f;
            out.px_[static_cast<std::size_t>(j) * out.w_ + i] = {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
        }
    return out;
}

std::vector<std::uint8_t> Canvas::bytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(px_.size() * 4);
    auto byte = [](double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    for (const Rgba& p : px_) {
        // Clear pixels keep a light colour, so filtering never pulls a dark fringe in.
        double a = p.a, k = a > 1e-6 ? 1 / a : 0;
        Rgba s = a > 1e-6 ? Rgba{p.r * k, p.g * k, p.b * k, a} : Rgba{1, 1, 1, 0};
        out.insert(out.end(), {byte(s.r), byte(s.g), byte(s.b), byte(s.a)});
    }
    return out;
}

}  // namespace skins
