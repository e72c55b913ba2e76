// Turned pictures in software: each output pixel takes a filtered sample of the upright picture
// (premultiplied) laid "over" what is there, the vector code to the same bits as the plain code
// the web build runs; and the loading screen's turning glow, laid straight on the window's
// pixels, gives the same picture as when read back and copied, drawn whole or by changes,
// redrawing only the disc it covers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "canvas_picture.hpp"
#include "platform/sdl/draw_context.hpp"
#include "platform/sdl/frame_renderer.hpp"
#include "platform/sdl/scaled_copies.hpp"
#include "support/game_engine.hpp"

namespace qm {
namespace {

// A picture premultiplied, pw x ph with a clear border a texel wide: smooth colour ramps with
// clear holes and opaque patches, so that every kind of texel mix occurs.
struct Picture {
    int pw = 0, ph = 0;
    std::vector<std::uint32_t> pre;
    std::uint32_t at(int x, int y) const { return pre[static_cast<std::size_t>(y) * pw + x]; }
};

Picture picture(int w, int h, unsigned seed) {
    Picture p{w + 2, h + 2, std::vector<std::uint32_t>(static_cast<std::size_t>(w + 2) * (h + 2), 0)};
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int kind = static_cast<int>(random() % 8);
            std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : (x * 7 + y * 3 + kind * 29) % 256;
            auto channel = [&](int k) {
                return a * static_cast<std::uint32_t>((x * k + y * (9 - k)) % 256) / 255;
            };
            p.pre[static_cast<std::size_t>(y + 1) * p.pw + x + 1] =
                (a << 24) | (channel(2) << 16) | (channel(5) << 8) | channel(7);
        }
    return p;
}

struct RowCase {
    const char* name;
    float degrees;
    float u, v;  // the first sample, in texels
    int n;
};

// Rows that start outside and cross the whole picture, start and end inside, run along a column
// or a row, and are odd and even in length.
const RowCase kRows[] = {
    {"across at 30 degrees", 30, -20, 5, 90}, {"steep, from above", 75, 12, -30, 61},
    {"backwards", 200, 60, 30, 77},           {"inside, odd", 10, 5.3f, 7.8f, 21},
    {"one pixel", 45, 20.5f, 12.5f, 1},       {"down a column", 90, 17.25f, -3, 40},
    {"along a row", 0, -5, 11.6f, 64},        {"missing the picture", 30, -20, 200, 50},
};

std::int64_t fixed(double v) { return std::llround(v * 65536); }

// A case's first sample and its step along the row, in 16.16 fixed point.
struct RowSteps {
    std::int64_t u, v, du, dv;
};
RowSteps stepsOf(const RowCase& c) {
    const double rad = c.degrees * std::numbers::pi / 180;
    return {fixed(c.u), fixed(c.v), fixed(std::cos(rad)), fixed(std::sin(rad))};
}

TEST(TurnedRow, VectorAndPlainCodeLayTheSameBits) {
    const Picture p = picture(44, 31, 7);
    std::mt19937 random(11);
    for (const RowCase& c : kRows) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> under(static_cast<std::size_t>(c.n));
        for (std::uint32_t& d : under) d = static_cast<std::uint32_t>(random());
        std::vector<std::uint32_t> vector = under, plain = under;
        const auto [u, v, du, dv] = stepsOf(c);
        sdl::turnedRowOver(p.pre.data(), p.pw, p.ph, u, v, du, dv, vector.data(), c.n, false);
        sdl::turnedRowOver(p.pre.data(), p.pw, p.ph, u, v, du, dv, plain.data(), c.n, true);
        EXPECT_EQ(vector, plain);
    }
}

