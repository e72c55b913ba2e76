// The backgrounds' large pieces (the moons and the planet, tools/art/decorations.hpp) stay clear
// of every control of the gameplay HUD, of the level list (its whole scrolling area, since its
// buttons pass through all of it), of the way-to-my-level pill and of the banner, at every window
// shape a player brings: where a piece lands follows the background's own rectangle in the dump,
// which covers the window keeping the picture's proportions.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/headless/runner.hpp"
#include "app/headless/script.hpp"
#include "art/decorations.hpp"
#include "support/files.hpp"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct Box {
    double x0, y0, x1, y1;
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box boxOf(const json& rect) {
    const double x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    return {x, y, x + w, y + h};
}

const json* find(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// Where a decoration of the 540x960 picture lands on a screen whose background fills `bg`.
Box onScreen(const art::Decoration& d, const Box& bg) {
    const double sx = (bg.x1 - bg.x0) / 540, sy = (bg.y1 - bg.y0) / 960;
    return {bg.x0 + d.x0 * sx, bg.y0 + d.y0 * sy, bg.x0 + d.x1 * sx, bg.y0 + d.y1 * sy};
}

struct Keepout {
    std::string path;
    Box box;
};

// What a decoration must stay clear of in one dump: every visible drawn piece under the given
// roots (the roots themselves too), and the banners on screen.
std::vector<Keepout> keepouts(const json& dump, const std::vector<std::string>& roots) {
    std::vector<Keepout> out;
    for (const json& o : dump["objects"]) {
        if (!o.value("visible", false) || !o.contains("rect")) continue;
        const std::string path = o["path"];
        for (const std::string& root : roots)
            if (path == root || path.rfind(root + "/", 0) == 0) {
                out.push_back({path, boxOf(o["rect"])});
                break;
            }
    }
    for (const json& b : dump["banners"])
        if (b.value("visible", false))
            out.push_back({"banner " + b["format"].get<std::string>(), boxOf(b["rect"])});
    return out;
}

// Every decoration that lands on a keep-out in this dump, as "what (picture) on path".
std::vector<std::string> clashes(const json& dump, const std::string& background,
                                 const std::vector<std::string>& roots,
                                 const std::vector<art::Decoration>& decorations) {
    const json* bg = find(dump, background);
    if (!bg || !bg->contains("rect")) return {"no background " + background};
    const Box cover = boxOf((*bg)["rect"]);
    const std::vector<Keepout> keep = keepouts(dump, roots);
    std::vector<std::string> found;
    for (const art::Decoration& d : decorations) {
        const Box at = onScreen(d, cover);
        for (const Keepout& k : keep)
            if (at.meets(k.box)) found.push_back(std::string(d.what) + " (" + d.picture + ") on " + k.path);
    }
    return found;
}

const std::vector<art::Decoration> kShipped(std::begin(art::kDecorations), std::end(art::kDecorations));
const std::vector<std::string> kHud = {"Canvas/TopBar", "Canvas/Controls"};
const std::vector<std::string> kLevelList = {"Canvas/TopBar", "Canvas/Scroll", "Canvas/FrontierButton"};

TEST(ArtClearChecks, TellADecorationOnAControl) {
    json dump = json::parse(R"({"objects": [
        {"path": "Background", "visible": true, "rect": [0, 0, 1080, 1920]},
        {"path": "Canvas/Controls/Skip", "visible": true, "rect": [780, 210, 120, 120]},
        {"path": "Canvas/Controls/Hidden", "visible": false, "rect": [0, 1600, 1080, 100]}
    ], "banners": [{"format": "smartBanner", "visible": true, "rect": [0, 1750, 1080, 170]}]})");
    // The old moon's place, behind the skip button; one behind the banner; one clear of both
    // (and of the control that is not shown).
    const std::vector<art::Decoration> moons = {{"bg", "high moon", 384, 92, 452, 160},
                                                {"bg", "low moon", 400, 860, 440, 900},
                                                {"bg", "clear moon", 400, 800, 440, 840}};
    EXPECT_EQ(clashes(dump, "Background", kHud, moons),
              (std::vector<std::string>{"high moon (bg) on Canvas/Controls/Skip",
                                        "low moon (bg) on banner smartBanner"}));
    EXPECT_EQ(clashes(dump, "Canvas/Background", kHud, moons),
              std::vector<std::string>{"no background Canvas/Background"});
}

class ArtClear : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ArtClear, DecorationsSitWhereNoControlOrLevelButtonIs) {
    const auto [width, height] = GetParam();
    const fs::path out =
        test::processTempDir("qm-art-clear") / (std::to_string(width) + "x" + std::to_string(height));
    fs::remove_all(out);
    fs::create_directories(out);
    // Through the launch, the app-open ad and the consent, so the banners show as players see
    // them; then the level list far into the game (its pill shows) and level 12 with the helps.
    const std::string script =
        "frames 60\nwait 5.2\nframes 2\nad-close\nframes 2\n"
        "click ConsentCanvas/Consent/GDPR/Card/Accept\nframes 2\n"
        "set-int unlock 950\nset-int levelvalue1 950\nload LevelSelection\nwait 1\n"
        "dump " +
        (out / "levels.json").string() + "\n" +
        "set-int unlock 12\nset-int levelvalue1 12\nload gameplay\nwait 1\n"
        "dump " +
        (out / "gameplay.json").string() + "\n";
    headless::Options options;
    options.assets = QM_ASSETS_DIR;
    options.width = width;
    options.height = height;
    headless::HeadlessRunner(options).run(headless::parseScript(script));

    const json levels = json::parse(test::slurp(out / "levels.json"));
    const json gameplay = json::parse(test::slurp(out / "gameplay.json"));
    ASSERT_EQ(levels["scene"], "LevelSelection");
    ASSERT_EQ(gameplay["scene"], "gameplay");
    // The rectangles this test stays clear of are there to be found.
    ASSERT_NE(find(levels, "Canvas/FrontierButton"), nullptr);
    ASSERT_TRUE(find(gameplay, "Canvas/Controls/Hint")->value("visible", false));
    ASSERT_FALSE(gameplay["banners"].empty());
    EXPECT_EQ(clashes(levels, "Canvas/Background", kLevelList, kShipped), std::vector<std::string>{});
    EXPECT_EQ(clashes(gameplay, "Background", kHud, kShipped), std::vector<std::string>{});
    fs::remove_all(out);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ArtClear,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1080, 2340},
                                           std::pair{1080, 2520}, std::pair{1920, 1080}, std::pair{390, 844}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace qm::testing
