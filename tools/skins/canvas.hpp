// The skin tool's raster: premultiplied RGBA pixels over a box of bottle space (reference pixels,
// y up), painted by coverage functions; shapes get their soft edges from signed distances.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry.hpp"

namespace skins {

struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
    Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
    Rgba mix(Rgba o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    Rgba scaled(double k) const { return {r * k, g * k, b * k, a}; }
};

inline Rgba rgb255(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
// Coverage of a pixel whose centre lies d pixels outside an edge (negative: inside).
inline double coverage(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }
inline double smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
// Coverage of a band of pixels whose signed distance lies between lo and hi.
inline double band(double d, double lo, double hi) {
    return std::clamp(std::min(d - lo, hi - d) + 0.5, 0.0, 1.0);
}

class Canvas {
public:
    // w x h pixels whose top-left corner sits at (left, top) in bottle space.
    Canvas(int w, int h, double left, double top);
    static Canvas around(const Box& b, double margin);

    int width() const { return w_; }
    int height() const { return h_; }
    double left() const { return left_; }
    double top() const { return top_; }
    P at(int i, int j) const { return {left_ + i + 0.5, top_ - j - 0.5}; }

    // Paints colour where shade(q) gives a coverage above zero; shade may also tint (its
    // result's alpha is the coverage, its colour multiplies `colour`).
    void paint(const std::function<double(P)>& cover, Rgba colour);
    void paintShaded(const std::function<Rgba(P)>& shade);
    void over(int i, int j, Rgba straight);
    // Draws another canvas of the same scale on top, aligned by bottle-space position.
    void draw(const Canvas& top);
    // A box-filtered copy, `factor` pixels to one.
    Canvas reduced(int factor) const;
    std::vector<std::uint8_t> bytes() const;  // straight alpha, 8 bits, rows top first

private:
    int w_, h_;
    double left_, top_;
    std::vector<Rgba> px_;  // premultiplied
};

}  // namespace skins
