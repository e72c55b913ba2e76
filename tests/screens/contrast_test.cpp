// Every text of every screen reads against what is directly behind it: the WCAG 2.x contrast
// ratio reaches AA (4.5:1, or 3:1 from 24 reference pixels up), on every background a player
// can equip and on a phone of the designed shape and on a longer one. The house ads that the
// simulated network shows over the game are measured too: each kind, with each house ad.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scene_fixture.hpp"
#include "screens/contrast_probe.hpp"
#include "screens/stuck_panel.hpp"
#include "services/ad_sdk.hpp"
#include "services/ad_sdk_config.hpp"
#include "services/services.hpp"

namespace qm::testing {
namespace {

TEST(ContrastRatio, FollowsTheWcagFormulaWithLinearisedChannels) {
    struct Case {
        Color a, b;
        double ratio;
    } cases[] = {
        {Color::rgb(0, 0, 0), Color::rgb(255, 255, 255), 21.0},
        {Color::rgb(255, 255, 255), Color::rgb(0, 0, 0), 21.0},  // either way round
        {Color::rgb(90, 90, 90), Color::rgb(90, 90, 90), 1.0},
        {Color::rgb(118, 118, 118), Color::rgb(255, 255, 255), 4.54},  // the lightest grey that passes 4.5
        {Color::rgb(119, 119, 119), Color::rgb(255, 255, 255), 4.48},
        {Color::rgb(255, 0, 0), Color::rgb(255, 255, 255), 4.00},
        {Color::rgb(0, 0, 255), Color::rgb(0, 0, 0), 2.44},
        // A channel below the sRGB knee (10/255 < 0.04045) is linearised as c / 12.92.
        {Color::rgb(10, 10, 10), Color::rgb(0, 0, 0), 1.06},
    };
    for (const Case& c : cases) EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.005);
    EXPECT_NEAR(relativeLuminance(Color::rgb(128, 128, 128)), 0.2158, 0.0001);
    EXPECT_EQ(requiredRatio(23.9f), 4.5);
    EXPECT_EQ(requiredRatio(24), 3.0);
}

class ScreenContrast : public SceneTest {
public:
    void openAt(const std::string& scene, ScreenShape shape) {
        engine.reset();
        EngineConfig cfg;
        cfg.assets = QM_ASSETS_DIR;
        engine = std::make_unique<Engine>(std::move(cfg));
        engine->input().setScreen(shape);
        setUpGame(*engine);
        if (prepare) prepare(engine->store());
        engine->loadSceneNow(scene);
        frames(2);
    }

    // Every text measured must reach its ratio; a screen with none measured is a fault too.
    void expectReadable(const std::string& screen) {
        std::vector<TextContrast> seen = measureTexts(*engine, renderer);
        EXPECT_FALSE(seen.empty()) << screen << ": no text found to measure";
        for (const TextContrast& m : seen) {
            std::ostringstream what;
            what << screen << ": \"" << m.text << "\" (" << m.path << ", " << m.fontSize << " px) against "
                 << m.against;
            EXPECT_TRUE(m.problem.empty()) << what.str() << ": " << m.problem;
            EXPECT_GE(m.ratio, requiredRatio(m.fontSize)) << what.str();
        }
    }

    sdl::OffscreenRenderer renderer{QM_ASSETS_DIR};

