// The glass and the mask. The glass is mostly clear so the liquid under it shows: a faint film,
// walls with bright edges, a collar at the mouth, long highlights, and a dark hairline outside
// so it reads on the board's dark purple.
#include "glass_art.hpp"

#include <cmath>

#include "rng.hpp"

namespace skins {

namespace {

// Paints the glass and the mask by giving a canvas a coverage function and a colour for each
// layer. Bottle first moves the skin's outline to its lip height and derives the rim; Field then
// tabulates each pixel's distances to interior, walls and rim, and the painters look these up
// instead of measuring again. Body, decor, rim and contour share one canvas and are painted in
// that order, so later layers lie over earlier ones.
const Rgba kWhite{1, 1, 1, 1};
const Rgba kContour = rgb255(14, 8, 34);

// Where a horizontal line crosses the outline, as spans from left to right.
std::vector<std::pair<double, double>> spansAt(const Poly& p, double y) {
    std::vector<double> xs;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        P a = p[i], b = p[(i + 1) % n];
        // A vertex exactly at y counts as not above it, so a closed outline gives an even number
        // of crossings and the sorted pairs below bound its inside. An outline with two lobes can
        // give two spans.
        if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    std::vector<std::pair<double, double>> out;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) out.push_back({xs[i], xs[i + 1]});
    return out;
}

// Distances of every pixel: to the interior (dI) and to its walls without the mouth (dW).
struct Field {
    // Held by reference: the canvas must outlive the Field and keep its size, as the tables are
    // laid out by its width.
    const Canvas& c;
    std::vector<double> dI, dW, dR;
    Field(const Canvas& canvas, const Bottle& b) : c(canvas) {
        for (int j = 0; j < c.height(); ++j)
            for (int i = 0; i < c.width(); ++i) {
                P q = c.at(i, j);
                dI.push_back(signedDistance(b.interior, q));
                // Leaving out the mouth edge matters above the lip: there dI is small just over
                // the opening, while dW grows with the distance from the mouth's corners.
                dW.push_back(signedDistance(b.interior, q, b.def.mouthEdge));
                dR.push_back(signedDistance(b.rim, q));
            }
    }
    std::size_t index(P q) const {
        // Turns a point back into the row-by-row position the constructor filled; rows count down
        // from the top while y points up. Points off the canvas take the nearest border pixel.
        int i = std::clamp(static_cast<int>(q.x - c.left()), 0, c.width() - 1);
        int j = std::clamp(static_cast<int>(c.top() - q.y), 0, c.height() - 1);
        return static_cast<std::size_t>(j) * c.width() + i;
    }
};

// How far across its row's span of the interior a point lies, 0 at the left wall.
double across(const Bottle& b, P q) {
    // A span from 40 to 100 puts x = 55 at 0.25. The half pixel of slack takes in edge pixels, so
    // the share can fall slightly below 0 or above 1; callers treat anything negative like the -1
    // for no span.
    for (auto [l, r] : spansAt(b.interior, q.y))
        if (q.x >= l - 0.5 && q.x <= r + 0.5) return (q.x - l) / std::max(r - l, 1.0);
    return -1;
}

// Full between from and to, with a ramp of width soft outside each end: 0.12 to 0.22 with soft
// 0.05 starts at 0.07 and is gone at 0.27.
double stripe(double u, double from, double to, double soft) {
    return smoothstep(from - soft, from, u) * (1 - smoothstep(to, to + soft, u));
}

void paintBody(Canvas& c, const Field& f, const Bottle& b) {
    const SkinDef& d = b.def;
    double bottom = bounds(b.interior).y0;
    auto below = [&](P q) { return coverage(q.y - b.lipY); };
    auto inside = [&](P q) { return coverage(f.dI[f.index(q)]); };
    auto wall = [&](P q) {
        std::size_t k = f.index(q);
        // The wall is what lies outside the interior yet within d.wall of its sides. Without
        // below() it would also bulge round the mouth's corners above the lip.
        return std::min(coverage(-f.dI[k]), coverage(f.dW[k] - d.wall)) * below(q);
    };
    c.paint(inside, d.glass.withAlpha(d.film));
    // Deepens the tint towards the outline and fades it out 9 px inwards, over the even film.
    c.paint([&](P q) { return inside(q) * (1 - smoothstep(0, 9, -f.dI[f.index(q)])) * 0.2; }, d.glass);
    c.paint([&](P q) { return wall(q) * 0.42; }, d.glass);
    // The inner edge line. dI counts the mouth as an edge, so below() is what keeps this line from
    // closing the opening.
    c.paint([&](P q) { return band(f.dI[f.index(q)], 0, 1.4) * below(q) * 0.85; }, d.glass.mix(kWhite, 0.5));
    c.paint([&](P q) { return band(f.dW[f.index(q)], d.wall - 1.7, d.wall) * below(q) * 0.95; },
            d.glass.mix(kWhite, 0.3));
    // Long highlights down the left of the glass, a soft one on the right.
    c.paint(
        [&](P q) {
            // Both ends fade by height, so the highlights stop short of the rounded bottom and the
            // neck.
            double u = across(b, q), fade = smoothstep(bottom + 10, bottom + 44, q.y) *
                                            (1 - smoothstep(b.lipY - 60, b.lipY - 18, q.y));
            if (u < 0) return 0.0;
            return inside(q) * fade *
                   (0.46 * stripe(u, 0.12, 0.22, 0.05) + 0.2 * stripe(u, 0.29, 0.32, 0.02) +
                    0.13 * stripe(u, 0.80, 0.88, 0.05));
        },
        kWhite);
    c.paint(
        [&](P q) {
            double mid =
                smoothstep(bottom + 30, bottom + 90, q.y) * (1 - smoothstep(b.lipY - 120, b.lipY - 40, q.y));
            return q.x < 0 ? wall(q) * mid * 0.55 : 0.0;
        },
        kWhite);
}

void paintDecor(Canvas& c, const Field& f, const Bottle& b, std::uint32_t seed) {
    const SkinDef& d = b.def;
    double bottom = bounds(b.interior).y0;
    auto inside = [&](P q) { return coverage(f.dI[f.index(q)]); };
    if (d.decor & kTicks) {
        // Ticks are spaced by the fill height but at least 18 px apart: a fullHeight of 200 starts
        // 40 above the bottom and steps by 32.
        double from = bottom + (d.fullHeight) * 0.2, step = std::max(18.0, d.fullHeight * 0.16);
        for (int k = 0; k < 6; ++k) {
            double y = from + k * step;
            if (y > b.lipY - 40) break;
            auto spans = spansAt(b.interior, y);
            if (spans.empty()) continue;
            // Long and short ticks alternate: even ones run from r - 15 to r - 3, odd ones from r
            // - 8 to r - 3.
            double r = spans.back().second, l = r - (k % 2 ? 8 : 15);
            c.paint([&](P q) { return inside(q) * band(q.y, y - 0.9, y + 0.9) * band(q.x, l, r - 3); },
                    kWhite.withAlpha(0.5));
        }
    }
    if (d.decor & kFacets) {
        c.paint(
            [&](P q) {
                double u = across(b, q);
                return u < 0
                           ? 0.0
                           : inside(q) * (stripe(u, 0.34, 0.355, 0.02) + stripe(u, 0.66, 0.675, 0.02)) * 0.22;
            },
            kWhite);
        // Finds the outline's corners by the turn between neighbouring edges and draws a line
        // across the glass at each. Finely sampled curves turn less than 20 degrees a point and
        // give none. Only the right half is read, since each mirrored corner has the same height.
        for (std::size_t i = 1; i + 1 < b.interior.size(); ++i) {
            P prev = b.interior[i] - b.interior[i - 1], next = b.interior[i + 1] - b.interior[i];
            double turn = std::fabs(std::atan2(prev.x * next.y - prev.y * next.x, dot(prev, next)));
            double y = b.interior[i].y;
            if (turn < rad(20) || b.interior[i].x <= 0 || y > b.lipY - 20) continue;
            c.paint([&](P q) { return inside(q) * band(q.y, y - 0.8, y + 0.8) * 0.2; }, kWhite);
        }
    }
    if (d.decor & kBands) {
        double y = b.lipY - 34;
        c.paint(
            [&](P q) {
                std::size_t k = f.index(q);
                // dW is negative inside, so the band crosses the whole bottle and stands 2.5 px
                // proud of the outer wall.
                return band(q.y, y - 4, y + 4) * coverage(f.dW[k] - d.wall - 2.5) * 0.92;
            },
            rgb255(255, 206, 90));
        c.paint(
            [&](P q) { return band(q.y, y + 1.5, y + 3) * coverage(f.dW[f.index(q)] - d.wall - 2.5) * 0.7; },
            kWhite);
    }
    if (d.decor & kHeartGlint) {
        Poly glint = ellipse(-33, bottom + 110, 5, 9);  // in the left lobe
        Poly dot2 = ellipse(-24, bottom + 128, 2.5, 2.5);
        c.paint(
            [&](P q) {
                return std::max(coverage(signedDistance(glint, q)), coverage(signedDistance(dot2, q))) * 0.55;
            },
            kWhite);
    }
    if (d.decor & kFrost) {
        Rng rng(seed);
        std::vector<P> flecks;
        // Braces evaluate left to right, so x is drawn before y and a seed gives the same flecks
        // everywhere. Flecks beyond the outline are trimmed by inside().
        for (int k = 0; k < 70; ++k) flecks.push_back({rng.uniform(-50, 50), rng.uniform(bottom, b.lipY)});
        c.paint(
            [&](P q) {
                double v = 0;
                for (const P& s : flecks) v = std::max(v, coverage(len(q - s) - 0.9));
                return v * inside(q) * 0.22;
            },
            kWhite);
    }
}

void paintRim(Canvas& c, const Field& f, const Bottle& b) {
    const SkinDef& d = b.def;
    Box r = bounds(b.rim);
    auto rim = [&](P q) { return coverage(f.dR[f.index(q)]); };
    c.paint([&](P q) { return rim(q) * 0.62; }, d.glass.mix(kWhite, 0.25));
    c.paint([&](P q) { return rim(q) * band(q.y, r.y0, r.y0 + 3) * 0.35; }, kContour);
    c.paint([&](P q) { return rim(q) * band(q.y, r.y1 - 4.5, r.y1 - 2) * 0.8; }, kWhite);
    c.paint([&](P q) { return band(f.dR[f.index(q)], -1.4, 0) * 0.95; }, d.glass.mix(kWhite, 0.6));
    Poly opening = ellipse(0, r.y1 - 3.5, b.mouth - 1, 2.6);
    c.paint([&](P q) { return coverage(signedDistance(opening, q)) * 0.45; }, d.glass.scaled(0.35));
    if (d.decor & kThreads)
        for (int k = 0; k < 3; ++k) {
            // Each thread climbs 0.09 px per px across: on a rim 100 wide that is 9, about the 8.5
            // between threads, so one ends near where the next begins.
            double y0 = r.y0 + 8 + k * 8.5;
            c.paint([&](P q) { return rim(q) * band(q.y - (q.x - r.x0) * 0.09, y0 - 1, y0 + 1) * 0.5; },
                    kWhite);
        }
}

// A dark hairline round the whole glass.
void paintContour(Canvas& c, const Field& f, const Bottle& b) {
    c.paint(
        [&](P q) {
            std::size_t k = f.index(q);
            // Above the lip only the rim counts, or the walls' distance would round off over the
            // opening. The smaller distance joins both shapes, so no line runs where they overlap.
            double wallOut = q.y < b.lipY ? f.dW[k] - b.def.wall : 1e9;
            double sil = std::min(wallOut, f.dR[k]);
            return band(sil, 0, 1.6) * 0.55;
        },
        kContour);
}

}  // namespace

