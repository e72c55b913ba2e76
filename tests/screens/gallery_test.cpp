// The gallery (scripts/gallery.txt: every screen and dialog as a picture and a dump) at every
// window shape we ship for: no picture is letterboxed, nothing that draws is cut off by the
// screen's edges, and no two visible pieces of different parts of a screen overlap. A dialog
// above a dim is fine: the dump counts what a press catcher covers as hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/headless/runner.hpp"
#include "app/headless/script.hpp"
#include "platform/sdl/frame_renderer.hpp"
#include "support/files.hpp"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct Box {
    float x0, y0, x1, y1;
    float overlapWith(const Box& o, bool vertical) const {
        return vertical ? std::min(y1, o.y1) - std::max(y0, o.y0) : std::min(x1, o.x1) - std::max(x0, o.x0);
    }
};

bool has(const json& o, const char* component) { return o["components"].contains(component); }
bool draws(const json& o) { return has(o, "Image") || has(o, "SpriteRenderer"); }

// One part of a screen: a root that draws itself (a banner, an ad), else a root's child (the
// top bar, the board's grid, a dialog). Pieces of one part may lie on one another by design.
std::string partOf(const std::string& path, const std::map<std::string, const json*>& byPath) {
    auto slash = path.find('/');
    std::string root = path.substr(0, slash);
    if (slash == std::string::npos) return root;
    if (auto it = byPath.find(root); it != byPath.end() && draws(*it->second)) return root;
    return path.substr(0, path.find('/', slash + 1));
}

// The object's rectangle, cut to the lists it scrolls in (their clip is what shows).
Box shownBox(const json& o, const std::map<std::string, const json*>& byPath) {
    const auto& r = o["rect"];
    Box b{r[0].get<float>(), r[1].get<float>(), r[0].get<float>() + r[2].get<float>(),
          r[1].get<float>() + r[3].get<float>()};
    const std::string path = o["path"];
    for (auto at = path.find('/'); at != std::string::npos; at = path.find('/', at + 1)) {
        auto it = byPath.find(path.substr(0, at));
        if (it == byPath.end() || !has(*it->second, "ScrollView") || !it->second->contains("rect")) continue;
        const auto& c = (*it->second)["rect"];
        b.x0 = std::max(b.x0, c[0].get<float>());
        b.y0 = std::max(b.y0, c[1].get<float>());
        b.x1 = std::min(b.x1, c[0].get<float>() + c[2].get<float>());
        b.y1 = std::min(b.y1, c[1].get<float>() + c[3].get<float>());
    }
    return b;
}

// What a player could see wrong in one dump: overlapping parts and pieces past the edges.
std::vector<std::string> layoutFaults(const json& dump) {
    std::map<std::string, const json*> byPath;
    for (const json& o : dump["objects"]) byPath[o["path"]] = &o;
    const float width = dump["view"]["width"].get<float>() / dump["view"]["scale"].get<float>();
    const float height = dump["view"]["height"].get<float>() / dump["view"]["scale"].get<float>();
    struct Piece {
        std::string path, part;
        Box box;
    };
    std::vector<Piece> pieces;
    for (const json& o : dump["objects"]) {
        if (!o.value("visible", false) || !draws(o) || has(o, "ScreenFill")) continue;
        const json& looks = has(o, "Image") ? o["components"]["Image"] : o["components"]["SpriteRenderer"];
        if (looks.contains("color") && looks["color"].size() == 4 && looks["color"][3].get<float>() < 0.05f)
            continue;  // a clear press catcher
        pieces.push_back({o["path"], partOf(o["path"], byPath), shownBox(o, byPath)});
    }
    std::vector<std::string> faults;
    constexpr float kSlack = 4;  // anti-aliased edges and outlines may touch
    for (const Piece& p : pieces)
        if (p.box.x0 < -kSlack || p.box.y0 < -kSlack || p.box.x1 > width + kSlack ||
            p.box.y1 > height + kSlack)
            faults.push_back(p.path + " is cut off by the screen's edge");
    std::map<std::pair<std::string, std::string>, bool> told;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece &a = pieces[i], &b = pieces[j];
            if (a.part == b.part || a.box.overlapWith(b.box, false) <= kSlack ||
                a.box.overlapWith(b.box, true) <= kSlack || told[{a.part, b.part}])
                continue;
            told[{a.part, b.part}] = true;
            faults.push_back(a.path + " overlaps " + b.path);
        }
    return faults;
}

