// The first four backgrounds: night sky, ocean, sunset hills and forest. Each keeps its detail
// at the top and bottom and leaves the board's middle a smooth gradient.
#include <cmath>

#include "decorations.hpp"
#include "scenery.hpp"

namespace art {

namespace {

Canvas night() {
    Canvas c = screen();
    skins::Rng rng(101);
    sky(c, {{0, rgb255(62, 44, 120)}, {0.45, kNight}, {1, rgb255(20, 14, 44)}});
    glow(c, {100, 170}, 320, 250, rgb255(130, 80, 206, 0.24));
    glow(c, {470, 100}, 250, rgb255(90, 104, 214, 0.18));
    glow(c, {440, 860}, 340, 260, rgb255(196, 84, 176, 0.16));
    starField(c, rng, 120, 2.3);
    // The moon rises over the hills, in the band no control covers (decorations.hpp).
    const Decoration& d = kDecorations[0];
    P moon{d.centreX(), d.centreY()};
    const double r = kMoonRadius;
    glow(c, moon, 4.2 * r, rgb255(255, 236, 200, 0.24));
    fill(c, cut(circle(moon, r), circle(moon + P{0.44 * r, -0.26 * r}, 0.88 * r)),
         rgb255(255, 242, 214, 0.95), 1.4);
    fill(c, ground(rolling(866, {{18, 80, 0.5}, {10, 31, 0}})), rgb255(36, 26, 70), 2);
    fill(c, ground(rolling(906, {{14, 60, 2}, {9, 23, 1}})), rgb255(24, 16, 48), 2);
    vignette(c, 0.45, rgb255(10, 6, 24));
    return c;
}

// `a` scales the opacity of body, rim and highlight together. The rim is a band 2.2 pixels wide
// centred on the edge, so it reaches 1.1 pixels past r; the margin of 2 in `where` leaves room for
// it.
void bubble(Canvas& c, P q, double r, double a) {
    Rect where = around(q, r + 2);
    fill(c, circle(q, r), rgb255(210, 250, 255, 0.10 * a), where, 1.4);
    fill(
        c, [=](P p) { return std::fabs(skins::len(p - q) - r) - 1.1; }, rgb255(220, 252, 255, 0.55 * a),
        where, 1.4);
    fill(c, circle(q + P{-r * 0.4, -r * 0.4}, r * 0.22), rgb255(255, 255, 255, 0.7 * a), where, 1.4);
}

// Builds the stalk from 24 capsules, each starting where the last one ended, so their round ends
// hide the joints. The sway is multiplied by t, which pins the root at x0 and lets the tip swing
// up to 12 pixels.
void seaweed(Canvas& c, double x0, double height, double phase) {
    Rgba colour = rgb255(14, 90, 100);
    P last{x0, 975};
    const int n = 24;
    for (int k = 1; k <= n; ++k) {
        double t = double(k) / n;
        P next{x0 + 12 * std::sin(t * 5 + phase) * t, 975 - height * t};
        double r = 9 * (1 - t) + 2.5;
        // The limit of 30 must hold a whole piece: at height 220 a piece rises about 9 pixels and
        // its radius stays under 11.2. A much taller or thicker stalk needs a larger one.
        fill(c, capsule(last, next, r), colour, around((last + next) * 0.5, 30), 1.4);
        last = next;
    }
}

Canvas ocean() {
    Canvas c = screen();
    skins::Rng rng(202);
    sky(c, {{0, rgb255(86, 204, 212)},
            {0.3, rgb255(36, 150, 178)},
            {0.72, rgb255(16, 88, 130)},
            {1, rgb255(10, 44, 84)}});
    // Light falling from the surface in soft shafts.
    const double angles[] = {62, 74, 86, 98, 112};
    for (double a : angles) {
        // The shafts fan out from (270, -260), above the picture, with 90 degrees pointing
        // straight down. Each fades to nothing 4.5 degrees off its angle; the angles are at least
        // 12 apart, so neighbours do not overlap. They also die out between rows 200 and 900.
        wash(c, [&](P q) {
            P d = q - P{270, -260};
            double off = std::fabs(std::atan2(d.y, d.x) * 180 / skins::kPi - a);
            double k = (1 - smoothstep(0, 4.5, off)) * (1 - smoothstep(200, 900, q.y));
            return rgb255(220, 255, 250, 0.09 * k);
        });
    }
    glow(c, {270, -40}, 420, 260, rgb255(220, 255, 250, 0.28));
    for (int k = 0; k < 46; ++k) {
        P q = spot(rng, 0.02);
        // Squaring t favours small bubbles: t = 0.5 gives a radius of 8, halfway along a range of
        // 4 to 20 that would otherwise give 12.
        double t = rng.uniform(0, 1);
        bubble(c, q, 4 + t * t * 16, 0.5 + 0.5 * allowance(q));
    }
    fill(c, ground(rolling(892, {{16, 70, 0}, {8, 27, 1}})), rgb255(16, 74, 100), 2);
    seaweed(c, 34, 190, 0.3);
    seaweed(c, 70, 130, 2.1);
    seaweed(c, 478, 150, 1.2);
    seaweed(c, 512, 220, 4.0);
    fill(c, ground(rolling(928, {{12, 55, 2}, {6, 21, 0.4}})), rgb255(10, 54, 80), 2);
    vignette(c, 0.4, rgb255(4, 20, 40));
    return c;
}

// Both puffs end exactly 0.18w below `at`, and the box cuts the ellipse there too, which gives the
// flat underside. For w = 100 the ellipse would reach 22 down and is trimmed to 18.
Sdf cloud(P at, double w) {
    Sdf s = ellipse(at, w, w * 0.22);
    s = unite(s, circle(at + P{-w * 0.3, -w * 0.12}, w * 0.3));
    s = unite(s, circle(at + P{w * 0.18, -w * 0.18}, w * 0.36));
    return meet(s, box(at.x - w * 2, at.y - w, at.x + w * 2, at.y + w * 0.18));
}

Canvas sunset() {
    Canvas c = screen();
    sky(c, {{0, rgb255(84, 56, 146)},
            {0.3, rgb255(194, 92, 152)},
            {0.56, rgb255(250, 136, 114)},
            {0.76, rgb255(255, 186, 128)},
            {1, rgb255(255, 206, 150)}});
    // The sun has just gone down behind the hills: its glow stays over them, and no disc sits
    // behind the level list.
    glow(c, {270, 800}, 360, rgb255(255, 216, 140, 0.55));
    fill(c, cloud({100, 150}, 90), rgb255(255, 206, 220, 0.30), 3);
    fill(c, cloud({430, 96}, 110), rgb255(255, 206, 220, 0.26), 3);
    fill(c, cloud({470, 250}, 70), rgb255(255, 196, 190, 0.22), 3);
    fill(c, ground(rolling(770, {{24, 95, 1}, {12, 41, 0}})), rgb255(218, 114, 128), 2);
    fill(c, ground(rolling(822, {{30, 120, 3}, {10, 37, 2}})), rgb255(152, 66, 118), 2);
    fill(c, ground(rolling(884, {{22, 85, 5}, {9, 29, 0}})), rgb255(86, 38, 92), 2);
    vignette(c, 0.3, rgb255(60, 20, 60));
    return c;
}

// The circles meet at the two points, `length` apart, and overlap by `width`. For length 40 and
// width 20: l = 20, h = 10, r = 500 / 20 = 25, d = 15, and sqrt(25 * 25 - 15 * 15) gives back 20.
// The width must be above zero, since r divides by it.
Sdf leaf(P at, double length, double width, double deg) {
    // Two overlapping circles make the pointed oval.
    double h = width / 2, l = length / 2, r = (l * l + h * h) / (2 * h), d = r - h;
    Sdf s = meet(circle(at + P{0, d}, r), circle(at - P{0, d}, r));
    return rotated(s, at, deg);
}

void bough(Canvas& c, skins::Rng& rng, P from, double dirDeg, int leaves, Rgba colour) {
    // The twig bends gently; leaves sprout from it on alternate sides.
    auto along = [&](double t) { return polar(from, t * 300, dirDeg + 18 * std::sin(t * 2.4)); };
    // The twig's direction at t, needed because it bends away from dirDeg. The last term is the
    // bend's own slope, 18 * 2.4 = 43 degrees, times t; keep it in step with `along`.
    auto heading = [&](double t) { return dirDeg + 18 * std::sin(t * 2.4) + 43 * std::cos(t * 2.4) * t; };
    for (int k = 0; k < 20; ++k) {
        P a = along(k / 20.0), b = along((k + 1) / 20.0);
        fill(c, capsule(a, b, 5.5 - 4 * k / 20.0), colour, around(a, 30), 1.4);
    }
    for (int k = 0; k < leaves; ++k) {
        double t = 0.12 + 0.86 * k / leaves, side = k % 2 ? 1 : -1;
        double size = 74 - 34 * t + rng.uniform(-6, 6), a = heading(t) + side * 50;
        // Despite its name, `tip` is the leaf's middle: half a leaf length out from the twig, so
        // the leaf's near point touches the twig.
        P tip = polar(along(t), size * 0.5, a);
        fill(c, leaf(tip, size, size * 0.42, a), colour, around(tip, size), 1.4);
    }
    fill(c, leaf(polar(along(1), 26, heading(1)), 56, 24, heading(1)), colour, around(along(1), 60), 1.4);
}

// Three triangles overlap down the trunk. For h = 100 they start 100, 74 and 48 above the base and
// end 58, 32 and 6 above it, while the trunk begins at 20, inside the lowest one.
void pine(Canvas& c, double x, double base, double h, Rgba colour) {
    Sdf s = box(x - 4, base - h * 0.2, x + 4, base + 60);
    for (int k = 0; k < 3; ++k) {
        double top = base - h + k * h * 0.26, w = h * (0.24 + k * 0.09);
        s = unite(s, grow(polygon({{x, top}, {x + w, top + h * 0.42}, {x - w, top + h * 0.42}}), 2));
    }
    fill(c, s, colour, Rect{x - h, base - h - 4, x + h, 960}, 1.4);
}

Canvas forest() {
    Canvas c = screen();
    skins::Rng rng(303);
    sky(c, {{0, rgb255(122, 196, 132)},
            {0.35, rgb255(62, 146, 98)},
            {0.75, rgb255(30, 92, 64)},
            {1, rgb255(16, 56, 42)}});
    glow(c, {270, -60}, 460, 380, rgb255(236, 255, 200, 0.35));
    const double pines[][2] = {{20, 110},  {70, 150},  {130, 100}, {190, 130}, {260, 96},
                               {320, 140}, {390, 110}, {450, 150}, {510, 120}, {545, 100}};
    for (const auto& p : pines) pine(c, p[0], 880 - p[1] * 0.2, p[1] + 20, rgb255(40, 110, 74));
    fill(c, ground(rolling(874, {{10, 60, 0}, {6, 23, 1}})), rgb255(34, 96, 64), 2);
    Sdf bushes = circle({-10, 930}, 90);
    // Sine and cosine of x vary the bushes' height and size without drawing from rng, so editing
    // this list leaves the later scatter alone.
    for (double x : {90.0, 200.0, 330.0, 450.0, 560.0})
        bushes = unite(bushes, circle({x, 955 - 20 * std::sin(x)}, 70 + 16 * std::cos(x * 0.7)));
    fill(c, bushes, rgb255(22, 68, 46), 2);
    // The boughs draw one random number per leaf, 30 in all, before the fireflies take theirs.
    // Changing a leaf count or the order of these calls moves every firefly.
    bough(c, rng, {-20, -10}, 62, 11, rgb255(30, 92, 58, 0.92));
    bough(c, rng, {560, -20}, 118, 12, rgb255(26, 84, 54, 0.92));
    bough(c, rng, {-30, 40}, 10, 7, rgb255(40, 112, 70, 0.85));
    for (int k = 0; k < 18; ++k) {
        P q = spot(rng, 0.03);
        double r = rng.uniform(2, 3.5), a = 0.4 + 0.5 * allowance(q);
        glow(c, q, r * 7, rgb255(236, 255, 150, 0.35 * a));
        fill(c, circle(q, r), rgb255(250, 255, 200, 0.85 * a), around(q, r), 2);
    }
    vignette(c, 0.45, rgb255(6, 24, 16));
    return c;
}

}  // namespace

void addBackgrounds(std::vector<Picture>& out) {
    out.push_back({"backgrounds/bg0", night()});
    out.push_back({"backgrounds/bg1", ocean()});
    out.push_back({"backgrounds/bg2", sunset()});
    out.push_back({"backgrounds/bg3", forest()});
}

}  // namespace art
