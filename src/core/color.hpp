// The colour value shared by every layer, from the level records and the rules up to the engine's
// drawing: plain C++, no header at all, so the rules and the solver can build without the engine.
#pragma once

namespace qm {

// Four 32-bit floats, compared exactly component by component.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
    static Color rgb(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    static Color lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

}  // namespace qm
