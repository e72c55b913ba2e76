// The art tool's drawing kit on top of the skin tool's canvas: shapes as signed distances in image
// pixels (x right, y down), soft-edged fills, gradients and glows.
#pragma once
#include <functional>

#include "canvas.hpp"
#include "geometry.hpp"

namespace art {

using skins::Canvas;
using skins::P;
using skins::Poly;
using skins::rgb255;
using skins::Rgba;
using skins::smoothstep;

using Sdf = std::function<double(P)>;
using Shade = std::function<Rgba(P)>;

// A pixel rectangle; painting is limited to it, which keeps scattered small shapes cheap.
struct Rect {
    double x0, y0, x1, y1;
};
Rect around(P c, double r);

Canvas blank(int w, int h);
// Coverage of a point d pixels outside a shape whose edge is `soft` pixels wide (1: crisp).
double edge(double d, double soft = 1);

void fill(Canvas& c, const Sdf& s, Rgba colour, double soft = 1);
void fill(Canvas& c, const Sdf& s, Rgba colour, Rect where, double soft = 1);
void fillShaded(Canvas& c, const Sdf& s, const Shade& shade, double soft = 1);
void fillShaded(Canvas& c, const Sdf& s, const Shade& shade, Rect where, double soft = 1);
void wash(Canvas& c, const Shade& shade);
void wash(Canvas& c, const Shade& shade, Rect where);
// A round glow: alpha peaks at the centre and fades out by radius r.
void glow(Canvas& c, P centre, double r, Rgba colour);
void glow(Canvas& c, P centre, double rx, double ry, Rgba colour);
// Darkens the corners and edges.
void vignette(Canvas& c, double strength, Rgba tone = rgb255(0, 0, 0));

// Colour through a list of stops at positions 0..1, smoothly blended.
struct Stop {
    double at;
    Rgba colour;
};
Rgba ramp(const std::vector<Stop>& stops, double t);

// Shapes.
Sdf circle(P c, double r);
Sdf ellipse(P c, double rx, double ry, double deg = 0);
Sdf box(double x0, double y0, double x1, double y1, double r = 0);
Sdf capsule(P a, P b, double r);
Sdf polygon(Poly p);
// A stroked circular arc, angles in degrees clockwise from +x (y points down), round ends.
Sdf arc(P c, double r, double a0, double a1, double halfWidth);
Sdf star(P c, double outer, double inner, int points, double deg = -90);
Sdf heart(P c, double size);

Sdf unite(Sdf a, Sdf b);
Sdf cut(Sdf a, Sdf b);  // a without b
Sdf meet(Sdf a, Sdf b);
Sdf grow(Sdf a, double r);  // r > 0 swells and rounds corners
Sdf moved(Sdf a, P by);
Sdf rotated(Sdf a, P about, double deg);

inline P polar(P c, double r, double deg) {
    return {c.x + r * std::cos(skins::rad(deg)), c.y + r * std::sin(skins::rad(deg))};
}

}  // namespace art
