// The other four backgrounds (candy, deep space, desert dusk, ice) and the sparkle layer drawn
// over every background but the first.
#include <cmath>

#include "decorations.hpp"
#include "scenery.hpp"

namespace art {

namespace {

// A five-petal blossom: petals round a small heart.
void blossom(Canvas& c, P o, double r, double turn, Rgba petal, Rgba heart) {
    Sdf s = circle(polar(o, r * 0.5, turn), r * 0.42);
    for (int k = 1; k < 5; ++k) s = unite(s, circle(polar(o, r * 0.5, turn + 72 * k), r * 0.42));
    fill(c, s, petal, around(o, r * 1.1), 1.4);
    fill(c, circle(o, r * 0.2), heart, around(o, r * 0.3), 1.4);
}

// Cherry Grove: a pink evening under a canopy of blossom, petals drifting down.
Canvas candy() {
    Canvas c = screen();
    skins::Rng rng(404);
    sky(c, {{0, rgb255(252, 178, 210)}, {0.5, rgb255(238, 134, 182)}, {1, rgb255(204, 90, 158)}});
    // Drifting petals, thinned out where the bottles stand.
    for (int k = 0; k < 70; ++k) {
        P q = spot(rng, 0.05);
        double r = rng.uniform(4, 9), a = 0.5 * (0.3 + 0.7 * allowance(q));
        fill(c, ellipse(q, r, r * 0.55, rng.uniform(0, 180)), rgb255(255, 236, 244, a), around(q, r + 2),
             1.4);
    }
    // The canopy along the top edge: clusters of blossom over two dark branches.
    Rect top{0, 0, double(kScreenW), 170};
    fill(c, capsule({-20, 70}, {200, 30}, 7), rgb255(110, 48, 70), top, 1.4);
    fill(c, capsule({560, 90}, {330, 24}, 7), rgb255(110, 48, 70), top, 1.4);
    Sdf canopy = box(-20, -20, 560, 50);
    for (double x = 10; x < kScreenW + 20; x += rng.uniform(30, 48))
        canopy = unite(canopy, circle({x, rng.uniform(44, 70)}, rng.uniform(20, 32)));
    fill(c, moved(canopy, {0, 6}), rgb255(150, 30, 90, 0.25), top, 8);
    // The canopy's pink is dark enough for the cream coin labels over it.
    fillShaded(
        c, canopy,
        [](P q) { return rgb255(234, 84, 146).mix(rgb255(214, 62, 128), smoothstep(0, 120, q.y)); }, top,
        1.4);
    Sdf gloss = [canopy](P q) { return std::max(canopy(q), -canopy({q.x, q.y + 5})); };
    fill(c, gloss, rgb255(255, 150, 190, 0.6), top, 1.4);
    for (int k = 0; k < 30; ++k) {
        P q{rng.uniform(8, 532), rng.uniform(12, 78)};
        if (canopy(q) > -4) continue;
        blossom(c, q, rng.uniform(6, 9), rng.uniform(0, 72), rgb255(255, 214, 232, 0.9),
                rgb255(250, 120, 160));
    }
    fill(c, ground(rolling(872, {{14, 46, 0}, {6, 19, 1}})), rgb255(255, 196, 224, 0.45), 2);
    fill(c, ground(rolling(910, {{12, 38, 2}, {5, 15, 0.3}})), rgb255(255, 220, 236, 0.55), 2);
    vignette(c, 0.25, rgb255(140, 30, 100));
    return c;
}

void planet(Canvas& c, P o, double r) {
    const double tilt = -16;
    // The distance from the ring's long axis, measured across it with the tilt undone: negative on
    // the upper side, positive on the lower. It splits the ring into a far and a near half.
    auto ringY = [=](P q) {
        P d = q - o;
        double s = std::sin(skins::rad(tilt)), co = std::cos(skins::rad(tilt));
        return -d.x * s + d.y * co;
    };
    Sdf ring = cut(ellipse(o, r * 1.95, r * 0.42, tilt), ellipse(o, r * 1.45, r * 0.28, tilt));
    Rect where = around(o, r * 2);
    Rgba ringColour = rgb255(255, 214, 176, 0.7);
    // The far half goes down first, the disc hides its middle, and the near half is painted over
    // the disc further on. The order of these three fills is what makes the ring pass round the
    // planet.
    fill(c, meet(ring, [=](P q) { return ringY(q); }), ringColour, where, 1.4);
    fillShaded(
        c, circle(o, r),
        [=](P q) {
            P d = (q - o) * (1 / r);
            // Treats the disc as a ball of radius 1, with z the height of its surface towards the
            // viewer. The max keeps the root real for edge pixels just outside the disc.
            double z = std::sqrt(std::max(0.0, 1 - d.x * d.x - d.y * d.y));
            // Light falls from the upper left and front. The disc's centre, with d = 0 and z = 1,
            // gets 0.67; the far lower right would go negative and is held at 0.
            double light = std::clamp(-0.5 * d.x - 0.55 * d.y + 0.67 * z, 0.0, 1.0);
            double band = 0.5 + 0.5 * std::sin(d.y * 9 + 0.6 * std::sin(d.x * 3));
            Rgba base = rgb255(240, 140, 100).mix(rgb255(252, 190, 130), 0.35 * band);
            return rgb255(64, 26, 84).mix(base, smoothstep(0, 0.9, light));
        },
        where, 1.4);
    fill(c, meet(ring, [=](P q) { return -ringY(q); }), ringColour, where, 1.4);
    glow(c, o, r * 2.6, rgb255(255, 160, 140, 0.10));
}

void moon(Canvas& c, P o, double r) {
    fillShaded(
        c, circle(o, r),
        [=](P q) {
            // The sum of both offsets grows along the diagonal, so the upper left is pale and the
            // lower right dark.
            return rgb255(214, 210, 236)
                .mix(rgb255(110, 100, 150), smoothstep(-r, r, (q.x - o.x) + (q.y - o.y)));
        },
        around(o, r), 1.4);
    // Centre and radius as fractions of r, so craters scale with the moon: at r = 30 the first
    // sits 9 left and 6 up with radius 6.6. Each one lies wholly inside the disc.
    const double craters[][3] = {
        {-0.3, -0.2, 0.22}, {0.3, 0.25, 0.16}, {-0.1, 0.45, 0.12}, {0.35, -0.4, 0.1}};
    for (const auto& k : craters)
        fill(c, circle(o + P{k[0] * r, k[1] * r}, k[2] * r), rgb255(90, 80, 130, 0.35), around(o, r), 1.4);
}

Canvas space() {
    Canvas c = screen();
    skins::Rng rng(505);
    sky(c, {{0, rgb255(24, 18, 58)}, {0.5, rgb255(12, 10, 34)}, {1, rgb255(26, 14, 52)}});
    glow(c, {80, 300}, 340, 280, rgb255(170, 60, 190, 0.22));
    glow(c, {480, 730}, 320, rgb255(40, 96, 214, 0.22));
    glow(c, {300, 520}, 420, rgb255(90, 44, 150, 0.10));
    starField(c, rng, 190, 2.1);
    // Low in the sky, in the band no control covers (decorations.hpp).
    const Decoration &ringed = kDecorations[1], &small = kDecorations[2];
    planet(c, {ringed.centreX(), ringed.centreY()}, kPlanetRadius);
    moon(c, {small.centreX(), small.centreY()}, (small.x1 - small.x0) / 2);
    vignette(c, 0.5, rgb255(4, 2, 14));
    return c;
}

// Shades by depth below the dune's own line instead of by row, so the bright crest follows the
// curve. A pixel 60 below the line is halfway between crest and foot, and from 120 down it is
// plain foot colour.
void dune(Canvas& c, std::function<double(double)> h, Rgba crest, Rgba foot) {
    Sdf s = ground(h);
    fillShaded(
        c, s, [=](P q) { return crest.mix(foot, smoothstep(0, 120, q.y - h(q.x))); }, 2);
}

Canvas desert() {
    Canvas c = screen();
    skins::Rng rng(606);
    sky(c, {{0, rgb255(22, 34, 84)},
            {0.4, rgb255(62, 78, 150)},
            {0.66, rgb255(170, 130, 170)},
            {0.8, rgb255(255, 190, 130)},
            {1, rgb255(255, 206, 140)}});
    for (int k = 0; k < 50; ++k) {
        P q{rng.uniform(0, kScreenW), rng.uniform(0, 300)};
        double r = rng.uniform(0.7, 1.8), a = rng.uniform(0.3, 0.8) * (1 - q.y / 330);
        glow(c, q, r * 5, rgb255(255, 244, 220, a * 0.2));
        fill(c, circle(q, r), rgb255(255, 248, 230, a), around(q, r), 1.6);
    }
    // No moon: the dunes fill the one band that no control covers, and a moon higher up would
    // sit behind the controls or the level list. The stars and the glow over the dunes stay.
    glow(c, {270, 800}, 460, 220, rgb255(255, 210, 160, 0.45));
    dune(c, rolling(792, {{26, 110, 1}, {10, 47, 0}}), rgb255(240, 176, 112), rgb255(222, 146, 92));
    dune(c, rolling(836, {{34, 140, 2.5}, {8, 39, 0}}), rgb255(220, 140, 84), rgb255(190, 110, 70));
    dune(c, rolling(894, {{30, 120, 4}, {9, 51, 1}}), rgb255(168, 92, 62), rgb255(120, 60, 52));
    vignette(c, 0.35, rgb255(30, 10, 40));
    return c;
}

Sdf snowflake(P o, double r, double turn) {
    Sdf s = circle(o, r * 0.12);
    // Arms never get thinner than 1: at r = 8 the product is only 0.56, while at r = 24 it gives
    // 1.68.
    double w = std::max(1.0, r * 0.07);
    for (int k = 0; k < 6; ++k) {
        double a = turn + k * 60;
        // Side twigs leave each arm at 0.55r and turn 45 degrees to both sides. Their ends stay
        // about 0.78r from the centre, so the arms' tips set the flake's size.
        P tip = polar(o, r, a), fork = polar(o, r * 0.55, a);
        s = unite(s, capsule(o, tip, w));
        s = unite(s, capsule(fork, polar(fork, r * 0.32, a + 45), w));
        s = unite(s, capsule(fork, polar(fork, r * 0.32, a - 45), w));
    }
    return s;
}

Canvas ice() {
    Canvas c = screen();
    skins::Rng rng(707);
    sky(c, {{0, rgb255(104, 180, 230)}, {0.45, rgb255(76, 146, 212)}, {1, rgb255(40, 84, 160)}});
    glow(c, {270, 60}, 400, 200, rgb255(210, 255, 245, 0.22));
    // The outline runs past both sides and closes along row 960, so only the peaks show as edges.
    Poly peaks{{-20, 960}, {-20, 800}, {60, 740},  {120, 790}, {200, 706}, {290, 790},
               {350, 752}, {430, 806}, {500, 730}, {560, 780}, {560, 960}};
    Sdf mountains = grow(polygon(peaks), 1);
    fill(c, mountains, rgb255(168, 206, 238, 0.75), 1.6);
    // Snow lies above a line that wavers between rows 756 and 784. The peak at (200, 706) is white
    // down to about row 761, and the dip at (430, 806) has none.
    Sdf caps = meet(mountains, [](P q) { return q.y - 770 + 14 * std::sin(q.x / 23); });
    fill(c, caps, rgb255(236, 246, 255, 0.8), 1.6);
    fillShaded(
        c, ground(rolling(868, {{16, 90, 0}, {7, 31, 1}})),
        [](P q) { return rgb255(220, 238, 252).mix(rgb255(180, 212, 240), smoothstep(850, 960, q.y)); }, 2);
    fill(c, ground(rolling(912, {{12, 70, 2}, {6, 24, 0.5}})), rgb255(244, 250, 255), 2);
    for (int k = 0; k < 26; ++k) {
        P q = spot(rng, 0.02);
        double t = rng.uniform(0, 1), r = 8 + t * t * 16, a = 0.3 + 0.5 * allowance(q);
        // The turn stops at 60 because a flake with six equal arms repeats there. This is the last
        // draw for each flake, after its place and size.
        fill(c, snowflake(q, r, rng.uniform(0, 60)), rgb255(255, 255, 255, a), around(q, r), 1.4);
    }
    for (int k = 0; k < 90; ++k) {
        P q = spot(rng, 0.05);
        double r = rng.uniform(1.2, 3), a = rng.uniform(0.3, 0.7) * (0.3 + 0.7 * allowance(q));
        fill(c, circle(q, r), rgb255(255, 255, 255, a), around(q, r), 2);
    }
    vignette(c, 0.35, rgb255(10, 30, 80));
    return c;
}

Canvas layer() {
    Canvas c = screen();
    skins::Rng rng(808);
    glow(c, {40, 60}, 300, rgb255(255, 255, 255, 0.12));
    glow(c, {510, 40}, 200, rgb255(255, 244, 214, 0.10));
    glow(c, {500, 930}, 320, rgb255(255, 255, 255, 0.08));
    for (int k = 0; k < 24; ++k) {
        P q = spot(rng, 0.0);
        // Multiplying by the allowance lets a sparkle vanish completely where that is 0, unlike
        // the flakes and dots elsewhere, which keep a minimum strength.
        double r = rng.uniform(6, 16), a = rng.uniform(0.45, 0.85) * allowance(q);
        sparkle(c, q, r, rgb255(255, 252, 240, a));
    }
    for (int k = 0; k < 50; ++k) {
        P q = spot(rng, 0.0);
        double r = rng.uniform(1.2, 2.4), a = rng.uniform(0.3, 0.6) * allowance(q);
        fill(c, circle(q, r), rgb255(255, 255, 255, a), around(q, r), 2);
    }
    return c;
}

}  // namespace

// Each picture seeds its own generator, so reordering these lines does not change a pixel; the
// names decide the files.
void addMoreBackgrounds(std::vector<Picture>& out) {
    out.push_back({"backgrounds/bg4", candy()});
    out.push_back({"backgrounds/bg5", space()});
    out.push_back({"backgrounds/bg6", desert()});
    out.push_back({"backgrounds/bg7", ice()});
    out.push_back({"backgrounds/bg_layer", layer()});
}

}  // namespace art
