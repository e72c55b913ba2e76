// The coloured pieces: coin, padlock, star, switches, shop frames and tabs, level buttons, the
// reward's rays, the soft glow and the coin piles.
#include <algorithm>
#include <cmath>

#include "art.hpp"

namespace art {

void token(Canvas& c, const Sdf& s, const Token& t) {
    fill(c, moved(s, {0, t.depth}), t.side);
    fillShaded(c, s, [&](P q) { return t.top.mix(t.bottom, smoothstep(t.y0, t.y1, q.y)); });
    Sdf rim = [s](P q) { return std::max(s(q), -s({q.x, q.y + 4})); };
    fill(c, rim, t.side.withAlpha(0.45));
    Sdf shine = [s](P q) { return std::max(s(q), -s({q.x, q.y - 3.5})); };
    fill(c, shine, rgb255(255, 255, 255, 0.35));
}

namespace {

// A shape designed in a 128-pixel box, centred on `at` and scaled.
Sdf placed(Sdf s, P at, double scale) {
    return [=](P q) { return s((q - at) * (1 / scale) + P{64, 64}) * scale; };
}

}  // namespace

void drawCoin(Canvas& c, P o, double r) {
    Rect where = around(o, r * 1.15);
    fill(c, circle(o + P{0, r * 0.1}, r), rgb255(184, 106, 20), where);
    fillShaded(
        c, circle(o, r),
        [&](P q) {
            return rgb255(255, 224, 100).mix(rgb255(246, 164, 34), smoothstep(o.y - r, o.y + r, q.y));
        },
        where);
    fillShaded(
        c, circle(o, r * 0.72),
        [&](P q) {
            return rgb255(238, 160, 32).mix(rgb255(255, 214, 86), smoothstep(o.y - r, o.y + r, q.y));
        },
        where);
    Sdf ring = [=](P q) { return std::fabs(skins::len(q - o) - r * 0.75) - r * 0.04; };
    fill(c, ring, rgb255(212, 128, 22, 0.85), where);
    Sdf emblem = grow(star(o, r * 0.34, r * 0.15, 5), r * 0.04);
    fill(c, moved(emblem, {0, r * 0.05}), rgb255(255, 238, 160), where);
    fill(c, emblem, rgb255(226, 140, 26), where);
    fill(c, meet(circle(o, r * 0.95), ellipse(o + P{-r * 0.4, -r * 0.48}, r * 0.34, r * 0.13, -38)),
         rgb255(255, 255, 255, 0.55), where, 2);
    Sdf outline = [=](P q) { return std::fabs(skins::len(q - o) - r + r * 0.02) - r * 0.025; };
    fill(c, outline, rgb255(170, 96, 16, 0.6), where);
}

void drawPadlock(Canvas& c, P at, double k) {
    Sdf shackle = unite(arc({64, 50}, 24, 180, 360, 8),
                        unite(capsule({40, 50}, {40, 64}, 8), capsule({88, 50}, {88, 64}, 8)));
    token(c, placed(shackle, at, k),
          {rgb255(240, 242, 250), rgb255(168, 170, 196), rgb255(112, 110, 146), 4 * k, at.y - 40 * k, at.y});
    Sdf body = box(24, 56, 104, 112, 14);
    token(c, placed(body, at, k),
          {rgb255(255, 208, 86), rgb255(244, 152, 38), rgb255(192, 104, 24), 5 * k, at.y - 8 * k,
           at.y + 48 * k});
    Sdf hole = unite(circle({64, 79}, 9), grow(polygon({{60, 82}, {68, 82}, {71, 98}, {57, 98}}), 1.5));
    fill(c, placed(hole, at, k), rgb255(108, 58, 18));
}

namespace {

Canvas coinIcon() {
    Canvas c = blank(128, 128);
    drawCoin(c, {64, 60}, 54);
    return c;
}

Canvas lockIcon() {
    Canvas c = blank(128, 128);
    drawPadlock(c, {64, 60}, 1);
    return c;
}

Canvas starIcon() {
    Canvas c = blank(128, 128);
    Sdf s = grow(star({64, 68}, 50, 23, 5), 6);
    token(c, s, {rgb255(255, 226, 96), rgb255(252, 166, 38), rgb255(208, 112, 22), 6, 20, 112});
    fill(c, meet(s, ellipse({50, 46}, 13, 7, -35)), rgb255(255, 255, 255, 0.5), 2);
    return c;
}

Canvas switchPicture(bool on) {
    Canvas c = blank(180, 100);
    Sdf pill = box(10, 12, 170, 84, 36);
    fill(c, moved(pill, {0, 4}), rgb255(20, 12, 44, 0.35), 4);
    Rgba top = on ? rgb255(104, 222, 144) : rgb255(140, 132, 166);
    Rgba bottom = on ? rgb255(58, 178, 100) : rgb255(108, 100, 138);
    fillShaded(c, pill, [&](P q) { return top.mix(bottom, smoothstep(12, 84, q.y)); });
    Sdf inner = [pill](P q) { return std::max(pill(q), -pill({q.x, q.y - 5})); };
    fill(c, inner, rgb255(20, 12, 44, 0.18), 3);
    P knob{on ? 134.0 : 46.0, 46};
    fill(c, circle(knob + P{0, 4}, 29), rgb255(20, 12, 44, 0.35), 5);
    token(c, circle(knob, 29),
          {rgb255(255, 255, 255), rgb255(240, 230, 210), rgb255(196, 184, 170), 2, 18, 76});
    return c;
}

// The equipped card wears a thick bright border in a wide glow, so that it stands out from the
// owned ones at a glance; the others keep a thin dark edge.
Canvas framePicture(bool selected) {
    Canvas c = blank(240, 360);
    Sdf card = box(16, 16, 224, 344, 28);
    if (selected)
        fill(c, grow(card, 8), rgb255(110, 240, 156, 0.8), 18);
    else
        fill(c, moved(card, {0, 5}), rgb255(16, 10, 36, 0.4), 8);
    fillShaded(c, card,
               [](P q) { return rgb255(76, 60, 134).mix(rgb255(54, 40, 100), smoothstep(16, 344, q.y)); });
    if (selected) {
        Sdf border = [card](P q) { return std::fabs(card(q) + 6) - 6; };
        fillShaded(c, border,
                   [](P q) { return rgb255(170, 255, 196).mix(kGreen, smoothstep(16, 344, q.y)); });
    } else {
        Sdf border = [card](P q) { return std::fabs(card(q) + 3.5) - 3.5; };
        fill(c, border, rgb255(32, 22, 64, 0.9));
        fill(
            c, [card](P q) { return std::fabs(card(q) + 8) - 1; }, rgb255(255, 255, 255, 0.06));
    }
    return c;
}

Canvas tabPicture(Rgba top, Rgba bottom, Rgba side) {
    Canvas c = blank(300, 120);
    Sdf pill = box(8, 8, 292, 104, 34);
    fill(c, moved(pill, {0, 7}), rgb255(16, 10, 36, 0.3), 5);
    token(c, pill, {top, bottom, side, 6, 8, 104});
    return c;
}

Sdf levelShape() { return box(14, 12, 186, 180, 40); }

Canvas levelPicture(bool current) {
    Canvas c = blank(200, 200);
    Sdf s = levelShape();
    if (current) fill(c, grow(unite(s, moved(s, {0, 8})), 2), rgb255(255, 210, 90, 0.6), 14);
    fill(c, moved(s, {0, 12}), rgb255(16, 10, 36, 0.3), 6);
    Token t = current ? Token{rgb255(255, 222, 104), rgb255(255, 168, 48), rgb255(200, 108, 22), 8, 12, 180}
                      : Token{rgb255(134, 114, 224), rgb255(96, 78, 186), rgb255(58, 44, 128), 8, 12, 180};
    token(c, s, t);
    return c;
}

Canvas levelLocked() {
    Canvas c = blank(200, 200);
    Sdf s = levelShape();
    fill(c, unite(s, moved(s, {0, 8})), rgb255(22, 14, 46, 0.62));
    drawPadlock(c, {100, 92}, 0.82);
    return c;
}

Canvas rays() {
    Canvas c = blank(512, 512);
    wash(c, [](P q) {
        P d = q - P{256, 256};
        double r = skins::len(d) / 256, a = std::atan2(d.y, d.x);
        // The rays blur together towards the centre, where the core glow covers them.
        double ray = smoothstep(-0.1, 0.75, std::cos(12 * a)) * smoothstep(0.0, 0.25, r);
        ray += (1 - smoothstep(0.0, 0.25, r)) * 0.5;
        double fade = 1 - smoothstep(0.1, 1.0, r);
        double core = std::pow(1 - smoothstep(0.0, 0.5, r), 2);
        return rgb255(255, 248, 226, std::min(1.0, 0.65 * ray * fade + 0.6 * core));
    });
    return c;
}

// A soft white light, full in the middle and gone at the edge; tinted where it is used.
Canvas glow() {
    Canvas c = blank(128, 128);
    wash(c, [](P q) {
        double r = skins::len(q - P{64, 64}) / 62;
        double fall = 1 - smoothstep(0.0, 1.0, r);
        return rgb255(255, 255, 255, fall * fall);
    });
    return c;
}

// White, clear at the top and full at the bottom, eased: tinted in the colour behind a scrolling
// list and laid over its edge, it fades the rows out where the list cuts them.
Canvas fade() {
    Canvas c = blank(16, 128);
    wash(c, [](P q) { return rgb255(255, 255, 255, smoothstep(0.0, 128.0, q.y)); });
    return c;
}

// White outside a rounded square and clear inside. Drawn sliced over a square-cornered picture in
// the colour around it, it rounds the picture's corners to the border's radius.
Canvas pictureCorners() {
    Canvas c = blank(128, 128);
    // A soft edge: drawn scaled down by the software renderer, which samples the nearest pixel,
    // a crisp one would show its steps. The straight sides lie past the picture's edge, so that
    // the softness leaves no line along them.
    Sdf inside = box(-2, -2, 130, 130, 50);
    fill(
        c, [inside](P q) { return -inside(q); }, rgb255(255, 255, 255), 2.5);
    return c;
}

Canvas coinPile(std::vector<P> at, double r) {
    Canvas c = blank(256, 256);
    std::stable_sort(at.begin(), at.end(), [](P a, P b) { return a.y < b.y; });
    for (P o : at) {
        fill(c, circle(o + P{0, r * 0.16}, r), rgb255(90, 40, 10, 0.35), around(o, r * 1.3), 4);
        drawCoin(c, o, r);
    }
    return c;
}

}  // namespace

void addPieces(std::vector<Picture>& out) {
    out.push_back({"ui/coin", coinIcon()});
    out.push_back({"ui/lock", lockIcon()});
    out.push_back({"ui/star", starIcon()});
    out.push_back({"ui/switch_on", switchPicture(true)});
    out.push_back({"ui/switch_off", switchPicture(false)});
    out.push_back({"ui/frame_selected", framePicture(true)});
    out.push_back({"ui/frame_unselected", framePicture(false)});
    out.push_back(
        {"ui/tab_unselected", tabPicture(rgb255(96, 80, 156), rgb255(76, 62, 130), rgb255(44, 32, 88))});
    // Every tab's selected picture: the gold of the level grid's current level.
    out.push_back(
        {"ui/tab_selected", tabPicture(rgb255(255, 222, 104), rgb255(255, 178, 56), rgb255(200, 108, 22))});
    out.push_back({"ui/level_button", levelPicture(false)});
    out.push_back({"ui/level_current", levelPicture(true)});
    out.push_back({"ui/level_locked", levelLocked()});
    out.push_back({"ui/rays", rays()});
    out.push_back({"ui/glow", glow()});
    out.push_back({"ui/fade", fade()});
    out.push_back({"ui/picture_corners", pictureCorners()});
    out.push_back({"ui/coin_pack_small", coinPile({{128, 96}, {86, 156}, {170, 156}}, 54)});
    out.push_back({"ui/coin_pack_medium",
                   coinPile({{128, 68}, {92, 118}, {164, 118}, {58, 172}, {128, 178}, {198, 172}}, 46)});
    out.push_back({"ui/coin_pack_large", coinPile({{128, 50},
                                                   {98, 90},
                                                   {158, 90},
                                                   {70, 132},
                                                   {128, 136},
                                                   {186, 132},
                                                   {44, 182},
                                                   {100, 190},
                                                   {156, 190},
                                                   {212, 182}},
                                                  40)});
}

}  // namespace art