// Each pixel against the filter worked in real numbers: the texels round the sample weighted
// by its fraction (8 bits of it), then laid over the pixel there; outside the picture, and
// where it is clear, the pixel stays as it was.
TEST(TurnedRow, EachPixelIsTheFilteredSampleOverWhatWasThere) {
    const Picture p = picture(44, 31, 3);
    std::mt19937 random(5);
    for (const RowCase& c : kRows) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> under(static_cast<std::size_t>(c.n));
        for (std::uint32_t& d : under) d = static_cast<std::uint32_t>(random()) | 0xFF000000u;
        std::vector<std::uint32_t> got = under;
        const auto [u0, v0, du, dv] = stepsOf(c);
        sdl::turnedRowOver(p.pre.data(), p.pw, p.ph, u0, v0, du, dv, got.data(), c.n);
        int shown = 0;
        for (int x = 0; x < c.n; ++x) {
            const std::int64_t u = u0 + du * x, v = v0 + dv * x;
            const bool inside =
                u >= 0 && v >= 0 && u < std::int64_t{p.pw - 1} << 16 && v < std::int64_t{p.ph - 1} << 16;
            double want[4];
            for (int k = 0; k < 4; ++k) want[k] = (under[x] >> (8 * k)) & 0xFF;
            if (inside) {
                const int tx = static_cast<int>(u >> 16), ty = static_cast<int>(v >> 16);
                const double fx = static_cast<double>((u >> 8) & 0xFF) / 256,
                             fy = static_cast<double>((v >> 8) & 0xFF) / 256;
                double s[4];
                for (int k = 0; k < 4; ++k) {
                    auto ch = [&](int x1, int y1) {
                        return static_cast<double>((p.at(x1, y1) >> (8 * k)) & 0xFF);
                    };
                    s[k] = (ch(tx, ty) * (1 - fx) + ch(tx + 1, ty) * fx) * (1 - fy) +
                           (ch(tx, ty + 1) * (1 - fx) + ch(tx + 1, ty + 1) * fx) * fy;
                }
                shown += s[3] >= 1;
                for (int k = 0; k < 4; ++k) want[k] = s[k] + want[k] * (1 - s[3] / 255);
            }
            for (int k = 0; k < 4; ++k) {
                const double have = (got[x] >> (8 * k)) & 0xFF;
                // The filter keeps 8 bits between its two steps, each dropping under one.
                EXPECT_NEAR(have, want[k], inside ? 3 : 0) << "pixel " << x << ", channel " << k;
            }
        }
        if (std::string(c.name) != "missing the picture") {
            EXPECT_GT(shown, 0);
        }
    }
}

// x / 255 rounded to nearest, worked with a plain division (x / 255 is never exactly half way).
int over255(int x) { return (2 * x + 255) / 510; }

// Samples on texel centres take the texel itself, so each pixel is exactly the texel over what
// was there: texel + what * (255 - alpha) / 255, rounded to nearest, in every channel alpha
// included. Every alpha against every value under it, in both the plain and the vector code.
TEST(TurnedRow, OnTexelCentresEachPixelIsTheTexelOverWhatWasThereRoundedToNearest) {
    constexpr int kN = 256;
    for (bool portable : {false, true}) {
        int wrong = 0;
        for (int alpha = 0; alpha < 256; ++alpha) {
            // One row of texels of this alpha, channels at most the alpha (premultiplied).
            Picture p{kN + 2, 3, std::vector<std::uint32_t>(static_cast<std::size_t>(kN + 2) * 3, 0)};
            std::vector<std::uint32_t> under(kN);
            for (int x = 0; x < kN; ++x) {
                std::uint32_t texel = static_cast<std::uint32_t>(alpha) << 24;
                for (int k = 0; k < 3; ++k)
                    texel |= static_cast<std::uint32_t>((x * (k + 3) + 17 * alpha) % (alpha + 1)) << (8 * k);
                p.pre[static_cast<std::size_t>(p.pw) + 1 + x] = texel;
                // Each channel runs through every value under the row (odd steps, mod 256).
                for (int k = 0; k < 4; ++k)
                    under[x] |= static_cast<std::uint32_t>((x * (2 * k + 1) + 61 * k) % 256) << (8 * k);
            }
            std::vector<std::uint32_t> got = under;
            sdl::turnedRowOver(p.pre.data(), p.pw, p.ph, 1 << 16, 1 << 16, 1 << 16, 0, got.data(), kN,
                               portable);
            for (int x = 0; x < kN; ++x)
                for (int k = 0; k < 4; ++k) {
                    const int texel = static_cast<int>((p.at(x + 1, 1) >> (8 * k)) & 0xFF);
                    const int was = static_cast<int>((under[x] >> (8 * k)) & 0xFF);
                    const int have = static_cast<int>((got[x] >> (8 * k)) & 0xFF);
                    const int want = alpha == 0 ? was : texel + over255(was * (255 - alpha));
                    if (have != want && ++wrong <= 5)
                        ADD_FAILURE()
                            << (portable ? "plain" : "vector") << " code, alpha " << alpha << ", channel "
                            << k << ": " << texel << " over " << was << " gave " << have << ", not " << want;
                }
        }
        EXPECT_EQ(wrong, 0) << (portable ? "plain" : "vector") << " code";
    }
}

