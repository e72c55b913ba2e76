// Built-in sprite shapes drawn in software: a signed distance per pixel centre becomes a
// one-pixel coverage ramp, which is what keeps the edges smooth at any size they show at.
#include "platform/sdl/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/marks.hpp"

namespace qm::sdl {

namespace {

// Shapes keep one clear pixel inside their texture's edge, so the edge of a turned quad,
// which nothing smooths, always falls on transparent pixels.
constexpr float kInset = 1;

float coverage(float signedDistance) { return std::clamp(0.5f - signedDistance, 0.0f, 1.0f); }

float roundRectDistance(float px, float py, float hw, float hh, float r) {
    float qx = std::fabs(px) - (hw - r), qy = std::fabs(py) - (hh - r);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance to an ellipse's edge, to first order (exact for a circle).
float ellipseDistance(float px, float py, float a, float b) {
    float k = std::hypot(px / a, py / b);
    float grad = std::hypot(px / (a * a), py / (b * b));
    if (grad <= 1e-6f) return -std::min(a, b);
    return (k - 1) * k / grad;
}

float shapeAlpha(Shape shape, float px, float py, int w, int h, float radius, float thickness) {
    float hw = std::max(w / 2.0f - kInset, 0.5f), hh = std::max(h / 2.0f - kInset, 0.5f);
    switch (shape) {
        case Shape::RoundRect:
            return coverage(roundRectDistance(px, py, hw, hh, radius));
        case Shape::Circle:
            return coverage(ellipseDistance(px, py, hw, hh));
        case Shape::Ring: {
            float d = ellipseDistance(px, py, hw, hh);
            return coverage(std::fabs(d + thickness / 2) - thickness / 2);
        }
        case Shape::VGradient:
            return 0.5f - py / h;  // py runs down from the top
        default:
            return 1;
    }
}

}  // namespace

Shape shapeNamed(std::string_view name) {
    if (name == "@rect") return Shape::Rect;
    if (name == "@roundrect") return Shape::RoundRect;
    if (name == "@circle") return Shape::Circle;
    if (name == "@ring") return Shape::Ring;
    if (name == "@vgradient") return Shape::VGradient;
    if (markKind(name) != 0) return Shape::Mark;
    return Shape::Unknown;
}

SDL_Surface* makeShapeSurface(Shape shape, int w, int h, float radius, float thickness) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    radius = std::clamp(radius - kInset, 0.0f, std::max(std::min(w, h) / 2.0f - kInset, 0.0f));
    thickness = std::clamp(thickness, 1.0f, std::min(w, h) / 2.0f);
    // A rounded rectangle's rows more than a pixel inside its straight sides are all alike (the
    // distance there depends on x alone, or is deep inside): the first is copied to the rest.
    const float hh = std::max(h / 2.0f - kInset, 0.5f);
    const Uint8* middleRow = nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        const float py = y + 0.5f - h / 2.0f;
        const bool middle = shape == Shape::RoundRect && std::fabs(py) - (hh - radius) <= -1;
        if (middle && middleRow) {
            std::copy(middleRow, middleRow + w * 4, row);
            continue;
        }
        if (middle) middleRow = row;
        for (int x = 0; x < w; ++x) {
            // Pixel centres, relative to the middle of the surface.
            float a = shapeAlpha(shape, x + 0.5f - w / 2.0f, py, w, h, radius, thickness);
            Uint8* p = row + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<Uint8>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    }
    return s;
}

SDL_Surface* makeFillSliver(float boxWidth, float boxHeight, float radius, float reach, bool across) {
    int along = std::max(1, static_cast<int>(std::ceil(reach)));
    int w = across ? along : std::max(1, static_cast<int>(std::ceil(boxWidth)));
    int h = across ? std::max(1, static_cast<int>(std::ceil(boxHeight))) : along;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    float hw = std::max(boxWidth / 2 - kInset, 0.5f), hh = std::max(boxHeight / 2 - kInset, 0.5f);
    float r = std::clamp(radius - kInset, 0.0f, std::min(hw, hh));
    // Box coordinates from its centre, y down; the moved copy's centre lies `back` towards the start.
    float back = (across ? boxWidth : boxHeight) - reach;
    float top = across ? 0 : boxHeight - static_cast<float>(h);  // the surface's first row in the box
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f - boxWidth / 2, py = top + y + 0.5f - boxHeight / 2;
            float whole = roundRectDistance(px, py, hw, hh, r);
            float moved = across ? roundRectDistance(px + back, py, hw, hh, r)
                                 : roundRectDistance(px, py - back, hw, hh, r);
            Uint8* p = row + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<Uint8>(std::lround(coverage(std::max(whole, moved)) * 255));
        }
    }
    return s;
}

void bleedEdges(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_LockSurface(s) != 0) return;
    const int w = s->w, h = s->h;
    auto* px = static_cast<Uint8*>(s->pixels);
    std::vector<Uint8> src(px, px + static_cast<std::size_t>(s->pitch) * h);
    auto at = [&](auto* base, int x, int y) { return base + y * s->pitch + x * 4; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (at(src.data(), x, y)[3] != 0) continue;
            int sum[3] = {0, 0, 0}, weight = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const Uint8* n = at(src.data(), nx, ny);
                    for (int c = 0; c < 3; ++c) sum[c] += n[c] * n[3];
                    weight += n[3];
                }
            if (weight == 0) continue;
            Uint8* p = at(px, x, y);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<Uint8>(sum[c] / weight);
        }
    SDL_UnlockSurface(s);
}

}  // namespace qm::sdl
