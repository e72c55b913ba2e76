// Pieces the backgrounds share: sky gradients, rolling ground lines, scattered stars and sparkles
// kept away from the board in the screen's middle.
#pragma once
#include <functional>

#include "art.hpp"
#include "rng.hpp"

namespace art {

constexpr int kScreenW = 540, kScreenH = 960;

Canvas screen();
void sky(Canvas& c, const std::vector<Stop>& stops);
// How much decoration a spot may carry: 1 around the edges, little where the bottles stand.
double allowance(P q);
// A random spot, more likely where allowance is high.
P spot(skins::Rng& rng, double floor = 0.08);

// Everything below the line y = height(x).
Sdf ground(std::function<double(double)> height);
// A sum of sines for rolling outlines: base + sum a * sin(x / w + phase).
struct Wave {
    double a, w, phase;
};
std::function<double(double)> rolling(double base, std::vector<Wave> waves);

void starField(Canvas& c, skins::Rng& rng, int count, double maxR, double brightness = 1);
void sparkle(Canvas& c, P at, double r, Rgba colour);

}  // namespace art
