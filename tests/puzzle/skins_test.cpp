// Tests of the shipped bottle skins: eleven load, their sprites exist, and each one's tuning
// agrees with itself for every pour the game can play (the pour routine's own tilt, frame by frame);
// and a broken skin, or a skin file too large, is refused with its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "puzzle/bottle_controller.hpp"
#include "puzzle/bottle_skins.hpp"
#include "puzzle/colour_marks.hpp"
#include "puzzle/rules/data_file.hpp"
#include "scenes/scene_data.hpp"
#include "support/frames.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

struct Tilt {
    int steps = 0;
    int firstFlow = -1;    // the first step at which liquid reaches the lip (the stream shows)
    float levelAtEnd = 0;  // the source's "_fillamount" once the tilt has ended
};

// The pour routine's own tilt of a source of this skin holding n layers towards angle R, a step
// a frame: step 0 runs as the tilt starts, step i in frame i, and the frame after the last step
// ends the tilt (the stream goes out).
Tilt tiltOf(const BottleSkin& s, int n, float R) {
    Engine engine;
    auto& stream = engine.create("Stream").add<LineRenderer>();
    stream.setEnabled(false);
    auto& b = *engine.instantiate(bottlePrefab(s), nullptr).get<Bottlecontroller>();
    b.waterdropline = Ref<LineRenderer>(stream);
    b.numberofcolorsinbottle = n;
    test::frames(engine, 1);  // its start
    b.directionalmultiplayer = R < 0 ? -1.0f : 1.0f;
    for (std::size_t i = 0; i < b.rotationvalues.size(); ++i)
        if (b.directionalmultiplayer * b.rotationvalues[i] == R) b.rotationindex = static_cast<int>(i);
    b.choosenrotationpoint = R < 0 ? b.leftrotationpoint : b.rightrotationpoint;
    Tilt out;
    b.startRoutine(b.RotateBottle());
    for (bool flowed = false; out.steps < 600; ++out.steps) {
        if (stream.enabled() && !flowed) out.firstFlow = out.steps;
        flowed = flowed || stream.enabled();
        test::frames(engine, 1);
        if (flowed && !stream.enabled()) break;
    }
    ++out.steps;
    out.levelAtEnd = b.bottlemaskobject->material.getFloat("_fillamount");
    return out;
}

void expectCurvesSymmetric(const BottleSkin& s) {
    for (float a = 0; a <= 130; a += 0.25f) {
        EXPECT_NEAR(s.fillamountcurve.evaluate(a), s.fillamountcurve.evaluate(-a), 1e-5f) << a;
        EXPECT_NEAR(s.rotationspeedmultiplayer.evaluate(a), s.rotationspeedmultiplayer.evaluate(-a), 1e-5f)
            << a;
        EXPECT_GT(s.rotationspeedmultiplayer.evaluate(a), 0.0f) << a;
        // The painter reads the bands' scale from "_Size": the share that four layers fill.
        EXPECT_FLOAT_EQ(s.ScaleandrotateMultiplayer.evaluate(a), s.fillamounts[4]) << a;
        // Once the liquid reaches the lip it keeps doing so as the tilt grows.
        EXPECT_LE(s.fillamountcurve.evaluate(a + 0.25f), s.fillamountcurve.evaluate(a) + 1e-6f) << a;
    }
}

TEST(Skins, ShippedSkinsAgreeForEveryPour) {
    const fs::path assets = QM_ASSETS_DIR;
    const std::vector<BottleSkin> skins = loadSkins(assets / "skins.json");
    ASSERT_EQ(skins.size(), 11u);
    for (const BottleSkin& s : skins) {
        SCOPED_TRACE(s.name);
        for (const Sprite* sprite : {&s.glass, &s.mask, &s.cap, &s.icon})
            EXPECT_TRUE(fs::exists(assets / "sprites" / (sprite->name + ".png"))) << sprite->name;
        for (int k = 0; k <= 4; ++k)  // equal layers: the painter draws layer bands in quarters
            EXPECT_NEAR(s.fillamounts[static_cast<std::size_t>(k)], k * s.fillamounts[4] / 4, 1e-6f) << k;
        EXPECT_GE(s.fillamountcurve.evaluate(0), s.fillamounts[4]);  // nothing flows upright
        expectCurvesSymmetric(s);
        for (float side : {1.0f, -1.0f})
            for (int n = 1; n <= 4; ++n)
                for (int moved = 1; moved <= n; ++moved) {
                    const int kept = n - moved;
                    const float R = side * s.rotationvalues[static_cast<std::size_t>(3 - kept)];
                    SCOPED_TRACE("n=" + std::to_string(n) + " moved=" + std::to_string(moved) +
                                 " R=" + std::to_string(R));
                    Tilt tilt = tiltOf(s, n, R);
                    ASSERT_GE(tilt.firstFlow, 0);
                    EXPECT_GE(tilt.steps - tilt.firstFlow, 4);  // the stream shows for a few frames at least
                    // The source keeps the level that shows the layers left.
                    EXPECT_EQ(tilt.levelAtEnd, s.fillamounts[static_cast<std::size_t>(kept)]);
                }
    }
}