// Through the whole drawing: the inside of a turned rectangle of one colour is that colour
// premultiplied, channel * alpha / 255 rounded to nearest, laid over the screen's colour, rounded
// to nearest too. The colours are ones where rounding down would give another byte at each step.
TEST(TurnedPicture, InsideATurnedRectangleIsItsColourPremultipliedOverTheScreenRoundedToNearest) {
    struct Case {
        int colour[4];  // straight alpha
        int screen[3];
    } cases[] = {
        {{200, 100, 50, 180}, {90, 160, 30}},  // 70.59 and 8.82: 71 and 9
        {{255, 7, 129, 97}, {13, 250, 201}},   // 2.66, and 154.9, 124.5 under: 3, 155, 125
        {{1, 254, 128, 1}, {0, 255, 128}},     // the faintest: 0.996 and 0.502 make 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("alpha " + std::to_string(c.colour[3]));
        test::CanvasScene scene(540, 960);
        scene.engine().findObjectOfType<Camera>()->backgroundColor =
            Color::rgb(c.screen[0], c.screen[1], c.screen[2]);
        Image& rect = scene.add<Image>("Rect", {0, 0});
        rect.size = Vec2{160, 100} * (1 / scene.scale());
        rect.color = Color::rgb(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
        rect.sceneObject().setLocalRotation(33);
        const sdl::Pixels p = scene.draw("premultiplied");
        ASSERT_EQ(p.width, 540);
        const int a = c.colour[3];
        int want[3];
        for (int k = 0; k < 3; ++k) want[k] = over255(c.colour[k] * a) + over255(c.screen[k] * (255 - a));
        // A few pixels well inside the turned rectangle, round its centre (270, 480).
        for (auto [x, y] : {std::pair{270, 480}, {250, 470}, {301, 489}, {262, 505}, {285, 452}}) {
            const std::uint8_t* px = test::pixelAt(p, x, y);
            EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}),
                      (std::array<int, 3>{want[0], want[1], want[2]}))
                << "pixel " << x << "," << y;
        }
    }
}

// A white rectangle turned on a black screen, at turns that lean either way: every pixel well
// inside its turned outline is white, every pixel just inside shows, every pixel clear of it is
// black, corners included.
TEST(TurnedPicture, ATurnedRectangleCoversItsTurnedOutlineToTheCorners) {
    // Output pixels; the edge's filtering reaches 1.5 pixels each way, and shows a little from
    // under a pixel inside (the copy's edges lie on whole pixels, up to half a pixel off).
    constexpr float kHalfW = 75, kHalfH = 50, kEdge = 1.5f, kInked = 0.75f;
    for (float degrees : {30.0f, -62.0f, 137.0f}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        test::CanvasScene scene(540, 960);
        Image& rect = scene.add<Image>("Rect", {0, 0});
        rect.size = Vec2{2 * kHalfW, 2 * kHalfH} * (1 / scene.scale());
        rect.sceneObject().setLocalRotation(degrees);
        const sdl::Pixels p = scene.draw("turned");
        ASSERT_EQ(p.width, 540);
        const double rad = degrees * std::numbers::pi / 180;
        int wrong = 0, inside = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                // The pixel's centre in the rectangle's own space (y up, turned back).
                const double dx = x + 0.5 - 270, dy = 480 - (y + 0.5);
                const double lx = dx * std::cos(rad) + dy * std::sin(rad),
                             ly = -dx * std::sin(rad) + dy * std::cos(rad);
                const std::uint8_t* c = test::pixelAt(p, x, y);
                if (std::fabs(lx) < kHalfW - kEdge && std::fabs(ly) < kHalfH - kEdge) {
                    ++inside;
                    wrong += c[0] != 255 || c[1] != 255 || c[2] != 255;
                } else if (std::fabs(lx) < kHalfW - kInked && std::fabs(ly) < kHalfH - kInked) {
                    wrong += c[0] == 0 && c[1] == 0 && c[2] == 0;  // the filtered edge, faint
                } else if (std::fabs(lx) > kHalfW + kEdge || std::fabs(ly) > kHalfH + kEdge) {
                    wrong += c[0] != 0 || c[1] != 0 || c[2] != 0;
                }
            }
        EXPECT_GT(inside, 4 * (kHalfW - 2) * (kHalfH - 2));
        EXPECT_EQ(wrong, 0);
    }
}

// A small square moving over a still turned picture: the parts drawn again cut through the
// turned picture at clips of every kind, and each pixel of it comes out as in the whole frame.
TEST(TurnedPicture, PartsDrawnAgainThroughATurnedPictureMatchTheWholeFrame) {
    test::CanvasScene scene(540, 960);
    Image& turned = scene.add<Image>("Turned", {0, 0});
    turned.size = {420, 260};
    turned.color = Color{0.9f, 0.6f, 0.3f, 0.7f};
    turned.sceneObject().setLocalRotation(23);
    Image& mover = scene.add<Image>("Mover", {0, 0});
    mover.size = {37, 37};
    sdl::OffscreenRenderer whole(QM_ASSETS_DIR), changes(QM_ASSETS_DIR);
    changes.frame(scene.engine(), 540, 960, true);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        mover.sceneObject().setLocalPosition({-230.0f + 41.3f * i, 150.0f - 27.7f * i, 0});
        scene.engine().tick(1.0f / 60);
        float share = 1;
        const sdl::Pixels got = changes.frame(scene.engine(), 540, 960, true, &share);
        EXPECT_LT(share, 0.05f);  // only round the square
        EXPECT_TRUE(got.rgba == whole.frame(scene.engine(), 540, 960, false).rgba);
    }
}