// d is moved from here, so the body must read def. def.interior keeps its own coordinates; only
// the member interior is in bottle space.
Bottle::Bottle(SkinDef d, double lipHeight) : def(std::move(d)) {
    lipY = lipHeight;
    interior = offsetBy(def.interior, {0, lipHeight - def.interiorTop()});
    mouth = def.mouthHalfWidth();
    double half = mouth + def.wall + def.rimOut;
    // With the lip at 280 and the default rim sizes the collar runs from 272 to 284.
    rim = roundedRect(-half, lipY + def.rimAbove - def.rimHeight, half, lipY + def.rimAbove,
                      std::min(def.rimHeight / 2, 6.0));
    Box in = bounds(interior), rb = bounds(rim);
    // Wall thickness is added at the sides and bottom but not at the open top, where the rim's box
    // sets the height.
    glassBox.add({in.x0 - def.wall, in.y0 - def.wall});
    glassBox.add({in.x1 + def.wall, in.y1});
    glassBox.add({rb.x0, rb.y0});
    glassBox.add({rb.x1, rb.y1});
}

Canvas drawGlass(const Bottle& b, std::uint32_t seed) {
    Canvas c = Canvas::around(b.glassBox, 3);
    Field f(c, b);
    paintBody(c, f, b);
    paintDecor(c, f, b, seed);
    paintRim(c, f, b);
    paintContour(c, f, b);
    return c;
}

Canvas drawMask(const Bottle& b) {
    Canvas c = Canvas::around(bounds(b.interior), 2);
    // Measured against the whole interior, mouth edge included, so the mask ends flat at the lip.
    c.paint([&](P q) { return coverage(signedDistance(b.interior, q)); }, kWhite);
    return c;
}

}  // namespace skins
