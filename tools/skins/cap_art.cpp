// The seal caps, one look per cap kind, sized to the skin's mouth and collar; and the shop
// icon, the bottle with three layers in it drawn the way the game's liquid draws them.
#include <algorithm>
#include <cmath>

#include "glass_art.hpp"
#include "rng.hpp"

namespace skins {

namespace {

// Draws two pictures for a skin: its cap and its shop icon. drawCap collects the measures of the
// bottle's top in a CapFrame, sizes a canvas from them and calls the painter for the cap kind; the
// painters build shapes around x = 0 and lay details over them, so the order of their strokes
// matters. drawIcon finds the liquid levels by area, paints the layers, puts the glass over them
// and can report where a symbol fits in each layer.
const Rgba kWhite{1, 1, 1, 1};

// The widths are halves measured from the axis: trapezoid(10, 0, 15, 20) is 20 wide at the bottom
// and 30 at the top.
Poly trapezoid(double bottomHalf, double y0, double topHalf, double y1) {
    return {{-bottomHalf, y0}, {bottomHalf, y0}, {topHalf, y1}, {-topHalf, y1}};
}

struct CapFrame {
    double lip, rimTop, collar, mouth;  // heights and half widths of the bottle's top
};

// A solid piece lit from the upper left: lighter on the left, darker low down, outlined.
void paintPiece(Canvas& c, const Poly& shape, double round, Rgba colour, Rgba edge) {
    Box bx = bounds(shape);
    c.paintShaded([&](P q) {
        // Subtracting round pushes the edge outwards by that many pixels and softens the corners,
        // so the painted piece is larger than its polygon.
        double d = signedDistance(shape, q) - round, cov = coverage(d);
        if (cov <= 0) return Rgba{0, 0, 0, 0};
        // u runs from 0 at the left to 1 at the right, v from 0 at the bottom to 1 at the top. The
        // floor of 1 avoids dividing by zero for a flat shape.
        double u = (q.x - bx.x0) / std::max(bx.x1 - bx.x0, 1.0),
               v = (q.y - bx.y0) / std::max(bx.y1 - bx.y0, 1.0);
        // Brightness goes from 0.82 at the bottom to 1.04 at the top, with a soft white streak
        // centred 27% of the way across. Values above 1 are clipped only when the canvas is turned
        // into bytes.
        Rgba col =
            colour.scaled(0.82 + 0.22 * v).mix(kWhite, 0.28 * std::exp(-std::pow((u - 0.27) / 0.1, 2)));
        col = col.mix(edge, band(d, -2.2, 0) * 0.85);
        return col.withAlpha(cov);
    });
}

void cork(Canvas& c, const Bottle& b, const CapFrame& f, std::uint32_t seed, bool wax) {
    Poly body = trapezoid(f.mouth - 2, f.lip - 14, f.mouth + 5, f.rimTop + 22);
    paintPiece(c, body, 2.5, b.def.capColour, b.def.capColour.scaled(0.55));
    // The pits are chosen before painting so that every pixel tests the same 26 places, fixed by
    // the seed.
    Rng rng(seed);
    std::vector<P> pits;
    for (int k = 0; k < 26; ++k)
        pits.push_back({rng.uniform(-f.mouth, f.mouth), rng.uniform(f.lip - 10, f.rimTop + 20)});
    c.paint(
        [&](P q) {
            // Keeps the pits off the outline. Taking the largest coverage below, not the sum,
            // stops overlapping pits from growing darker than one.
            if (signedDistance(body, q) > -1.5) return 0.0;
            double v = 0;
            for (const P& p : pits) v = std::max(v, coverage(len(q - p) - 1.1));
            return v * 0.45;
        },
        b.def.capColour.scaled(0.5));
    // The wax goes on after the cork because it covers the cork's upper part; the drip is centred
    // just under the seal's lower edge so that it hangs out below it.
    if (!wax) return;
    Poly seal = trapezoid(f.mouth + 7, f.rimTop + 8, f.mouth + 8, f.rimTop + 26);
    paintPiece(c, seal, 3, b.def.capAccent, b.def.capAccent.scaled(0.5));
    Poly drip = ellipse(-f.mouth + 1, f.rimTop + 6, 3.2, 6);
    paintPiece(c, drip, 0, b.def.capAccent, b.def.capAccent.scaled(0.6));
}

void stopper(Canvas& c, const Bottle& b, const CapFrame& f) {
    paintPiece(c, trapezoid(f.mouth - 1, f.lip - 16, f.mouth + 6, f.rimTop + 22), 3.5, b.def.capColour,
               b.def.capAccent);
    c.paint(
        [&](P q) {
            // A product of coverages keeps only what lies inside both: a stripe 2.5 high, cut off
            // at mouth + 6 on either side.
            return band(q.y, f.rimTop + 17, f.rimTop + 19.5) * coverage(std::fabs(q.x) - f.mouth - 6);
        },
        kWhite.withAlpha(0.35));
}

void lid(Canvas& c, const Bottle& b, const CapFrame& f) {
    double bottom = f.rimTop - b.def.rimHeight - 2;  // a screw lid covers the whole collar
    Poly shape = roundedRect(-f.collar - 3, bottom, f.collar + 3, f.rimTop + 12, 5);
    paintPiece(c, shape, 0, b.def.capColour, b.def.capAccent);
    c.paint(
        [&](P q) {
            // Depends on x alone, which gives upright ridges about 5.7 pixels apart (2 pi / 1.1).
            double ridge = 0.5 + 0.5 * std::sin(q.x * 1.1);
            return coverage(signedDistance(shape, q) + 3) * band(q.y, bottom + 4, f.rimTop + 5) * ridge *
                   0.22;
        },
        b.def.capAccent);
    c.paint(
        [&](P q) {
            return coverage(signedDistance(shape, q) + 2) * band(q.y, f.rimTop + 7, f.rimTop + 9.5) * 0.6;
        },
        kWhite);
}

void gem(Canvas& c, const Bottle& b, const CapFrame& f) {
    paintPiece(c, roundedRect(-f.mouth - 1, f.lip - 12, f.mouth + 1, f.rimTop + 6, 2), 0, b.def.capAccent,
               b.def.capAccent.scaled(0.6));
    // The stone's lower tip falls at rimTop + 4, two below the top of the holder painted before
    // it, so the stone looks set into it.
    double cy = f.rimTop + 28, w = f.mouth + 13;
    Poly stone{{0, cy - 24}, {w, cy}, {0, cy + 22}, {-w, cy}};
    paintPiece(c, stone, 1.5, b.def.capColour, b.def.capAccent);
    c.paint(
        [&](P q) {
            double d = signedDistance(stone, q);
            if (d > -2) return 0.0;
            return (band(q.y, cy - 0.7, cy + 0.7) + band(std::fabs(q.x), w * 0.42 - 0.7, w * 0.42 + 0.7)) *
                   0.3;
        },
        kWhite);
    Poly spark = ellipse(-w * 0.35, cy + 7, 2.5, 4);
    c.paint([&](P q) { return coverage(signedDistance(spark, q)) * 0.8; }, kWhite);
}

void foil(Canvas& c, const Bottle& b, const CapFrame& f) {
    Poly shape = roundedRect(-f.collar - 3, f.lip - 14, f.collar + 3, f.rimTop + 9, 6);
    paintPiece(c, shape, 0, b.def.capColour, b.def.capColour.scaled(0.5));
    c.paint(
        [&](P q) {
            // The sixth power thins the sine's crests to narrow creases: halfway up, 0.5 becomes
            // about 0.016. The inner sine bends them with height.
            double crinkle = std::pow(0.5 + 0.5 * std::sin(q.x * 0.8 + std::sin(q.y * 0.4) * 2), 6);
            return coverage(signedDistance(shape, q) + 2) * band(q.y, f.lip - 12, f.lip) * crinkle * 0.35;
        },
        kWhite);
    c.paint(
        [&](P q) {
            return coverage(signedDistance(shape, q) + 3) * band(q.y, f.rimTop - 1, f.rimTop + 1.5) * 0.85;
        },
        b.def.capAccent);
}

void heart(Canvas& c, const Bottle& b, const CapFrame& f) {
    paintPiece(c, roundedRect(-f.mouth - 2, f.lip - 12, f.mouth + 2, f.rimTop + 6, 2), 0, b.def.capAccent,
               b.def.capAccent.scaled(0.6));
    double y0 = f.rimTop + 20;
    Poly left = ellipse(-9, y0 + 6, 11, 11), right = ellipse(9, y0 + 6, 11, 11);
    Poly tip{{-19.5, y0 + 2}, {19.5, y0 + 2}, {0, y0 - 20}};
    c.paintShaded([&](P q) {
        // The smallest of the three distances joins two circles and a triangle into one shape, so
        // the edge colour follows the joined outline instead of ringing each part.
        double d = std::min({signedDistance(left, q), signedDistance(right, q), signedDistance(tip, q)});
        double cov = coverage(d);
        Rgba col = b.def.capColour.mix(kWhite, 0.45 * coverage(len(q - P{-9, y0 + 10}) - 4));
        return col.mix(b.def.capAccent, band(d, -2, 0) * 0.8).withAlpha(cov);
    });
}

}  // namespace

Canvas drawCap(const Bottle& b, std::uint32_t seed) {
    const SkinDef& d = b.def;
    CapFrame f{b.lipY, b.lipY + d.rimAbove, b.mouth + d.wall + d.rimOut, b.mouth};
    Box box;
    // The lower bound clears both the plugs set into the mouth and the skirt of lid, which ends at
    // rimTop - rimHeight - 2. The upper one is set by gem, the tallest cap, which reaches rimTop +
    // 28 + 22 + 1.5 = 51.5.
    box.add({-f.collar - 8, std::min(f.lip - 18, f.rimTop - d.rimHeight - 4)});
    box.add({f.collar + 8, f.rimTop + 54});
    Canvas c = Canvas::around(box, 2);
    switch (d.cap) {
        case CapKind::Cork:
            cork(c, b, f, seed, false);
            break;
        case CapKind::WaxCork:
            cork(c, b, f, seed, true);
            break;
        case CapKind::Stopper:
            stopper(c, b, f);
            break;
        case CapKind::Lid:
            lid(c, b, f);
            break;
        case CapKind::Gem:
            gem(c, b, f);
            break;
        case CapKind::Foil:
            foil(c, b, f);
            break;
        case CapKind::Heart:
            heart(c, b, f);
            break;
    }
    return c;
}

Canvas drawIcon(const Bottle& b, double layerShare, std::uint32_t seed, std::array<IconLayer, 3>* held) {
    // Three colours of the game's palette (assets/palette.json, entries 2 to 4), so that each
    // layer's symbol is the one its colour carries on the board.
    const Rgba layers[3] = {{1, 0.225, 0.125, 1}, {0.975, 0.75, 0, 1}, {0.25, 0.65, 1, 1}};
    double total = area(b.interior);
    auto heightHolding = [&](double share) {
        double lo = bounds(b.interior).y0, hi = b.lipY;
        for (int i = 0; i < 50; ++i) {
            double mid = (lo + hi) / 2;
            (area(clipBelow(b.interior, {0, 1}, mid)) / total < share ? lo : hi) = mid;
        }
        return hi;
    };
    double tops[3] = {heightHolding(layerShare), heightHolding(2 * layerShare),
                      heightHolding(3 * layerShare)};
    Box gb = b.glassBox;
    double cy = (gb.y0 + gb.y1) / 2;
    Canvas c(240, 420, -120, std::round(cy + 210));
    c.paintShaded([&](P q) {
        double cov = coverage(signedDistance(b.interior, q)) * coverage(q.y - tops[2]);
        if (cov <= 0) return Rgba{0, 0, 0, 0};
        int k = q.y < tops[0] ? 0 : q.y < tops[1] ? 1 : 2;
        double shade = 0.8 + 0.2 * std::cos(q.x / 60 * 1.5);
        Rgba col = layers[k].scaled(shade).mix(kWhite, 0.5 * band(q.y, tops[2] - 4, tops[2]));
        for (int i = 0; i < 2; ++i) col = col.mix(kWhite, 0.35 * band(q.y, tops[i] - 1.2, tops[i] + 1.2));
        return col.withAlpha(cov);
    });
    c.draw(drawGlass(b, seed));
    if (held) {
        // Across the interior at height y.
        auto width = [&](double y) {
            Box slice = bounds(clipBelow(clipBelow(b.interior, {0, 1}, y + 0.5), {0, -1}, -(y - 0.5)));
            return slice.x1 > slice.x0 ? std::pair{slice.x0, slice.x1} : std::pair{0.0, 0.0};
        };
        // The largest symbol inside each layer, tried at heights through it (a pointed or rounded
        // base wants it higher); of equal fits, the one nearest the layer's middle.
        double below = bounds(b.interior).y0;
        for (int k = 0; k < 3; ++k) {
            const double depth = tops[k] - below, middle = (below + tops[k]) / 2;
            double best = 0, bestY = middle;
            for (int t = 0; t < 9; ++t) {
                const double y = below + depth * (t + 0.5) / 9;
                double size = std::min(0.75 * depth, 1.8 * std::min(y - below, tops[k] - y));
                for (double at : {y - size / 2, y, y + size / 2}) {
                    auto [x0, x1] = width(at);
                    size = std::min(size, 0.62 * (x1 - x0));
                }
                if (size > best + 0.5 ||
                    (size > best - 0.5 && std::fabs(y - middle) < std::fabs(bestY - middle)))
                    best = size, bestY = y;
            }
            auto [x0, x1] = width(bestY);
            (*held)[static_cast<std::size_t>(k)] = {layers[k], ((x0 + x1) / 2 - c.left()) / c.width(),
                                                    (bestY - (c.top() - c.height())) / c.height(),
                                                    best / c.width()};
            below = tops[k];
        }
    }
    return c.reduced(2);
}

}  // namespace skins
