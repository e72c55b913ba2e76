// Small value types of the engine: vectors, colours (core/color.hpp) and the helpers the game's
// maths needs.
#pragma once
#include <array>
#include <cmath>
#include <string>

#include "core/color.hpp"  // Color, which the rules below the engine share

namespace qm {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3, Vec3) = default;
    Vec2 xy() const { return {x, y}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    // Steps from `from` toward `to` by at most maxStep, never overshooting.
    static Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep);
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

inline Vec3 Vec3::moveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float len = d.length();
    if (len <= maxStep || len == 0.0f) return to;
    return from + d * (maxStep / len);
}

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float lerpf(float a, float b, float t) { return a + (b - a) * t; }
inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Rotates v by deg degrees counter-clockwise about the screen axis.
inline Vec2 rotateDeg(Vec2 v, float deg) {
    // Most objects are not turned: the same sums with cos 1 and sin 0, without working them out.
    if (deg == 0) return {v.x - v.y * 0.0f, v.x * 0.0f + v.y};
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace qm
