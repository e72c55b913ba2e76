// sRGB to CIELAB (D65), CIEDE2000 after Sharma, Wu and Dalal (2005), and the Machado 2009
// dichromat matrices at severity 1.0.
#include "colour_science.hpp"

#include <algorithm>
#include <cmath>

namespace qm::levels {

namespace {

constexpr double kPi = 3.14159265358979323846;
double radians(double degrees) { return degrees * kPi / 180.0; }
double degrees(double radians) { return radians * 180.0 / kPi; }

// The sRGB curve: a straight piece near black, a power above it. Matrices and Lab need linear
// light, so both conversions below start here; toGamma is the inverse.
double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double toGamma(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }

// Cube root, except near zero, where a straight line of matching value and slope avoids the root's
// infinite steepness. labF(0) is 4 / 29, which makes the lightness of black exactly 0.
double labF(double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

using Matrix = double[3][3];
// Each row of these matrices gives one output channel from linear red, green and blue. Rows sum to
// 1 within rounding, so greys stay grey; keep that if a number changes.
constexpr Matrix kProtanopia = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
constexpr Matrix kDeuteranopia = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
constexpr Matrix kTritanopia = {
    {1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};

// Takes b before a, like atan2, and returns 0 up to 360, so -90 becomes 270. A grey has no hue and
// gets 0, which deltaE2000 relies on.
double hueDegrees(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
}

}  // namespace

const char* visionName(Vision vision) {
    switch (vision) {
        case Vision::Normal:
            return "normal";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    return "?";
}

Lab toLab(Rgb colour) {
    const double r = toLinear(colour.r), g = toLinear(colour.g), b = toLinear(colour.b);
    // x and z are divided by the white point, which equals the sum of their weights; white thus
    // gives 1 for all three, so l = 100 and a = b = 0.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    return {116 * labF(y) - 16, 500 * (labF(x) - labF(y)), 200 * (labF(y) - labF(z))};
}

double deltaE2000(const Lab& x, const Lab& y) {
    const double c7 = std::pow((std::hypot(x.a, x.b) + std::hypot(y.a, y.b)) / 2, 7);
    // Stretches the a axis for dull colours: g is 0.5 when both are grey and nears 0 as chroma
    // grows.
    const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
    const double c1 = std::hypot(a1, x.b), c2 = std::hypot(a2, y.b);
    const double h1 = hueDegrees(x.b, a1), h2 = hueDegrees(y.b, a2);
    double dh = 0;
    // Takes the shorter way round the hue circle: from 350 to 10 is +20, not -340. If either
    // colour is grey the hue difference stays 0.
    if (c1 * c2 != 0) dh = h2 - h1 > 180 ? h2 - h1 - 360 : (h2 - h1 < -180 ? h2 - h1 + 360 : h2 - h1);
    const double dL = y.l - x.l, dC = c2 - c1;
    const double dH = 2 * std::sqrt(c1 * c2) * std::sin(radians(dh / 2));
    const double lBar = (x.l + y.l) / 2, cBar = (c1 + c2) / 2;
    double hBar = h1 + h2;
    // The mean hue must also lie on the shorter arc: 350 and 20 sum to 370 and give 5, while 10
    // and 340 give 355. With a grey, the plain sum is already the other colour's hue.
    if (c1 * c2 != 0)
        hBar = std::abs(h1 - h2) <= 180 ? hBar / 2 : (hBar < 360 ? (hBar + 360) / 2 : (hBar - 360) / 2);
    const double t = 1 - 0.17 * std::cos(radians(hBar - 30)) + 0.24 * std::cos(radians(2 * hBar)) +
                     0.32 * std::cos(radians(3 * hBar + 6)) - 0.20 * std::cos(radians(4 * hBar - 63));
    // A bump centred on hue 275, in the blues, where rT below couples the chroma and hue
    // differences; far from it the coupling fades out.
    const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    const double cBar7 = std::pow(cBar, 7);
    const double rC = 2 * std::sqrt(cBar7 / (cBar7 + std::pow(25.0, 7)));
    const double sL = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
    const double sC = 1 + 0.045 * cBar, sH = 1 + 0.015 * cBar * t;
    const double rT = -std::sin(radians(2 * dTheta)) * rC;
    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

Rgb simulate(Rgb colour, Vision vision) {
    if (vision == Vision::Normal) return colour;
    const Matrix& m = vision == Vision::Protanopia     ? kProtanopia
                      : vision == Vision::Deuteranopia ? kDeuteranopia
                                                       : kTritanopia;
    const double in[3] = {toLinear(colour.r), toLinear(colour.g), toLinear(colour.b)};
    double out[3];
    // A row can leave the display's range: pure red under protanopia gives blue -0.0039, clipped
    // to 0. Clipping comes before toGamma, in linear light.
    for (int i = 0; i < 3; ++i)
        out[i] = toGamma(std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0));
    return {out[0], out[1], out[2]};
}

double smallestDifference(const std::vector<Rgb>& colours, Vision vision) {
    std::vector<Lab> seen;
    for (const Rgb& c : colours) seen.push_back(toLab(simulate(c, vision)));
    // The large start value is replaced by the first pair. Equal colours, or ones the simulation
    // makes equal, bring the result to 0.
    double smallest = colours.size() < 2 ? 0 : 1e9;
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j)
            smallest = std::min(smallest, deltaE2000(seen[i], seen[j]));
    return smallest;
}

}  // namespace qm::levels
