// Pour tuning from geometry. fillamountcurve(a) is the liquid (as a share of the interior's
// area) at which the surface, level in the world, passes through the pouring lip at tilt a; the
// layers are equal shares, so the tilt of each pour follows by solving that curve.
#include "tuning.hpp"

#include <algorithm>
#include <cmath>

namespace skins {

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kDryPace = 2.0;  // the tilt's clock while nothing can flow yet
constexpr double kSlowestPace = 0.05;
constexpr double kLongestPour = 2.15;  // seconds, the whole of the slowest pour

double snap(double v, double step) { return std::round(v / step) * step; }

double smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Angle at which the lip level falls to `amount` (the level only falls as the tilt grows).
double angleFor(const Poly& interior, P lip, double amount) {
    double lo = 0, hi = 180;
    for (int i = 0; i < 60; ++i) {
        double mid = (lo + hi) / 2;
        (lipLevel(interior, lip, mid) > amount ? lo : hi) = mid;
    }
    return hi;
}

// Fritsch-Carlson slopes: the curve through the keys keeps their rises and falls, so the fill
// curve never turns back and the pace never dips below its keys' range.
void shapePreservingSlopes(std::vector<Key>& k) {
    std::size_t n = k.size();
    std::vector<double> d(n - 1), m(n);
    for (std::size_t i = 0; i + 1 < n; ++i)
        d[i] = (k[i + 1].value - k[i].value) / (k[i + 1].time - k[i].time);
    m[0] = d[0], m[n - 1] = d[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i) m[i] = d[i - 1] * d[i] <= 0 ? 0 : (d[i - 1] + d[i]) / 2;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (d[i] == 0) {
            m[i] = m[i + 1] = 0;
            continue;
        }
        double a = m[i] / d[i], b = m[i + 1] / d[i], s = a * a + b * b;
        if (s > 9) m[i] = 3 * a / std::sqrt(s) * d[i], m[i + 1] = 3 * b / std::sqrt(s) * d[i];
    }
    for (std::size_t i = 0; i < n; ++i) k[i].in = k[i].out = m[i];
}

// The positive half mirrored onto negative angles: the curves are even in the signed angle.
std::vector<Key> mirrored(const std::vector<Key>& half) {
    std::vector<Key> out;
    for (std::size_t i = half.size(); i-- > 1;)
        out.push_back({-half[i].time, half[i].value, -half[i].out, -half[i].in});
    Key zero = half.front();
    zero.in = -zero.out;
    out.push_back(zero);
    out.insert(out.end(), half.begin() + 1, half.end());
    return out;
}

std::vector<Key> fillKeys(const Poly& interior, P lip, const Tuning& t, const std::vector<double>& times) {
    std::vector<Key> keys;
    for (double a : times) {
        double v = a == 0 ? 1 : snap(lipLevel(interior, lip, a), 1e-5);
        for (int k = 0; k < 4; ++k)
            if (a == t.rotationvalues[static_cast<std::size_t>(3 - k)])
                v = t.fillamounts[static_cast<std::size_t>(k)];
        keys.push_back({a, v, 0, 0});
    }
    shapePreservingSlopes(keys);
    keys.back().out = 0;  // beyond the last key the curve stays at zero
    return keys;
}

// Keys every 5 degrees and at each pour's angle, then halved where the curve strays from the
// geometry, so the drawn surface meets the lip while liquid flows.
std::vector<Key> fillCurveHalf(const Poly& interior, P lip, const Tuning& t) {
    std::vector<double> times{0};
    for (double a = 5; a < t.rotationvalues[3]; a += 5) {
        bool nearKey = false;
        for (double r : t.rotationvalues) nearKey = nearKey || std::fabs(a - r) < 1;
        if (!nearKey) times.push_back(a);
    }
    times.insert(times.end(), t.rotationvalues.begin(), t.rotationvalues.end());
    std::sort(times.begin(), times.end());
    for (bool refined = true; refined;) {
        refined = false;
        std::vector<Key> keys = fillKeys(interior, lip, t, times);
        std::vector<double> more;
        for (std::size_t i = 0; i + 1 < times.size(); ++i) {
            double a = snap((times[i] + times[i + 1]) / 2, 1e-3);
            if (times[i + 1] - times[i] > 0.4 &&
                std::fabs(evaluate(keys, a) - lipLevel(interior, lip, a)) > 1e-3)
                more.push_back(a);
        }
        refined = !more.empty();
        times.insert(times.end(), more.begin(), more.end());
        std::sort(times.begin(), times.end());
    }
    return fillKeys(interior, lip, t, times);
}

