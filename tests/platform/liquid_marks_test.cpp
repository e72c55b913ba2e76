// The liquid's marks: twelve shapes that differ from one another, and the "Liquid" painter laying
// each layer's mark inside the liquid that layer holds, upright, tilted and part drained. The
// painted marks are found as the pixels a render with marks changes against one without.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/sdl/frame_renderer.hpp"
#include "platform/sdl/marks.hpp"
#include "support/frames.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Each mark's pixels at 32x32, alpha at least one half.
std::vector<bool> maskOf(int kind) {
    // The surface belongs to this function, which copies what it needs into the mask and then
    // frees it.
    SDL_Surface* s = sdl::makeMarkSurface(kind, 32, 32);
    std::vector<bool> out;
    // Rows are stepped by the surface's pitch, which may be wider than 32 * 4 bytes, and alpha is
    // the fourth byte of a pixel. With a pitch of 128, pixel (2, 1) has its alpha at 128 + 8 + 3 =
    // 139.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            out.push_back(static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3] >= 128);
    SDL_FreeSurface(s);
    return out;
}

TEST(LiquidMarks, EveryMarkIsBoldAndNoTwoAreAlike) {
    std::vector<std::vector<bool>> masks;
    for (int k = 1; k <= sdl::kMarkKinds; ++k) {
        masks.push_back(maskOf(k));
        // Of 1024 pixels, integer division puts the bounds at 153 and 819, so a mark needs 154 to
        // 818 solid ones.
        const auto ink = std::count(masks.back().begin(), masks.back().end(), true);
        EXPECT_GT(ink, 32 * 32 * 15 / 100) << "mark " << k << " is too thin to read";
        EXPECT_LT(ink, 32 * 32 * 80 / 100) << "mark " << k << " is a block";
    }
    for (std::size_t a = 0; a < masks.size(); ++a)
        for (std::size_t b = a + 1; b < masks.size(); ++b) {
            // Counts the pixels solid in one mask but not in the other. The bound is 1024 / 10 =
            // 102, so a pair needs at least 103. Masks count from 0 and marks from 1, hence the +
            // 1 in the message.
            int differ = 0;
            for (std::size_t i = 0; i < masks[a].size(); ++i) differ += masks[a][i] != masks[b][i];
            EXPECT_GT(differ, 32 * 32 / 10) << "marks " << a + 1 << " and " << b + 1 << " look alike";
        }
    // Only whole names with a number from 1 to 12 are marks. Zero, 13, a trailing letter and other
    // sprites' names all give 0.
    const std::map<std::string, int> names = {{"@mark1", 1},  {"@mark12", 12}, {"@mark0", 0},
                                              {"@mark13", 0}, {"@mark3x", 0},  {"@circle", 0}};
    for (const auto& [name, kind] : names) EXPECT_EQ(sdl::markKind(name), kind) << name;
    EXPECT_EQ(sdl::markKind(Sprite::mark(7).name), 7);
}

constexpr int kW = 540, kH = 960;
const std::array<Color, 4> kLayers = {Color{0.9f, 0.1f, 0.1f, 1}, Color{0.1f, 0.8f, 0.2f, 1},
                                      Color{0.15f, 0.3f, 0.95f, 1}, Color{0.95f, 0.85f, 0.1f, 1}};

// Pixels lie row by row, kW to a row. at() checks no bounds, so callers must stay inside the
// picture.
struct Picture {
    std::vector<std::array<float, 3>> rgb;
    const std::array<float, 3>& at(int x, int y) const { return rgb[static_cast<std::size_t>(y * kW + x)]; }
};

// A vessel of four layers, turned and filled as asked, with marks 1 to 4 when `marked`.
Picture render(float turn, float fill, bool marked) {
    // A new engine for each picture, so that two calls with the same turn and fill differ only in
    // the mark properties.
    Engine e;
    e.input().setScreen({kW, kH});
    e.buildScope([&] {
        SceneObject& cam = e.create("Camera");
        cam.setPosition({0, 0, -10});
        cam.add<Camera>().backgroundColor = Color{0, 0, 0, 1};
        SceneObject& vessel = e.create("Vessel");
        vessel.setRotation(turn);
        auto& liquid = vessel.add<SpriteRenderer>();
        liquid.sprite.name = "@rect";
        liquid.sprite.width = 100, liquid.sprite.height = 400;
        liquid.size = {1.2f, 4};
        liquid.material.shader = "Liquid";
        const char* colours[4] = {"_C1", "_C2", "_C3", "_C4"};
        const char* marks[4] = {"_M1", "_M2", "_M3", "_M4"};
        for (int i = 0; i < 4; ++i) {
            liquid.material.setColor(colours[i], kLayers[static_cast<std::size_t>(i)]);
            // Layer i gets mark i + 1. An unmarked render leaves these properties unset.
            if (marked) liquid.material.setFloat(marks[i], static_cast<float>(i + 1));
        }
        liquid.material.setFloat("_fillamount", fill);
        liquid.material.setFloat("_Size", 1);
    });
    test::frames(e, 1);
    // The process id keeps test processes running side by side off each other's file. Within one
    // process the name is reused, which works because the file is removed once read.
    const fs::path file = fs::temp_directory_path() / ("qm-marks-" + std::to_string(::getpid()) + ".png");
    sdl::OffscreenRenderer renderer(QM_ASSETS_DIR);
    std::string error;
    EXPECT_TRUE(renderer.savePng(e, file, kW, kH, &error)) << error;
    const sdl::Pixels p = sdl::readPng(file);
    fs::remove(file);
    Picture out;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        out.rgb.push_back({p.rgba[i] / 255.0f, p.rgba[i + 1] / 255.0f, p.rgba[i + 2] / 255.0f});
    // Picture::at relies on this size, as it works out its index from kW.
    EXPECT_EQ(out.rgb.size(), static_cast<std::size_t>(kW * kH));
    return out;
}

