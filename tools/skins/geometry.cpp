// Polygon helpers of the skin tool. Outlines are fine polylines (curves are sampled every pixel
// or two), so plain polygon arithmetic is exact enough for areas, clips and distances.
#include "geometry.hpp"

#include <algorithm>

namespace skins {

// Builds bottle outlines and measures them as closed polygons, where edge i runs from point i to
// the next and the last wraps to the first. HalfOutline gathers points from the bottom up, its
// curve builders sampling through to(), and mirrored() closes the half. The edge numbering is
// shared: signedDistance skips an edge by the index that mouthEdge() gives. The quadratic and
// cubic builders start at the last point, so one must already be placed.
double signedArea(const Poly& p) {
    double s = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        const P& a = p[i];
        const P& b = p[(i + 1) % n];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2;
}

// Keeps vertices on or under the line and adds a point where an edge strictly crosses it, so a
// vertex exactly on the line is not doubled. With da = -2 and db = 6 the crossing lies at -2 / -8
// = 0.25 of the edge.
Poly clipBelow(const Poly& p, P n, double c) {
    Poly out;
    for (std::size_t i = 0, m = p.size(); i < m; ++i) {
        const P& a = p[i];
        const P& b = p[(i + 1) % m];
        double da = dot(n, a) - c, db = dot(n, b) - c;
        if (da <= 0) out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

bool contains(const Poly& p, P q) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const P& a = p[i];
        const P& b = p[j];
        // Even-odd rule. The half-open test counts a shared vertex once and skips horizontal
        // edges, which would divide by zero.
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

double signedDistance(const Poly& p, P q, int skip) {
    double best = 1e30;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        if (static_cast<int>(i) == skip) continue;
        P a = p[i], b = p[(i + 1) % n], ab = b - a;
        // The floor keeps a repeated point, an edge of no length, from dividing by zero.
        double t = std::clamp(dot(q - a, ab) / std::max(dot(ab, ab), 1e-12), 0.0, 1.0);
        best = std::min(best, len(q - (a + ab * t)));
    }
    // The sign comes from the whole outline, skipped edge included: a point just inside the open
    // mouth stays negative, with its distance to the walls.
    return contains(p, q) ? -best : best;
}

void Box::add(P q) {
    x0 = std::min(x0, q.x), y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
}

Box bounds(const Poly& p) {
    Box b;
    for (const P& q : p) b.add(q);
    return b;
}

HalfOutline& HalfOutline::to(double x, double y) {
    if (!points_.empty() && len(points_.back() - P{x, y}) < 1e-6) return *this;  // joins repeat points
    points_.push_back({x, y});
    return *this;
}

HalfOutline& HalfOutline::arc(double cx, double cy, double r, double a0, double a1) {
    // Chords of at most about 1.5 px: a quarter turn at r = 6 is 9.42 long and takes 7 steps.
    int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(rad(a1 - a0)) * r / 1.5)));
    for (int i = 0; i <= steps; ++i) {
        double a = rad(a0 + (a1 - a0) * i / steps);
        to(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return *this;
}

HalfOutline& HalfOutline::curve(double cx, double cy, double x, double y) {
    P a = points_.back(), c{cx, cy}, b{x, y};
    for (int i = 1; i <= 32; ++i) {
        double t = i / 32.0, u = 1 - t;
        P q = a * (u * u) + c * (2 * u * t) + b * (t * t);
        to(q.x, q.y);
    }
    return *this;
}

HalfOutline& HalfOutline::cubic(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    P a = points_.back(), c1{c1x, c1y}, c2{c2x, c2y}, b{x, y};
    for (int i = 1; i <= 48; ++i) {
        double t = i / 48.0, u = 1 - t;
        P q = a * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + b * (t * t * t);
        to(q.x, q.y);
    }
    return *this;
}

Poly HalfOutline::mirrored() const {
    Poly out(points_.begin(), points_.end());
    // The last point is mirrored first, which makes the mouth edge number size - 1. Point 0 waits
    // for the next line, since on the axis it is its own mirror image.
    for (std::size_t i = points_.size(); i-- > 1;) out.push_back({-points_[i].x, points_[i].y});
    if (std::fabs(points_.front().x) > 1e-9) out.push_back({-points_.front().x, points_.front().y});
    return out;
}

Poly offsetBy(const Poly& p, P d) {
    Poly out = p;
    for (P& q : out) q = q + d;
    return out;
}

Poly roundedRect(double x0, double y0, double x1, double y1, double r) {
    r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
    HalfOutline h;  // only used for its arc sampling
    h.arc(x1 - r, y0 + r, r, -90, 0).arc(x1 - r, y1 - r, r, 0, 90).arc(x0 + r, y1 - r, r, 90, 180);
    h.arc(x0 + r, y0 + r, r, 180, 270);
    return h.points();
}

Poly ellipse(double cx, double cy, double rx, double ry) {
    Poly out;
    int steps = std::max(12, static_cast<int>(std::max(rx, ry) * 2));
    for (int i = 0; i < steps; ++i) {
        double a = 2 * kPi * i / steps;
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return out;
}

}  // namespace skins