    using SceneTest::frames;
    using SceneTest::object;
    using SceneTest::press;
    using SceneTest::seconds;
};

const ScreenShape kShapes[] = {{1080, 1920}, {1440, 3200}};

// A screen as a player reaches it: the scene, what the store holds, and what is pressed.
class Contrast;
struct Screen {
    const char* name;  // also the test's name
    const char* scene;
    std::function<void(Store&)> store;
    std::function<void(Contrast&)> reach;
    bool everyBackground = false;  // shows the equipped background, so is seen on each of them
};

struct Case;
class Contrast : public ScreenContrast, public ::testing::WithParamInterface<Case> {};

void answered(Store& s) { s.setInt("GDPR", 1); }
void fifthLevel(Store& s) {
    s.setInt("levelvalue1", 5);
    s.setInt("unlock", 5);
}
// Owned, equipped and locked items in both shops, and coins to show.
void shopping(Store& s) {
    answered(s);
    s.setInt("coinsvalue", 2000);
    s.setString("bglockfile", "10110000");
    s.setInt("backgroundvalue", 2);
    s.setString("bottlelockfile", "11010000000");
    s.setInt("bottlevalue", 3);
}
std::function<void(Contrast&)> waiting(double s) {
    return [s](Contrast& t) { t.seconds(s); };
}
std::function<void(Contrast&)> pressing(std::vector<std::string> paths) {
    return [paths](Contrast& t) {
        for (const std::string& p : paths) ASSERT_TRUE(t.press(p)) << p;
        t.seconds(0.1);
    };
}
// For what the game shows only in passing (a flash, an overlay while a level opens).
std::function<void(Contrast&)> showing(std::vector<std::string> paths) {
    return [paths](Contrast& t) {
        for (const std::string& p : paths) t.object(p).setActive(true);
        t.frames(1);
    };
}
const std::string kShop = "ShopCanvas/Shop/Card/";

const Screen kScreens[] = {
    {"Splash", "Splash", {}, waiting(1)},
    {"ConsentDialog", "MainMenu", {}, waiting(0)},
    {"Menu", "MainMenu", answered, waiting(0), true},
    {"ShopBackgrounds", "MainMenu", shopping, pressing({"Canvas/Shop"})},
    {"ShopBottles", "MainMenu", shopping, pressing({"Canvas/Shop", kShop + "Tab1"})},
    {"ShopCoins", "MainMenu", shopping, pressing({"Canvas/Shop", kShop + "Tab2"})},
    {"LevelGrid", "LevelSelection", [](Store& s) { s.setInt("unlock", 7); }, waiting(0), true},
    // The loading screen over the grid once it has faded in: its caption, bar and percent.
    {"LevelGridOpening",
     "LevelSelection",
     {},
     [](Contrast& t) {
         ASSERT_TRUE(t.press("Canvas/Scroll/SpawnArea/LevelButton"));
         t.seconds(0.6);
     }},
    {"FirstLevelTutorial", "gameplay", {}, waiting(1), true},
    {"FifthLevel", "gameplay", fifthLevel, waiting(1), true},
    {"Pause", "gameplay", fifthLevel, pressing({"Canvas/Controls/Pause"})},
    {"OutOfHints", "gameplay",
     [](Store& s) {
         fifthLevel(s);
         s.setInt("hintpref", 0);
     },
     pressing({"Canvas/Controls/Hint"})},
    {"OutOfTubes", "gameplay",
     [](Store& s) {
         fifthLevel(s);
         s.setInt("tubepref", 0);
     },
     pressing({"Canvas/Controls/AddTube"})},
    {"LevelComplete", "gameplay", fifthLevel, showing({"Canvas/LevelComplete"})},
    {"CoinsFlash", "gameplay", fifthLevel, showing({"Canvas/LevelComplete", "Canvas/LevelComplete/Reward"})},
    {"RewardCountdown", "gameplay", fifthLevel, showing({"AdsManager/RewardPanel"})},
    // The shipped levels can be won from their start: the panel is shown by hand, both buttons up.
    {"Stuck", "gameplay", fifthLevel,
     [](Contrast& t) {
         t.object("Canvas/Stuck").get<StuckPanel_qm>()->setEnabled(false);
         t.object("Canvas/Stuck/Dialog").setActive(true);
         t.frames(1);
     }},
    {"Loading", "Loading", {}, waiting(0.5)},
    {"AdTest", "AdTest", {}, pressing({"Canvas/Init"})},  // the loaders write their log line
};

// Each screen on each background it can show; a screen without the equipped background once.
struct Case {
    const Screen* screen;
    int background;  // -1: the screen shows no equipped background
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.screen->name << " " << c.background; }

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const Screen& s : kScreens)
        for (int bg = s.everyBackground ? 0 : -1; bg < (s.everyBackground ? 8 : 0); ++bg)
            out.push_back({&s, bg});
    return out;
}

TEST_P(Contrast, EveryVisibleTextReachesAaOnTheDesignedAndALongerScreen) {
    const Screen& s = *GetParam().screen;
    const int bg = GetParam().background;
    for (ScreenShape shape : kShapes) {
        std::string name = std::string(s.name) + (bg >= 0 ? " on background " + std::to_string(bg) : "") +
                           " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
        SCOPED_TRACE(name);
        prepare = [&s, bg](Store& st) {
            if (s.store) s.store(st);
            if (bg >= 0) {
                st.setString("bglockfile", "11111111");
                st.setInt("backgroundvalue", bg);
            }
        };
        openAt(s.scene, shape);
        s.reach(*this);
        expectReadable(name);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Contrast, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             const Case& c = info.param;
                             return std::string(c.screen->name) +
                                    (c.background >= 0 ? "_Background" + std::to_string(c.background) : "");
                         });

