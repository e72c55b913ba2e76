// The marks as signed distances: polygons by their nearest edge and crossing count, round marks
// and bars from circles and segments. Each is bold enough to read at a dozen pixels across.
#include "platform/sdl/marks.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace qm::sdl {

namespace {

constexpr float kPi = 3.14159265358979f;

struct P {
    float x, y;
};

// Distance to a simple polygon (convex or not), negative inside.
float polygonDistance(const std::vector<P>& v, P p) {
    // `d` holds the squared distance until the return, so only one root is taken. Neighbouring
    // vertices must differ, or the projection below divides by zero.
    float d = 1e30f, sign = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        P e{v[j].x - v[i].x, v[j].y - v[i].y}, w{p.x - v[i].x, p.y - v[i].y};
        float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
        P b{w.x - e.x * t, w.y - e.y * t};
        d = std::min(d, b.x * b.x + b.y * b.y);
        // Flips the sign for each edge crossed by a ray from p, in either winding order. The
        // uneven >= and < count a vertex shared by two edges once. For the diamond and p = (0, 0)
        // only the edge between (0.7, 0) and (0, 1) flips it, giving about -0.57.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

float circleDistance(P p, P c, float r) { return std::hypot(p.x - c.x, p.y - c.y) - r; }

// A bar of half-width r with round ends, which reach r beyond a and b. The two points must differ,
// since their squared distance is the divisor.
float segmentDistance(P p, P a, P b, float r) {
    P e{b.x - a.x, b.y - a.y}, w{p.x - a.x, p.y - a.y};
    float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
    return std::hypot(w.x - e.x * t, w.y - e.y * t) - r;
}

// hw and hh are the outer half-sizes, rounding included: the inner box shrinks by `round` and the
// result grows back by it. For p = (1, 0) and the square's 0.78 and 0.05, qx is 0.27 and the
// distance 0.22.
float boxDistance(P p, float hw, float hh, float round) {
    float qx = std::fabs(p.x) - (hw - round), qy = std::fabs(p.y) - (hh - round);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
}

std::vector<P> star() {
    std::vector<P> v;
    for (int i = 0; i < 10; ++i) {
        // Tips and notches alternate every 36 degrees, starting at the top. The shift of 0.06
        // evens out the height: the upper tip lands at 0.94, the lower two near -0.87.
        float r = i % 2 ? 0.45f : 1.0f, a = kPi / 2 + i * kPi / 5;
        v.push_back({r * std::cos(a), r * std::sin(a) - 0.06f});
    }
    return v;
}

std::vector<P> heart() {
    std::vector<P> v;
    for (int i = 0; i < 64; ++i) {
        float t = 2 * kPi * i / 64;
        // Samples a closed heart curve at 64 points. Dividing by 17 and lifting by 0.12 keeps it
        // in the unit circle, with x within 0.94 and the bottom point at -0.88.
        float x = 16 * std::pow(std::sin(t), 3.0f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        v.push_back({x / 17.0f, y / 17.0f + 0.12f});
    }
    return v;
}

}  // namespace

int markKind(std::string_view name) {
    constexpr std::string_view prefix = "@mark";
    if (!name.starts_with(prefix)) return 0;
    int kind = 0;
    // Works on the bounded view, which need not end in a null. The end check refuses trailing text
    // such as "@mark3x"; a bare "@mark" or an overflowing number comes back as an error.
    auto [end, error] = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), kind);
    if (error != std::errc() || end != name.data() + name.size()) return 0;
    return kind >= 1 && kind <= kMarkKinds ? kind : 0;
}

// The outlines are built on the first call and kept, as this runs once per pixel. Marks made of
// parts combine distances: min joins two shapes, max with a negated distance cuts one out of the
// other.
float markDistance(int kind, float x, float y) {
    static const std::vector<P> triangle{{0, 0.95f}, {-0.9f, -0.62f}, {0.9f, -0.62f}};
    static const std::vector<P> diamond{{0, 1}, {-0.7f, 0}, {0, -1}, {0.7f, 0}};
    static const std::vector<P> hourglass{{-0.75f, 0.9f}, {-0.14f, 0}, {-0.75f, -0.9f},
                                          {0.75f, -0.9f}, {0.14f, 0},  {0.75f, 0.9f}};
    static const std::vector<P> starShape = star(), heartShape = heart();
    const P p{x, y};
    switch (kind) {
        case 1:  // circle
            return circleDistance(p, {0, 0}, 0.74f);
        case 2:  // square, its corners well clear of the circle's outline
            return boxDistance(p, 0.78f, 0.78f, 0.05f);
        case 3:
            return polygonDistance(triangle, p);
        case 4:
            return polygonDistance(starShape, p);
        case 5:
            return polygonDistance(diamond, p);
        case 6:  // plus
            return std::min(segmentDistance(p, {-0.78f, 0}, {0.78f, 0}, 0.22f),
                            segmentDistance(p, {0, -0.78f}, {0, 0.78f}, 0.22f));
        case 7:  // ring
            // Folding the circle's distance gives a band 0.22 to either side of radius 0.62, so
            // from 0.40 to 0.84.
            return std::fabs(circleDistance(p, {0, 0}, 0.62f)) - 0.22f;
        case 8:  // cross
            return std::min(segmentDistance(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.21f),
                            segmentDistance(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.21f));
        case 9:
            return polygonDistance(heartShape, p);
        case 10:  // crescent
            return std::max(circleDistance(p, {0, 0}, 0.85f), -circleDistance(p, {0.42f, 0.18f}, 0.66f));
        case 11:
            return polygonDistance(hourglass, p);
        case 12:  // two bars
            return std::min(boxDistance({p.x, p.y - 0.4f}, 0.8f, 0.2f, 0.06f),
                            boxDistance({p.x, p.y + 0.4f}, 0.8f, 0.2f, 0.06f));
        default:
            // Outside everywhere: with a radius of at least 0.5 pixels, makeMarkSurface turns this
            // into zero alpha.
            return 1;
    }
}

SDL_Surface* makeMarkSurface(int kind, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // One clear pixel all round, as the built-in shapes keep, so a turned quad's edge is clear.
    const float radius = std::max(std::min(w, h) / 2.0f - 1, 0.5f);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            // Samples at the pixel's centre and flips y, since rows run down while marks have y
            // up.
            float ux = (x + 0.5f - w / 2.0f) / radius, uy = (h / 2.0f - y - 0.5f) / radius;
            // Times radius, the distance is in pixels, so alpha ramps over one pixel across the
            // outline: a centre on it gets 0.5, one a quarter pixel inside 0.75.
            float a = std::clamp(0.5f - markDistance(kind, ux, uy) * radius, 0.0f, 1.0f);
            Uint8* p = row + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<Uint8>(std::lround(a * 255));
        }
    }
    return s;
}

}  // namespace qm::sdl
