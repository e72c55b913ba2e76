// The page's home-screen icons: three glass tubes of sorted colours on the night card, at 192 and
// 512 pixels, and a maskable one whose card fills the square and whose tubes keep inside the
// circle a launcher may cut it to.
#include <cmath>

#include "art.hpp"

namespace art {

namespace {

// Designed in a 128-pixel box; `inset` shrinks the tubes towards the centre.
Canvas appIcon(int size, bool maskable) {
    Canvas c = blank(size, size);
    const double k = size / 128.0;
    const double inset = maskable ? 0.78 : 1.0;  // the tubes within the maskable safe circle
    auto at = [&](P q) { return (q - P{size / 2.0, size / 2.0}) * (1 / (k * inset)) + P{64, 64}; };
    auto scaled = [&](Sdf s) { return Sdf([=](P q) { return s(at(q)) * k * inset; }); };
    // The card: rounded on the plain icons, the whole square on the maskable one.
    Sdf card = maskable ? box(-1, -1, size + 1, size + 1) : box(4 * k, 4 * k, 124 * k, 124 * k, 26 * k);
    fillShaded(c, card, [&](P q) { return rgb255(76, 56, 140).mix(kNight, smoothstep(0, size, q.y)); });
    glow(c, {size * 0.5, size * 0.34}, size * 0.42, rgb255(150, 120, 230, 0.35));
    // Three tubes, each of one colour and the middle one half full, as a level about to be won.
    const Rgba colours[3] = {rgb255(240, 84, 110), rgb255(80, 176, 255), rgb255(255, 196, 64)};
    const double xs[3] = {36, 64, 92}, tops[3] = {46, 70, 46};
    for (int i = 0; i < 3; ++i) {
        Sdf glass = box(xs[i] - 11, 28, xs[i] + 11, 104, 11);
        fill(c, scaled(moved(glass, {0, 3})), rgb255(14, 8, 34, 0.45), 3 * k);
        fill(c, scaled(glass), rgb255(220, 230, 255, 0.22));
        Sdf liquid = meet(grow(glass, -3), box(0, tops[i], 128, 128));
        fillShaded(c, scaled(liquid), [&, i](P q) {
            return colours[i].mix(colours[i].scaled(0.72), smoothstep(0, size, at(q).x * k));
        });
        Sdf shine = meet(grow(glass, -4), box(xs[i] - 7, 32, xs[i] - 4, 98, 1.5));
        fill(c, scaled(shine), rgb255(255, 255, 255, 0.45));
        Sdf rim = [glass](P q) { return std::fabs(glass(q) + 1) - 1.2; };
        fill(c, scaled(rim), rgb255(255, 255, 255, 0.55));
    }
    return c;
}

}  // namespace

void addAppIcons(std::vector<Picture>& out) {
    // Where the page's files are, named as its manifest names them.
    out.push_back({"icon-192", appIcon(192, false), "web/icons"});
    out.push_back({"icon-512", appIcon(512, false), "web/icons"});
    out.push_back({"icon-maskable-512", appIcon(512, true), "web/icons"});
}

}  // namespace art