// The tilt's pace: fast while even a full bottle cannot pour, then as slow as makes a layer
// take about layerSeconds to leave: the last layer that, the others less, since a bottle with
// fewer layers tilts through their angles without pouring.
std::vector<Key> paceCurveHalf(const Poly& interior, P lip, const Tuning& t, double layerSeconds) {
    std::vector<Key> keys;
    const double last = t.rotationvalues[3], unit = t.fillamounts[1];
    // A full bottle starts to pour here; the clock slows over the degrees before, since one
    // step at the dry pace turns the bottle several degrees.
    const double firstFlow = angleFor(interior, lip, t.fillamounts[4]);
    for (double a = 0;; a += 1.25) {
        double at = std::min(a, last), lo = std::max(at - 0.25, 0.0);
        double slope =
            std::fabs(lipLevel(interior, lip, at + 0.25) - lipLevel(interior, lip, lo)) / (at + 0.25 - lo);
        double reach = (at + last) / 2;  // the tilts that pass this angle end between it and the last
        double seconds = layerSeconds * (at > t.rotationvalues[2] ? 1 : 0.7);
        double pour = slope < 1e-9 ? kDryPace : unit * t.timetorotate / (seconds * reach * slope);
        double dry = 1 - smoothstep(firstFlow - 14, firstFlow - 3, at);  // 1: nothing can flow
        double pace = std::clamp(pour, kSlowestPace, kDryPace) * (1 - dry) + kDryPace * dry;
        keys.push_back({at, snap(pace, 1e-3), 0, 0});
        if (at >= last) break;
    }
    shapePreservingSlopes(keys);
    keys.front().out = keys.front().in = 0;
    keys.back().out = 0;
    return keys;
}

int flightFrames(double speed) {
    int frames = 1;
    for (double t = 0; t <= 1; t += kFrame * speed) ++frames;
    return frames;
}

// Every pour the game can play: n layers in the source, c of them leaving.
PourTiming simulate(const Tuning& t) {
    PourTiming out;
    const int fly = flightFrames(t.movingspeed);
    int back = 1;
    for (double c = 0; c < t.timetorotate; c += kFrame) ++back;
    for (int n = 1; n <= 4; ++n)
        for (int c = 1; c <= n; ++c) {
            double R = t.rotationvalues[static_cast<std::size_t>(3 - (n - c))];
            int frames = 1, flowing = 0;
            for (double clock = 0; clock < t.timetorotate; ++frames) {
                double a = R * clock / t.timetorotate;
                if (t.fillamounts[static_cast<std::size_t>(n)] > evaluate(t.fillCurve, a)) ++flowing;
                clock += kFrame * evaluate(t.speedCurve, a);
            }
            double seconds = (2 * fly + frames + back) * kFrame;
            out.minSeconds = std::min(out.minSeconds, seconds);
            out.maxSeconds = std::max(out.maxSeconds, seconds);
            out.minFlowFrames = std::min(out.minFlowFrames, flowing);
        }
    return out;
}

}  // namespace

double evaluate(const std::vector<Key>& keys, double t) {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    std::size_t i = 1;
    while (keys[i].time < t) ++i;
    const Key &a = keys[i - 1], &b = keys[i];
    double dt = b.time - a.time, s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.out + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * dt * b.in;
}

double lipLevel(const Poly& interior, P lip, double deg) {
    // Turned clockwise by deg, the world's up is (-sin, cos) in the bottle's own frame.
    P up{-std::sin(rad(deg)), std::cos(rad(deg))};
    return area(clipBelow(interior, up, dot(up, lip))) / area(interior);
}

Tuning tune(const Poly& interior, P lip, double fullY) {
    Tuning t;
    // Four equal layers; a layer's share is a whole thousandth, so every level is exact in text.
    double full = area(clipBelow(interior, {0, 1}, fullY)) / area(interior);
    double unit = snap(full / 4, 1e-3);
    for (int k = 0; k <= 4; ++k) t.fillamounts[static_cast<std::size_t>(k)] = unit * k;
    for (int kept = 0; kept < 4; ++kept)
        t.rotationvalues[static_cast<std::size_t>(3 - kept)] =
            snap(angleFor(interior, lip, unit * kept), 1e-3);
    t.fillCurve = mirrored(fillCurveHalf(interior, lip, t));
    // The slowest pour (all four layers) sets how long a layer may take.
    for (double layer = 0.17; layer > 0.05; layer -= 0.005) {
        t.speedCurve = mirrored(paceCurveHalf(interior, lip, t, layer));
        t.timing = simulate(t);
        if (t.timing.maxSeconds <= kLongestPour) break;
    }
    double last = t.rotationvalues[3];
    t.sizeCurve = {{-last, t.fillamounts[4], 0, 0}, {last, t.fillamounts[4], 0, 0}};
    for (double a = 0.1; a < last; a += 0.2)
        t.timing.worstCurveError = std::max(t.timing.worstCurveError,
                                            std::fabs(evaluate(t.fillCurve, a) - lipLevel(interior, lip, a)));
    return t;
}

}  // namespace skins
