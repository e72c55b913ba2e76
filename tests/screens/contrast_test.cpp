// Every text of every screen reads against what is directly behind it: the WCAG 2.x contrast
// ratio reaches AA (4.5:1, or 3:1 from 24 reference pixels up), on every background a player
// can equip and on a phone of the designed shape and on a longer one. The ads and banners are
// left out: the simulated ad network draws them (its house ads are not the game's screens).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "scene_fixture.hpp"
#include "screens/contrast_probe.hpp"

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
class Contrast : public SceneTest, public ::testing::WithParamInterface<Case> {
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
    for (ScreenShape shape : {ScreenShape{1080, 1920}, ScreenShape{1440, 3200}}) {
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

}  // namespace
}  // namespace qm::testing