// The house ads as the simulated network shows them: over the level, each full-screen kind (the
// interstitial's "X", the rewarded ad's "Skip" with its reward line, and the same ad once it has
// run to its end); over the menu, both banner kinds at the bottom edge. Each kind shows every
// house ad of assets/ads.json in turn, the network's own order.
enum class AdView { Interstitial, Rewarded, RewardedEnded, Strip, Rectangle };
struct AdCase {
    const char* name;
    AdView view;
};
void PrintTo(const AdCase& c, std::ostream* out) { *out << c.name; }

class AdContrast : public ScreenContrast, public ::testing::WithParamInterface<AdCase> {
public:
    // Loads and shows the next full-screen ad; the title it shows.
    std::string showFullScreen(AdView view) {
        AdSdk& ads = Services::of(*engine).ads();
        std::shared_ptr<FullScreenAd> ad;
        if (view == AdView::Interstitial) {
            ad = ads.createInterstitial();
            ad->load("house-interstitial-main", {});
        } else {
            ad = ads.createRewarded();
            ad->load("house-rewarded", {});
        }
        seconds(1.5);
        if (!ad->isLoaded()) return "(not loaded)";
        ad->show();
        frames(2);
        if (view == AdView::RewardedEnded && !Services::of(*engine).network().finishOnScreen())
            return "(no ad)";
        frames(1);
        kept_.push_back(ad);  // held while it shows, as the game holds its ads
        // The kind's own corner: "Skip" until a rewarded ad has run to its end, "X" otherwise.
        EXPECT_EQ(text("AdFullScreen/Close/Label"), view == AdView::Rewarded ? "Skip" : "X");
        EXPECT_EQ(engine->find("AdFullScreen/RewardLine") != nullptr, view != AdView::Interstitial);
        return text("AdFullScreen/Card/Title");
    }
    void closeFullScreen() {
        Services::of(*engine).network().closeOnScreen();
        frames(2);
    }

    // The banner of the view at the bottom edge, loaded (again): each load shows the next house ad.
    std::string showBanner(AdView view) {
        if (!banner_) {
            banner_ = Services::of(*engine).ads().createBanner(
                view == AdView::Strip ? BannerSize::smartBanner() : BannerSize::mediumRectangle(),
                AdPosition::Bottom);
        }
        banner_->load(view == AdView::Strip ? "house-banner-top" : "house-banner-rect", {});
        seconds(1);
        return engine->find("AdBanner") ? text("AdBanner/Title") : "(no banner)";
    }
    // Before the engine that made them goes.
    void dropAds() {
        if (banner_) banner_->destroy();
        banner_.reset();
        kept_.clear();
    }
    void TearDown() override { dropAds(); }

private:
    std::shared_ptr<BannerView> banner_;
    std::vector<std::shared_ptr<FullScreenAd>> kept_;
};

TEST_P(AdContrast, EveryHouseAdReachesAaOnTheDesignedAndALongerScreen) {
    const AdCase& c = GetParam();
    const bool banner = c.view == AdView::Strip || c.view == AdView::Rectangle;
    const AdNetworkConfig network =
        AdNetworkConfig::loadOrDefault(std::filesystem::path(QM_ASSETS_DIR) / "ads.json");
    ASSERT_FALSE(network.houseAds.empty());
    std::set<std::string> titles;
    for (const HouseAd& ad : network.houseAds) titles.insert(ad.title);
    for (ScreenShape shape : kShapes) {
        const std::string where =
            std::string(c.name) + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
        SCOPED_TRACE(where);
        prepare = banner ? answered : fifthLevel;
        openAt(banner ? "MainMenu" : "gameplay", shape);
        std::set<std::string> seen;
        for (std::size_t i = 0; i < network.houseAds.size(); ++i) {
            const std::string title = banner ? showBanner(c.view) : showFullScreen(c.view);
            seen.insert(title);
            expectReadable(where + ", \"" + title + "\"");
            if (!banner) closeFullScreen();
        }
        EXPECT_EQ(seen, titles) << "each house ad shown once";
        dropAds();
    }
}

INSTANTIATE_TEST_SUITE_P(
    HouseAds, AdContrast,
    ::testing::Values(AdCase{"Interstitial", AdView::Interstitial}, AdCase{"Rewarded", AdView::Rewarded},
                      AdCase{"RewardedEnded", AdView::RewardedEnded}, AdCase{"StripBanner", AdView::Strip},
                      AdCase{"RectangleBanner", AdView::Rectangle}),
    [](const ::testing::TestParamInfo<AdCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::testing
