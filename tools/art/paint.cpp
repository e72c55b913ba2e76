// The art tool's drawing kit: rectangle-limited fills over the skin canvas, and the distance
// functions every picture is built from.
#include "paint.hpp"

#include <algorithm>
#include <cmath>

namespace art {

using skins::kPi;
using skins::len;

// The 2 extra pixels leave room for the soft edge, which reaches soft / 2 past the outline, so
// softness up to 4 is not cut off at the rectangle.
Rect around(P c, double r) { return {c.x - r - 2, c.y - r - 2, c.x + r + 2, c.y + r + 2}; }

Canvas blank(int w, int h) { return Canvas(w, h, 0, 0); }

// Turns a signed distance into coverage: 1 well inside, 0.5 on the outline, 0 well outside. A
// crisp edge falls linearly from d = -0.5 to 0.5; with soft = 4 the fall is an S-curve from -2 to
// 2.
double edge(double d, double soft) {
    if (soft <= 1) return std::clamp(0.5 - d, 0.0, 1.0);
    return 1 - smoothstep(-soft / 2, soft / 2, d);
}

namespace {

// Clips the rectangle to the canvas and calls f with each pixel's indices and centre, since shapes
// are sampled at centres. The end bounds are exclusive: x from 10.2 to 12.5 visits columns 10 to
// 13. A rectangle wholly off the canvas gives empty loops.
template <typename F>
void each(Canvas& c, Rect r, F f) {
    int i0 = std::max(0, static_cast<int>(std::floor(r.x0))), j0 = std::max(0, static_cast<int>(r.y0));
    int i1 = std::min(c.width(), static_cast<int>(std::ceil(r.x1)) + 1);
    int j1 = std::min(c.height(), static_cast<int>(std::ceil(r.y1)) + 1);
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) f(i, j, P{i + 0.5, j + 0.5});
}

Rect whole(const Canvas& c) { return {0, 0, double(c.width()), double(c.height())}; }

}  // namespace

void fill(Canvas& c, const Sdf& s, Rgba colour, double soft) { fill(c, s, colour, whole(c), soft); }

// Coverage scales the colour's own alpha, so a translucent colour stays translucent inside and
// fades further across the edge.
void fill(Canvas& c, const Sdf& s, Rgba colour, Rect where, double soft) {
    each(c, where, [&](int i, int j, P q) {
        double k = edge(s(q), soft);
        if (k > 0) c.over(i, j, colour.withAlpha(colour.a * k));
    });
}

void fillShaded(Canvas& c, const Sdf& s, const Shade& shade, double soft) {
    fillShaded(c, s, shade, whole(c), soft);
}

void fillShaded(Canvas& c, const Sdf& s, const Shade& shade, Rect where, double soft) {
    each(c, where, [&](int i, int j, P q) {
        double k = edge(s(q), soft);
        // Tested before shade is called, so a costly shade runs only on pixels the shape touches.
        if (k <= 0) return;
        Rgba colour = shade(q);
        c.over(i, j, colour.withAlpha(colour.a * k));
    });
}

void wash(Canvas& c, const Shade& shade) { wash(c, shade, whole(c)); }

void wash(Canvas& c, const Shade& shade, Rect where) {
    each(c, where, [&](int i, int j, P q) { c.over(i, j, shade(q)); });
}

void glow(Canvas& c, P centre, double r, Rgba colour) { glow(c, centre, r, r, colour); }

// Measures distance in units of the radii, so t is 1 on the ellipse; both radii must be non-zero.
// The falloff is squared: halfway out, k is 0.5 and a quarter of the alpha is left.
void glow(Canvas& c, P centre, double rx, double ry, Rgba colour) {
    Rect where{centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry};
    each(c, where, [&](int i, int j, P q) {
        double dx = (q.x - centre.x) / rx, dy = (q.y - centre.y) / ry, t = std::sqrt(dx * dx + dy * dy);
        if (t >= 1) return;
        double k = 1 - smoothstep(0, 1, t);
        c.over(i, j, colour.withAlpha(colour.a * k * k));
    });
}

void vignette(Canvas& c, double strength, Rgba tone) {
    double hw = c.width() / 2.0, hh = c.height() / 2.0;
    wash(c, [&](P q) {
        double dx = (q.x - hw) / hw, dy = (q.y - hh) / hh;
        // The unequal weights darken the sides more than the top and bottom: t is about 0.89 at
        // the middle of a side, 0.74 at the middle of the top and 1.16 in a corner, which gets
        // about 97% of strength.
        double t = std::sqrt(dx * dx * 0.8 + dy * dy * 0.55);
        return tone.withAlpha(strength * smoothstep(0.45, 1.25, t));
    });
}

// Needs at least one stop, in ascending order of position; t outside their range takes the nearest
// end's colour. Two stops at the same position make a hard step, and the zero-width span between
// them is never chosen, so the division below stays valid.
Rgba ramp(const std::vector<Stop>& stops, double t) {
    if (t <= stops.front().at) return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].at) {
            double u = (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            return stops[i - 1].colour.mix(stops[i].colour, smoothstep(0, 1, u));
        }
    return stops.back().colour;
}

