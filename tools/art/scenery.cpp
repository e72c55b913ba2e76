// Shared background pieces: the sky wash, the board-aware scatter and the star and sparkle marks.
#include "scenery.hpp"

#include <cmath>

namespace art {

Canvas screen() { return blank(kScreenW, kScreenH); }

void sky(Canvas& c, const std::vector<Stop>& stops) {
    wash(c, [&](P q) { return ramp(stops, q.y / c.height()); });
}

// At the board's centre band is 1 and side 0, leaving 0.08; more than 250 pixels sideways from the
// centre line, at the same height, 0.58 is left.
double allowance(P q) {
    // The board fills the middle 60% of the height; its outer columns may carry a little more.
    double band = smoothstep(150, 290, q.y) * (1 - smoothstep(690, 830, q.y));
    double side = smoothstep(170, 250, std::fabs(q.x - kScreenW / 2.0));
    return 1 - band * (0.92 - 0.5 * side);
}

// Rejection sampling: a spot is kept with a chance equal to its allowance, or floor if larger.
// Each try takes three numbers from rng, so changing the allowance or the floor shifts everything
// drawn afterwards.
P spot(skins::Rng& rng, double floor) {
    for (;;) {
        P q{rng.uniform(0, kScreenW), rng.uniform(0, kScreenH)};
        if (rng.uniform(0, 1) < std::max(floor, allowance(q))) return q;
    }
}

// Negative below the line, as y grows downwards. The distance is vertical, not the nearest, so a
// soft edge looks thinner on steep slopes.
Sdf ground(std::function<double(double)> height) {
    return [height = std::move(height)](P q) { return height(q.x) - q.y; };
}

std::function<double(double)> rolling(double base, std::vector<Wave> waves) {
    return [=](double x) {
        double y = base;
        // A wave repeats every 2 * pi * w pixels, about 251 for w = 40; w must not be 0.
        for (const Wave& w : waves) y += w.a * std::sin(x / w.w + w.phase);
        return y;
    };
}

void starField(Canvas& c, skins::Rng& rng, int count, double maxR, double brightness) {
    for (int k = 0; k < count; ++k) {
        P q = spot(rng);
        // Cubing t keeps most stars small: t = 0.5 adds only an eighth of the range above 0.7.
        double t = rng.uniform(0, 1), r = 0.7 + t * t * t * (maxR - 0.7);
        double a = (0.35 + rng.uniform(0, 0.6)) * brightness * (0.3 + 0.7 * allowance(q));
        double hue = rng.uniform(0, 1);
        Rgba tint = hue < 0.2    ? rgb255(200, 220, 255)
                    : hue > 0.85 ? rgb255(255, 226, 190)
                                 : rgb255(255, 250, 236);
        glow(c, q, r * 6, tint.withAlpha(a * 0.22));
        fill(c, circle(q, r), tint.withAlpha(a), around(q, r + 2), 1.6);
        // Only the largest stars get a sparkle; with maxR = 3 that means r above 2.16, about one
        // in seven.
        if (r > maxR * 0.72) sparkle(c, q, r * 5.5, tint.withAlpha(a * 0.8));
    }
}

void sparkle(Canvas& c, P at, double r, Rgba colour) {
    glow(c, at, r * 1.4, colour.withAlpha(colour.a * 0.25));
    fill(c, star(at, r, r * 0.16, 4), colour, around(at, r), 1.4);
}

}  // namespace art
