// Plane geometry of the skin tool: outlines as polygons in reference pixels (y up), their areas,
// half-plane clips, signed distances, and the builders the bottle shapes are made of.
#pragma once
#include <cmath>
#include <vector>

namespace skins {

struct P {
    double x = 0, y = 0;
    friend P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
    friend P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
    friend P operator*(P a, double s) { return {a.x * s, a.y * s}; }
};

using Poly = std::vector<P>;

constexpr double kPi = 3.14159265358979323846;
inline double rad(double deg) { return deg * kPi / 180; }
inline double dot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline double len(P a) { return std::hypot(a.x, a.y); }

double signedArea(const Poly& p);  // positive when counter-clockwise
inline double area(const Poly& p) { return std::fabs(signedArea(p)); }
// The part of p where dot(n, q) <= c. Valid for any simple polygon: pieces may be joined by
// zero-width bridges, which leave the area right.
Poly clipBelow(const Poly& p, P n, double c);
bool contains(const Poly& p, P q);
// Distance to the outline, negative inside. Edges whose index is in `skip` are left out, which
// is how an open mouth is measured.
double signedDistance(const Poly& p, P q, int skip = -1);
struct Box {
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    void add(P q);
};
Box bounds(const Poly& p);

// Builders of a right half outline, from the bottom on the axis up to the mouth's corner; the
// whole outline mirrors it.
class HalfOutline {
public:
    HalfOutline& to(double x, double y);
    // A circular arc about (cx, cy) from angle a0 to a1 (degrees, counter-clockwise from +x).
    HalfOutline& arc(double cx, double cy, double r, double a0, double a1);
    // A quadratic curve from the current point through control (cx, cy) to (x, y).
    HalfOutline& curve(double cx, double cy, double x, double y);
    // A cubic curve from the current point to (x, y).
    HalfOutline& cubic(double c1x, double c1y, double c2x, double c2y, double x, double y);
    // The closed, counter-clockwise outline: this half and its mirror image. The mouth is the
    // edge from the last point to its mirror; its index is mouthEdge().
    Poly mirrored() const;
    int mouthEdge() const { return static_cast<int>(points_.size()) - 1; }
    const std::vector<P>& points() const { return points_; }

private:
    std::vector<P> points_;
};

Poly offsetBy(const Poly& p, P d);
Poly roundedRect(double x0, double y0, double x1, double y1, double r);
Poly ellipse(double cx, double cy, double rx, double ry);

}  // namespace skins
