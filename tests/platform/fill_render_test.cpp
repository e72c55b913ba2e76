// Filled images over rounded sprites, as a progress bar draws them: at every amount the fill
// keeps the rounded shape of the whole bar, round at both ends, a small amount a sliver inside
// that shape, and never a pixel outside the track beneath.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "canvas_picture.hpp"

namespace qm {
namespace {

// The thickness of a pill-shaped bar `length` long and `thick` across, corners of `radius`, at
// `u` along it; the shape as drawn stands one pixel inside its box.
float pillThickness(float u, float start, float length, float thick, float radius) {
    const float a = start + 1, b = start + length - 1, r = radius - 1, full = thick - 2;
    if (u <= a || u >= b) return 0;
    float d = std::min(u - a, b - u);
    if (d >= r) return full;
    return full - 2 * r + 2 * std::sqrt(std::max(r * r - (r - d) * (r - d), 0.0f));
}

constexpr float kShift = 1.25f;  // output pixels the shape's edges may stand off along the axis

struct Bar {
    bool across;       // filled from the left; otherwise from the bottom
    Vec2 track, fill;  // sizes in reference pixels
    float trackRadius, fillRadius;
};

const Bar kBars[] = {
    {true, {736, 56}, {720, 40}, 28, 20},   // the launch and loading scenes' bar
    {false, {56, 400}, {40, 384}, 28, 20},  // upright, for fills from the bottom
};

// Screens of three scales; for each, the track alone, then the fill over it at each amount.
TEST(FillRenderTest, FillsKeepTheBarsRoundedShapeAtEveryAmount) {
    const struct { int w, h; } screens[] = {{540, 960}, {1080, 1920}, {1440, 2560}};  // scales 0.5, 1 and 4/3
    const float amounts[] = {0, 0.004f, 0.01f, 0.03f, 0.05f, 0.2f, 0.5f, 0.97f, 1};
    for (const Bar& bar : kBars)
        for (const auto& s : screens) {
            test::CanvasScene scene(s.w, s.h);
            Image& track = scene.add<Image>("Track", {0, 0});
            track.sprite = Sprite::roundRect(bar.trackRadius);
            track.type = Image::Type::Sliced;
            track.size = bar.track;
            track.color = Color::rgb(0, 0, 255);
            Image& fill = scene.add<Image>("Fill", {0, 0});
            fill.sprite = Sprite::roundRect(bar.fillRadius);
            fill.type = Image::Type::Filled;
            fill.fillMethod = bar.across ? Image::FillMethod::Horizontal : Image::FillMethod::Vertical;
            fill.size = bar.fill;
            fill.color = Color::rgb(255, 0, 0);

            const float scale = scene.scale();
            const Vec2 centre = scene.screen() * 0.5f * scale;
            const float length = (bar.across ? bar.fill.x : bar.fill.y) * scale;
            const float thick = (bar.across ? bar.fill.y : bar.fill.x) * scale;
            const float radius = bar.fillRadius * scale;
            // The fill's box on the output: where it starts along its axis, and its extent across.
            const float start = bar.across ? centre.x - length / 2 : centre.y + length / 2;
            const int lo = static_cast<int>(std::floor((bar.across ? centre.y : centre.x) - thick / 2)) - 2;
            const int hi = static_cast<int>(std::ceil((bar.across ? centre.y : centre.x) + thick / 2)) + 2;

            fill.fillAmount = 0;
            const sdl::Pixels trackAlone = scene.draw("track");
            for (float amount : amounts) {
                SCOPED_TRACE((bar.across ? "across, " : "upright, ") + std::to_string(amount) + " at " +
                             std::to_string(s.w) + "x" + std::to_string(s.h));
                fill.fillAmount = amount;
                const sdl::Pixels drawn = scene.draw("fill");
                int outside = 0, shown = 0;
                for (int y = 0; y < drawn.height; ++y)
                    for (int x = 0; x < drawn.width; ++x) {
                        if (test::pixelAt(drawn, x, y)[0] == 0) continue;
                        ++shown;
                        outside += test::pixelAt(trackAlone, x, y)[2] == 0;
                    }
                EXPECT_EQ(outside, 0) << "fill pixels off the track";
                if (amount == 0) {
                    EXPECT_EQ(shown, 0);
                }

                // Along the axis, the fill's thickness (its coverage summed across) is that of
                // the whole bar's shape cut by itself moved back to the amount: round both ends.
                // The shape may stand a pixel off, as SDL's software renderer stretches pieces
                // of textures by a texel.
                const float reach = amount * length;
                auto expectedAt = [&](float u) {
                    return std::min(pillThickness(u, 0, length, thick, radius),
                                    pillThickness(u, reach - length, length, thick, radius));
                };
                int wrong = 0;
                std::string where;
                for (int i = 0; i < static_cast<int>(std::ceil(length)); ++i) {
                    int at = bar.across ? static_cast<int>(start) + i : static_cast<int>(start) - 1 - i;
                    float u = (bar.across ? at + 0.5f - start : start - at - 0.5f);
                    float covered = 0;
                    for (int v = lo; v < hi; ++v)
                        covered += test::pixelAt(drawn, bar.across ? at : v, bar.across ? v : at)[0] / 255.0f;
                    float least = 1e9f, most = 0;
                    for (float off = -kShift; off <= kShift; off += kShift / 4) {
                        least = std::min(least, expectedAt(u + off));
                        most = std::max(most, expectedAt(u + off));
                    }
                    if (covered < least - 1 || covered > most + 1) {
                        if (wrong++ < 4)
                            where += " " + std::to_string(u) + ": " + std::to_string(covered) + " for " +
                                     std::to_string(least) + ".." + std::to_string(most);
                    }
                }
                EXPECT_EQ(wrong, 0) << "not the rounded shape at" << where;
            }
        }
}

}  // namespace
}  // namespace qm
