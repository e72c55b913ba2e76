// The button glyphs: 128x128 white-to-cream shapes with a soft drop shadow and a lower rim, made
// to sit on a coloured button.
#include <cmath>

#include "art.hpp"

namespace art {

namespace {

constexpr int kSize = 128;

// Turns a shape in 128x128 coordinates into a finished glyph: shadow first, 4 pixels lower, then
// the shaded face, then the rim on top of it.
Canvas glyph(const Sdf& s) {
    Canvas c = blank(kSize, kSize);
    fill(c, moved(s, {0, 4}), rgb255(24, 14, 52, 0.30), 3);
    fillShaded(c, s, [](P q) { return rgb255(255, 255, 255).mix(kCream, smoothstep(24, 108, q.y)); });
    // Where the glyph ends just below, a darker rim gives it a little depth.
    Sdf rim = [s](P q) { return std::max(s(q), -s({q.x, q.y + 4})); };
    // A pixel belongs to the rim when it is inside the shape but the point 4 pixels below is not.
    // On a bar ending at row 100, row 97 qualifies and row 90 does not. The edge above a cut-out
    // hole gets a rim too.
    fill(c, rim, rgb255(226, 204, 168, 0.85));
    return c;
}

// The rounding is added outside the corners, so the result is larger than the triangle given:
// `play` starts at x 46 with rounding 6 and its left edge lands at 40.
Sdf tri(P a, P b, P d, double round) { return grow(polygon({a, b, d}), round); }

Sdf music() {
    Sdf heads = unite(ellipse({44, 94}, 15, 11, -22), ellipse({90, 84}, 15, 11, -22));
    Sdf stems = unite(box(49, 34, 58, 93), box(95, 24, 104, 83));
    // The beam's slanted edges both rise 11 pixels from left to right, and it covers the flat tops
    // of both stems.
    Sdf beam = polygon({{49, 30}, {104, 19}, {104, 36}, {49, 47}});
    // The drawn notes span about 29.5 to 104.5, centred on 67; moving them 3 left centres them on
    // 64.
    return moved(unite(heads, unite(stems, beam)), {-3, 0});
}

Sdf sound() {
    Sdf cone = grow(polygon({{40, 53}, {64, 33}, {64, 95}, {40, 75}}), 4);
    Sdf body = box(20, 48, 46, 80, 5);
    Sdf waves = unite(arc({66, 64}, 22, -45, 45, 5.5), arc({66, 64}, 39, -48, 48, 5.5));
    return moved(unite(unite(cone, body), waves), {-2, 0});
}

Sdf vibration() {
    Sdf phone = cut(box(45, 22, 83, 106, 11), box(52, 33, 76, 88, 3));
    phone = cut(phone, circle({64, 97}, 3.5));
    Sdf right = unite(arc({64, 64}, 31, -28, 28, 4.5), arc({64, 64}, 45, -24, 24, 4.5));
    // These arcs mirror the right-hand ones about the vertical axis: 180 plus or minus 28, and 180
    // plus or minus 24. Change both sides together.
    Sdf left = unite(arc({64, 64}, 31, 152, 208, 4.5), arc({64, 64}, 45, 156, 204, 4.5));
    return unite(phone, unite(left, right));
}

Sdf pause() { return unite(box(34, 28, 56, 100, 7), box(72, 28, 94, 100, 7)); }

Sdf retry() {
    P c{64, 66};
    double end = 292;
    Sdf ring = arc(c, 33, 10, end, 7.5);
    // `e` is the ring's open end, `dir` the way the ring is travelling there and `n` the outward
    // direction. The arrowhead reaches 15 ahead and starts 3 behind `e`, so it overlaps the ring
    // and leaves no seam.
    P e = polar(c, 33, end), dir{-std::sin(skins::rad(end)), std::cos(skins::rad(end))};
    P n{std::cos(skins::rad(end)), std::sin(skins::rad(end))};
    Sdf head = tri(e + dir * 15, e + n * 15 - dir * 3, e - n * 15 - dir * 3, 2.5);
    return unite(ring, head);
}

Sdf home() {
    Sdf roof = tri({64, 22}, {104, 58}, {24, 58}, 5);
    // The door's box runs to 120, past the wall's end at 106, so the cut opens through the bottom
    // edge.
    Sdf body = cut(box(34, 50, 94, 106, 6), box(55, 74, 73, 120, 5));
    Sdf chimney = box(79, 30, 91, 50, 2);
    return unite(unite(roof, body), chimney);
}

Sdf skip() { return unite(tri({26, 36}, {60, 64}, {26, 92}, 5), tri({66, 36}, {100, 64}, {66, 92}, 5)); }

Sdf levels() {
    Sdf s = box(19, 19, 43, 43, 6);
    Sdf all = s;
    // k % 3 picks the column and k / 3 the row. Squares of 24 at steps of 33 leave gaps of 9, and
    // the last ends at 109, matching the margin of 19 at the start.
    for (int k = 0; k < 9; ++k) all = unite(all, moved(s, {33.0 * (k % 3), 33.0 * (k / 3)}));
    return all;
}

Sdf hint() {
    Sdf bulb = unite(circle({64, 48}, 30), grow(polygon({{48, 66}, {80, 66}, {75, 84}, {53, 84}}), 2));
    bulb = cut(bulb, arc({64, 48}, 19, 200, 250, 3.5));
    Sdf base = unite(box(50, 89, 78, 97, 4), box(55, 101, 73, 109, 4));
    return unite(bulb, base);
}

Sdf tube() {
    Sdf outer = meet(capsule({50, 20}, {50, 86}, 17), box(0, 26, 128, 128));
    Sdf inner = meet(capsule({50, 20}, {50, 86}, 10), box(0, 0, 128, 128));
    // The lip is joined after the inside is cut out, so it stays solid across the top. The
    // liquid's radius of 5.5 against the inner 10 leaves a clear gap of 4.5 beside it.
    Sdf glass = unite(cut(outer, inner), box(28, 20, 72, 31, 5));
    Sdf liquid = meet(capsule({50, 20}, {50, 86}, 5.5), box(0, 60, 128, 128));
    Sdf plus = unite(box(89, 30, 101, 68, 4), box(76, 43, 114, 55, 4));
    return moved(unite(unite(glass, liquid), plus), {-4, 0});
}

Sdf shop() {
    Sdf body = grow(polygon({{31, 50}, {97, 50}, {102, 104}, {26, 104}}), 5);
    Sdf handle = arc({64, 48}, 20, 180, 360, 6);
    return cut(unite(body, handle), unite(circle({44, 62}, 4), circle({84, 62}, 4)));
}

Sdf play() { return tri({46, 30}, {100, 64}, {46, 98}, 6); }

// Builds the shield's right half from the top point, a corner and a quadratic curve from b to e
// that k pulls outwards, then mirrors it about x = 64. At t = 0.5 the curve passes (90, 87.5),
// whose mirror is (38, 87.5).
Sdf privacy() {
    Poly p{{64, 18}};
    P a{100, 30}, b{100, 56}, k{98, 92}, e{64, 110};
    p.push_back(a);
    for (int i = 0; i <= 16; ++i) {
        double t = i / 16.0, u = 1 - t;
        p.push_back(b * (u * u) + k * (2 * u * t) + e * (t * t));
    }
    // Walks back up the right half. The first and last points lie on the axis and are skipped so
    // they are not doubled; the start index is taken before the loop makes p grow.
    for (int i = static_cast<int>(p.size()) - 2; i >= 1; --i) p.push_back({128 - p[i].x, p[i].y});
    Sdf check = unite(capsule({47, 63}, {59, 76}, 5.5), capsule({59, 76}, {82, 50}, 5.5));
    return cut(grow(polygon(p), 2), check);
}

Sdf rate() { return heart({64, 64}, 94); }

Sdf back() {
    return unite(capsule({32, 64}, {98, 64}, 8),
                 unite(capsule({30, 64}, {60, 34}, 8), capsule({30, 64}, {60, 94}, 8)));
}

Sdf closeX() { return unite(capsule({36, 36}, {92, 92}, 10), capsule({92, 36}, {36, 92}, 10)); }

Sdf ad() {
    Sdf tv = cut(box(18, 42, 110, 106, 14), tri({56, 60}, {82, 74}, {56, 88}, 3));
    Sdf antennas = unite(capsule({64, 42}, {46, 20}, 4), capsule({64, 42}, {82, 20}, 4));
    return unite(tv, antennas);
}

// Four of the colour symbols, as the liquids carry them when the switch is on.
Sdf symbols() {
    Sdf dot = circle({42, 43}, 17);
    Sdf triangle = tri({87, 25}, {105, 59}, {69, 59}, 3);
    Sdf square = box(26, 71, 57, 102, 4);
    Sdf diamond = grow(polygon({{87, 69}, {104, 87}, {87, 105}, {70, 87}}), 2);
    return unite(unite(dot, triangle), unite(square, diamond));
}

Sdf check() { return unite(capsule({30, 68}, {54, 92}, 11), capsule({54, 92}, {100, 40}, 11)); }

}  // namespace

// Each name becomes the file name under ui/, so renaming an entry renames the picture that is
// written.
void addIcons(std::vector<Picture>& out) {
    const std::pair<const char*, Sdf> glyphs[] = {
        {"music", music()},     {"sound", sound()}, {"vibration", vibration()}, {"pause", pause()},
        {"retry", retry()},     {"home", home()},   {"skip", skip()},           {"levels", levels()},
        {"hint", hint()},       {"tube", tube()},   {"shop", shop()},           {"play", play()},
        {"privacy", privacy()}, {"rate", rate()},   {"back", back()},           {"close", closeX()},
        {"ad", ad()},           {"check", check()}, {"symbols", symbols()},
    };
    for (const auto& [name, s] : glyphs) out.push_back({std::string("ui/") + name, glyph(s)});
}

}  // namespace art