// The layer whose colour a liquid pixel shows, by hue (the shading darkens and lightens it);
// -1 for the black around the vessel.
int layerOf(const std::array<float, 3>& c) {
    // Dividing by the brightest channel cancels the shading: {0.45, 0.05, 0.05} becomes {1, 0.11,
    // 0.11}, just as layer 0's {0.9, 0.1, 0.1} does. The cut at 0.3 also keeps the division away
    // from zero.
    const float top = std::max({c[0], c[1], c[2]});
    if (top < 0.3f) return -1;
    int best = 0;
    float bestDistance = 1e9f;
    for (int k = 0; k < 4; ++k) {
        const Color& l = kLayers[static_cast<std::size_t>(k)];
        const float lt = std::max({l.r, l.g, l.b});
        const float d = std::hypot(c[0] / top - l.r / lt, c[1] / top - l.g / lt, c[2] / top - l.b / lt);
        if (d < bestDistance) bestDistance = d, best = k;
    }
    return best;
}

TEST(LiquidMarks, EachLayersMarkLiesWithinThatLayerAsTheVesselTurnsAndDrains) {
    const struct {
        float turn, fill;
        std::set<int> marked;  // the layers the liquid reaches
    } cases[] = {
        {0, 1, {0, 1, 2, 3}},
        {35, 1, {0, 1, 2, 3}},
        {-60, 0.5f, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("turned " + std::to_string(c.turn) + ", fill " + std::to_string(c.fill));
        const Picture plain = render(c.turn, c.fill, false), marked = render(c.turn, c.fill, true);
        // The marks: pixels the second render changed, grouped into touching blobs.
        std::vector<int> blob(plain.rgb.size(), -1);
        std::vector<std::set<int>> layersOfBlob;
        std::vector<int> sizeOfBlob;
        auto changed = [&](int x, int y) {
            const auto &a = plain.at(x, y), &b = marked.at(x, y);
            // The differences of the three channels are summed, so a change of 0.05 in each (0.15)
            // is ignored and one of 0.2 in each (0.6) counts.
            return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) > 0.3f;
        };
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // An unvisited changed pixel starts a new blob, whose id is its index in both
                // layersOfBlob and sizeOfBlob, so the two must grow together.
                if (!changed(x, y) || blob[static_cast<std::size_t>(y * kW + x)] >= 0) continue;
                const int id = static_cast<int>(layersOfBlob.size());
                layersOfBlob.emplace_back();
                sizeOfBlob.push_back(0);
                std::vector<std::pair<int, int>> todo{{x, y}};
                // Pixels are labelled when pushed, not when popped, so each enters the list once
                // and is counted once in the blob's size.
                blob[static_cast<std::size_t>(y * kW + x)] = id;
                while (!todo.empty()) {
                    auto [px, py] = todo.back();
                    todo.pop_back();
                    ++sizeOfBlob[static_cast<std::size_t>(id)];
                    // The layer is read from the plain picture, since in the marked one the mark's
                    // own colour covers the liquid.
                    layersOfBlob[static_cast<std::size_t>(id)].insert(layerOf(plain.at(px, py)));
                    // Only the four side neighbours join a blob, so pixels that touch at a corner
                    // alone stay apart.
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        const int nx = px + dx, ny = py + dy;
                        // The bounds come first, as changed() reads both pictures without checking
                        // them.
                        if (nx < 0 || ny < 0 || nx >= kW || ny >= kH || !changed(nx, ny)) continue;
                        int& seen = blob[static_cast<std::size_t>(ny * kW + nx)];
                        if (seen < 0) seen = id, todo.push_back({nx, ny});
                    }
                }
            }
        // One solid mark per layer the liquid reaches, each over its own layer's liquid alone.
        std::set<int> layersWithMarks;
        for (std::size_t b = 0; b < layersOfBlob.size(); ++b) {
            EXPECT_EQ(layersOfBlob[b].size(), 1u) << "a mark spills out of its layer";
            EXPECT_EQ(layersOfBlob[b].count(-1), 0u) << "a mark outside the liquid";
            EXPECT_GT(sizeOfBlob[b], 60) << "a mark too small to read";
            // insert() reports false when the layer is already there, so a mark broken into two
            // blobs fails here as well. Every blob holds at least its first pixel, so begin() is
            // valid.
            EXPECT_TRUE(layersWithMarks.insert(*layersOfBlob[b].begin()).second) << "two marks in one layer";
        }
        // Equality works both ways: it fails for a reached layer without a mark and for a mark in
        // a drained layer, such as layer 2 at half fill.
        EXPECT_EQ(layersWithMarks, c.marked);
    }
}

}  // namespace
}  // namespace qm