Sdf circle(P c, double r) {
    return [=](P q) { return len(q - c) - r; };
}

Sdf ellipse(P c, double rx, double ry, double deg) {
    double co = std::cos(skins::rad(deg)), si = std::sin(skins::rad(deg));
    return [=](P q) {
        P d = q - c;
        // Turns the point back into the ellipse's own axes; a positive deg therefore tilts the
        // shape clockwise on screen.
        double x = d.x * co + d.y * si, y = -d.x * si + d.y * co;
        double k = std::hypot(x / rx, y / ry);
        // Scaled by the gradient's length, which keeps the edge one pixel wide all round.
        double g = std::hypot(x / (rx * rx), y / (ry * ry));
        // Here k is 1 on the outline. With radii 20 and 10, a point 30 along the long axis has k =
        // 1.5 and g = 0.075, giving 10. At the centre g is 0, so the shorter radius stands in.
        return g > 1e-9 ? k * (k - 1) / g : -std::min(rx, ry);
    };
}

Sdf box(double x0, double y0, double x1, double y1, double r) {
    P c{(x0 + x1) / 2, (y0 + y1) / 2};
    // The half sizes are shrunk by r and the distance is reduced by r again at the end, which
    // rounds the corners without enlarging the box. Keep r within half the shorter side.
    double hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    return [=](P q) {
        double dx = std::fabs(q.x - c.x) - hx, dy = std::fabs(q.y - c.y) - hy;
        double outside = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
        return outside + std::min(std::max(dx, dy), 0.0) - r;
    };
}

Sdf capsule(P a, P b, double r) {
    return [=](P q) {
        P ab = b - a, aq = q - a;
        // The nearest point of the segment, as a fraction from a to b. The tiny floor avoids 0 / 0
        // when both ends coincide, and the capsule becomes a circle.
        double t = std::clamp(skins::dot(aq, ab) / std::max(skins::dot(ab, ab), 1e-12), 0.0, 1.0);
        return len(aq - ab * t) - r;
    };
}

Sdf polygon(Poly p) {
    return [p = std::move(p)](P q) { return skins::signedDistance(p, q); };
}

Sdf arc(P c, double r, double a0, double a1, double halfWidth) {
    P e0 = polar(c, r, a0), e1 = polar(c, r, a1);
    return [=](P q) {
        // The loops bring the angle into the turn that starts at a0, so a1 may pass 180. For an
        // arc from 180 to 360, straight up is -90 and becomes 270, on the arc; straight down
        // becomes 450, past it, and is measured to the nearer end.
        double a = std::atan2(q.y - c.y, q.x - c.x) * 180 / kPi;
        while (a < a0) a += 360;
        while (a >= a0 + 360) a -= 360;
        if (a <= a1) return std::fabs(len(q - c) - r) - halfWidth;
        return std::min(len(q - e0), len(q - e1)) - halfWidth;
    };
}

// Outer and inner corners alternate: five points give ten corners 36 degrees apart, the first an
// outer one at deg.
Sdf star(P c, double outer, double inner, int points, double deg) {
    Poly p;
    for (int k = 0; k < points * 2; ++k)
        p.push_back(polar(c, k % 2 ? inner : outer, deg + k * 180.0 / points));
    return polygon(p);
}

Sdf heart(P c, double size) {
    Poly p;
    for (int k = 0; k < 240; ++k) {
        double t = 2 * kPi * k / 240, s = std::sin(t);
        double x = 16 * s * s * s,
               y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve is 32 units wide, so size is the heart's width. Its y points up, hence the
        // subtraction, and the 2.5 centres it vertically: the tip at -17 lands 14.5 units below c.
        p.push_back({c.x + x * size / 32, c.y - (y + 2.5) * size / 32});
    }
    return polygon(p);
}

Sdf unite(Sdf a, Sdf b) {
    return [=](P q) { return std::min(a(q), b(q)); };
}
// Negating b swaps its inside and outside. Like meet, the maximum can understate the distance
// outside a corner where two edges cross, so wide soft edges are approximate there.
Sdf cut(Sdf a, Sdf b) {
    return [=](P q) { return std::max(a(q), -b(q)); };
}
Sdf meet(Sdf a, Sdf b) {
    return [=](P q) { return std::max(a(q), b(q)); };
}
Sdf grow(Sdf a, double r) {
    return [=](P q) { return a(q) - r; };
}
// Shifts the sampled point back, which moves the shape forward by `by`; rotated turns the point
// backwards for the same reason.
Sdf moved(Sdf a, P by) {
    return [=](P q) { return a(q - by); };
}
Sdf rotated(Sdf a, P about, double deg) {
    double co = std::cos(skins::rad(deg)), si = std::sin(skins::rad(deg));
    return [=](P q) {
        P d = q - about;
        return a({about.x + d.x * co + d.y * si, about.y - d.x * si + d.y * co});
    };
}

}  // namespace art