const std::string kGoodSkin =
    "{\"name\": \"Good\", \"glass\": {\"name\": \"g\", \"width\": 1, \"height\": 1}, "
    "\"mask\": {\"name\": \"m\", \"width\": 1, \"height\": 1}, \"maskOffset\": [0, 0], "
    "\"colliderOffset\": [0, 0], \"colliderSize\": [1, 1], \"leftLip\": [0, 0], \"rightLip\": [0, 0], "
    "\"cap\": {\"name\": \"c\", \"width\": 1, \"height\": 1}, \"capOffset\": [0, 0], "
    "\"timetorotate\": 1, \"movingspeed\": 1, \"fillamounts\": [0, 0.2, 0.4, 0.6, 0.8], "
    "\"rotationvalues\": [60, 70, 80, 90], \"ScaleandrotateMultiplayer\": [[0, 0.8, 0, 0]], "
    "\"fillamountcurve\": [[0, 1, 0, 0]], \"rotationspeedmultiplayer\": [[0, 1, 0, 0]]}";

// A second skin named Wobbly, with `from` in the good skin's text replaced by `to`.
std::string wobblySkinFile(const std::string& from, const std::string& to) {
    std::string broken = kGoodSkin;
    broken.replace(broken.find("Good"), 4, "Wobbly");
    broken.replace(broken.find(from), from.size(), to);
    return "{\"Skins\": [" + kGoodSkin + ", " + broken + "]}";
}

// Numbers too large for a float are refused before the conversion, which would be undefined.
TEST(Skins, BrokenSkinIsRefusedByNameAndField) {
    const fs::path file = fs::path(testing::TempDir()) / "skins_broken.json";
    const struct {
        std::string from, to, field;
    } cases[] = {
        {"[0, 0.2, 0.4, 0.6, 0.8]", "[0, 0.2, 0.4]", "\"fillamounts\" must hold 5 numbers"},
        {"\"movingspeed\": 1", "\"movingspeed\": 1e39", "the number 1e+39 is out of range"},
        {"\"leftLip\": [0, 0]", "\"leftLip\": [0, -4e38]", "the number -4e+38 is out of range"},
        {"[[0, 1, 0, 0]], \"rot", "[[0, 1e300, 0, 0]], \"rot", "the number 1e+300 is out of range"},
        {"[[0, 1, 0, 0]], \"rot", "[[0, \"1\", 0, 0]], \"rot",
         "a keyframe of \"fillamountcurve\" must hold numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::ofstream(file, std::ios::trunc) << wobblySkinFile(c.from, c.to);
        try {
            loadSkins(file);
            ADD_FAILURE() << "loaded";
        } catch (const SkinError& e) {
            EXPECT_NE(std::string(e.what()).find("skin 1 (Wobbly)"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
    std::ofstream(file, std::ios::trunc) << wobblySkinFile("\"movingspeed\": 1", "\"movingspeed\": 2");
    EXPECT_EQ(loadSkins(file).size(), 2u);
}

// The shop's pictures show three palette colours, so each of their layers has a symbol, and the
// palette has no more colours than there are symbols.
TEST(Skins, IconLayersArePaletteColoursEachWithItsOwnSymbol) {
    const auto& palette = shippedPalette(QM_ASSETS_DIR);
    EXPECT_LE(palette.size(), static_cast<std::size_t>(Sprite::kMarkKinds));
    for (const BottleSkin& s : shippedSkins(QM_ASSETS_DIR)) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(s.iconLayers.size(), 3u);
        std::set<int> kinds;
        for (const BottleSkin::IconLayer& l : s.iconLayers) {
            kinds.insert(markOfColour(palette, l.colour));
            EXPECT_GT(l.size, 0.05f) << "a symbol a few pixels across cannot be read";
            EXPECT_GT(l.at.x - l.size / 2, 0);
            EXPECT_LT(l.at.x + l.size / 2, 1);
        }
        EXPECT_EQ(kinds.size(), 3u);
        EXPECT_EQ(kinds.count(0), 0u);
    }
}

TEST(ColourMarks, EachPaletteColourHasItsOwnMarkAndOtherColoursNone) {
    std::vector<Color> palette;
    for (int i = 0; i < Sprite::kMarkKinds + 2; ++i) palette.push_back({i / 16.0f, 0.5f, 1, 1});
    const struct {
        Color colour;
        int mark;
    } cases[] = {
        {palette[0], 1},
        {palette[3], 4},
        {palette[Sprite::kMarkKinds - 1], Sprite::kMarkKinds},
        {palette[Sprite::kMarkKinds], 0},  // past the marks there are
        {{0.5f, 0.5f, 0.5f, 1}, 0},        // not in the palette
        {{0, 0.5f, 1, 0.5f}, 0},           // compared exactly, alpha too
    };
    for (const auto& c : cases) EXPECT_EQ(markOfColour(palette, c.colour), c.mark);
}

// A huge skin file is refused unread (the file here is sparse, so it costs no disk).
TEST(Skins, ASkinFileAboveTheSizeLimitIsRefusedUnread) {
    const fs::path file = fs::path(testing::TempDir()) / "skins_huge.json";
    std::ofstream(file) << "{\"Skins\": [" << kGoodSkin;
    fs::resize_file(file, kMaxDataFileBytes + 1);
    try {
        loadSkins(file);
        ADD_FAILURE() << "loaded";
    } catch (const SkinError& e) {
        EXPECT_EQ(std::string(e.what()), "skins file '" + file.string() + "' is " +
                                             std::to_string(kMaxDataFileBytes + 1) + " bytes (at most " +
                                             std::to_string(kMaxDataFileBytes) + ")");
    }
    fs::remove(file);
}

}  // namespace
}  // namespace qm