// An edge whose outer three rows or columns are all the camera's clear colour: a band the frame
// left undrawn. (A flat colour that something drew, an ad's backdrop or a banner, is fine.)
std::vector<std::string> letterboxBands(const sdl::Pixels& p, const std::array<int, 3>& clear) {
    auto undrawn = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + c] - clear[c]) > 2)
                        return false;
        return true;
    };
    const int w = p.width, h = p.height, n = 3;
    std::vector<std::string> bands;
    if (undrawn(0, 0, w, n)) bands.push_back("top");
    if (undrawn(0, h - n, w, h)) bands.push_back("bottom");
    if (undrawn(0, 0, n, h)) bands.push_back("left");
    if (undrawn(w - n, 0, w, h)) bands.push_back("right");
    return bands;
}

// The main camera's background in 8-bit channels, or black when the dump has no camera.
std::array<int, 3> clearColour(const json& dump) {
    for (const json& o : dump["objects"])
        if (has(o, "Camera")) {
            const json& c = o["components"]["Camera"]["backgroundColor"];
            auto channel = [&](int i) { return static_cast<int>(std::lround(c[i].get<float>() * 255)); };
            return {channel(0), channel(1), channel(2)};
        }
    return {0, 0, 0};
}

TEST(GalleryChecks, FindTheFaultsTheyLookFor) {
    // Two parts overlapping, one piece past the right edge, a dialog's own pieces on one another
    // (fine), and a list's row hidden by its clip (fine).
    json dump = json::parse(R"({"view": {"width": 540, "height": 960, "scale": 0.5}, "objects": [
        {"path": "Canvas", "components": {"Canvas": {}}},
        {"path": "Canvas/Bar", "visible": true, "rect": [0, 0, 1080, 200], "components": {"Image": {}}},
        {"path": "Canvas/Card", "visible": true, "rect": [100, 150, 800, 400], "components": {"Image": {}}},
        {"path": "Canvas/Card/Button", "visible": true, "rect": [200, 300, 300, 100], "components": {"Image": {}}},
        {"path": "Canvas/Wide", "visible": true, "rect": [900, 1000, 300, 100], "components": {"Image": {}}},
        {"path": "Canvas/List", "visible": true, "rect": [0, 1200, 1080, 400], "components": {"ScrollView": {}}},
        {"path": "Canvas/List/Row", "visible": true, "rect": [0, 1500, 1080, 400], "components": {"Image": {}}},
        {"path": "Canvas/Footer", "visible": true, "rect": [0, 1700, 1080, 220], "components": {"Image": {}}},
        {"path": "Canvas/Dim", "visible": true, "rect": [0, 0, 1080, 1920], "components": {"Image": {}, "ScreenFill": {}}}
    ]})");
    EXPECT_EQ(layoutFaults(dump), (std::vector<std::string>{"Canvas/Wide is cut off by the screen's edge",
                                                            "Canvas/Bar overlaps Canvas/Card"}));
    // Three rows of the clear colour over a picture; a flat drawn colour elsewhere is no band.
    sdl::Pixels banded{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 40)};
    for (int y = 3; y < 8; ++y)
        for (int x = 0; x < 8; ++x) banded.rgba[(y * 8 + x) * 4] = static_cast<std::uint8_t>(x * 20 + y * 7);
    EXPECT_EQ(letterboxBands(banded, {40, 40, 40}), std::vector<std::string>{"top"});
    EXPECT_EQ(letterboxBands(banded, {90, 40, 40}), std::vector<std::string>{});
}

class Gallery : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Gallery, EveryScreenFillsTheWindowWithNothingCutOrOverlapping) {
    const auto [width, height] = GetParam();
    const std::string shape = std::to_string(width) + "x" + std::to_string(height);
    const fs::path out = test::processTempDir("qm-gallery") / shape;
    fs::remove_all(out);
    fs::create_directories(out);
    std::string script = test::slurp(fs::path(QM_TEST_DATA) / "../../scripts/gallery.txt");
    ASSERT_FALSE(script.empty());
    for (std::size_t at; (at = script.find("@OUT@")) != std::string::npos;)
        script.replace(at, 5, out.string());

    headless::Options options;
    options.assets = QM_ASSETS_DIR;
    options.width = width;
    options.height = height;
    headless::HeadlessRunner runner(options);
    runner.run(headless::parseScript(script));

    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        if (entry.path().extension() != ".png") continue;
        ++pictures;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(shape + " " + name);
        const fs::path dumpFile = out / (name + ".json");
        ASSERT_TRUE(fs::exists(dumpFile)) << "every picture has its dump";
        const json dump = json::parse(test::slurp(dumpFile));
        const sdl::Pixels png = sdl::readPng(entry.path());
        ASSERT_EQ(png.width, width / 2);
        EXPECT_EQ(letterboxBands(png, clearColour(dump)), std::vector<std::string>{}) << "letterboxed";
        EXPECT_EQ(layoutFaults(dump), std::vector<std::string>{});
    }
    EXPECT_GE(pictures, 20);
    fs::remove_all(out);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Gallery,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{1080, 2340},
                                           std::pair{1080, 2520}, std::pair{1440, 3200},
                                           std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace qm::testing