// The loading screen drawn on a surface of our own, whose renderer is told of it: turned
// pictures then go straight onto its pixels.
class WindowPixels {
public:
    WindowPixels(int w, int h)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr),
          frames_(std::make_unique<sdl::FrameRenderer>(renderer_, QM_ASSETS_DIR, SDL_PIXELFORMAT_RGBA32)) {
        if (sdl::ScaledCopies* copies = sdl::ScaledCopies::of(renderer_)) copies->drawsOn(surface_);
    }
    ~WindowPixels() {
        frames_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    bool ready() const { return renderer_ && sdl::ScaledCopies::of(renderer_); }
    // The frame's RGBA bytes, drawn whole or by changes (then `share` gets the part drawn; with
    // `again` all of it is drawn).
    std::vector<std::uint8_t> frame(Engine& engine, bool changes, float* share = nullptr,
                                    bool again = false) {
        const int w = surface_->w, h = surface_->h;
        if (changes) {
            float drawn = 0;
            for (const SDL_Rect& part : frames_->drawChanges(engine, w, h, again))
                drawn +=
                    static_cast<float>(part.w) * static_cast<float>(part.h) / (static_cast<float>(w) * h);
            if (share) *share = drawn;
        } else {
            frames_->draw(engine, w, h);
        }
        SDL_RenderPresent(renderer_);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            std::copy_n(static_cast<const std::uint8_t*>(surface_->pixels) +
                            static_cast<std::ptrdiff_t>(y) * surface_->pitch,
                        static_cast<std::size_t>(w) * 4,
                        bytes.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
        return bytes;
    }

    // The window's pixels lost there (another window was over them), behind the renderer's back.
    void lose(const SDL_Rect& r) {
        SDL_FillRect(surface_, &r, SDL_MapRGBA(surface_->format, 255, 0, 255, 255));
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<sdl::FrameRenderer> frames_;
};

TEST(TurnedPicture, GlowOnTheWindowsPixelsMatchesTheOneReadBackWholeOrByChanges) {
    constexpr int kW = 360, kH = 640;
    auto engine = test::openGame("Loading");
    engine->input().setScreen({kW, kH});
    test::frames(*engine, 3);
    WindowPixels whole(kW, kH), changes(kW, kH);
    ASSERT_TRUE(whole.ready() && changes.ready());
    sdl::OffscreenRenderer readBack(QM_ASSETS_DIR);
    float largest = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        test::frames(*engine, 1 + i % 3);
        const sdl::Pixels want = readBack.frame(*engine, kW, kH, false);
        ASSERT_EQ(want.width, kW);
        EXPECT_TRUE(whole.frame(*engine, false) == want.rgba);
        float share = 1;
        EXPECT_TRUE(changes.frame(*engine, true, &share) == want.rgba);
        if (i > 0) largest = std::max(largest, share);
    }
    // The glow covers a disc: its turned square's box would be over half the window.
    EXPECT_GT(largest, 0.1f);
    EXPECT_LT(largest, 0.35f);
}

// The window's pixels lost under the turning glow and beside it: unasked, with nothing changed,
// nothing is drawn and the loss stays; asked to draw again, all of it is drawn, as drawn whole,
// and the frames after go on by parts over that picture.
TEST(TurnedPicture, DrawingAgainWhenAskedRestoresTheWindowsLostPixels) {
    constexpr int kW = 360, kH = 640;
    auto engine = test::openGame("Loading");
    engine->input().setScreen({kW, kH});
    test::frames(*engine, 3);
    WindowPixels window(kW, kH);
    ASSERT_TRUE(window.ready());
    sdl::OffscreenRenderer readBack(QM_ASSETS_DIR);
    float share = 0;
    EXPECT_TRUE(window.frame(*engine, true, &share) == readBack.frame(*engine, kW, kH, false).rgba);
    EXPECT_EQ(share, 1) << "the first frame is drawn whole";
    const std::vector<std::uint8_t> want = readBack.frame(*engine, kW, kH, false).rgba;
    window.lose({0, 150, 300, 400});
    EXPECT_FALSE(window.frame(*engine, true, &share) == want);
    EXPECT_EQ(share, 0) << "nothing changed: nothing is drawn";
    EXPECT_TRUE(window.frame(*engine, true, &share, true) == want);
    EXPECT_EQ(share, 1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        test::frames(*engine, 2);
        EXPECT_TRUE(window.frame(*engine, true, &share) == readBack.frame(*engine, kW, kH, false).rgba);
        EXPECT_GT(share, 0);
        EXPECT_LT(share, 0.5f);
    }
}

}  // namespace
}  // namespace qm
