// The level grid on a hand-built selection screen: locks, the frontier button, the
// unlock-all switch, taps that load a level once, and the stage pager.
#include "screens/level_selection.hpp"

#include <gtest/gtest.h>

#include "ads/scene_loader.hpp"
#include "platform/curve.hpp"
#include "screens_rig.hpp"

namespace qm::testing {
namespace {

// Builds a small selection screen by hand, with three buttons unless a test asks for more, and
// reduces it to strings the tests compare. Everything is made within one buildScope, with prepare
// run last so that it can override the defaults; by the end of the frame that follows, the screen
// has filled SpawnArea from the prefab. Tests then press buttons through their OnButtonClick_qm
// and read the outcome from the store, the sounds and the scenes asked of the loading screen.
struct Selection : Rig {
    // `prepare` writes the store and sets the screen's fields before it starts.
    explicit Selection(std::function<void(Selection&)> prepare = {}, bool withLoader = true) {
        startAds();
        engine.buildScope([&] {
            SceneObject& canvas = object("Canvas");
            screen = &object("LevelSelection", &canvas).add<levelSelection_qm>();
            screen->TotalLevelsbuttons = 3;
            screen->selectedsprite = sprite("selected");
            screen->SpawnArea = &object("SpawnArea", &canvas);
            screen->levelbuttonprefab = Prefab{"LevelButton", [](SceneObject& b) {
                                                   b.add<Button>();
                                                   b.add<Image>().sprite = sprite("plain");
                                                   // Starts disabled, so an enabled animation seen by
                                                   // grid() shows that the game code marked this
                                                   // button.
                                                   b.add<Animation>().setEnabled(false);
                                                   b.add<OnButtonClick_qm>();
                                                   // grid() reaches the children by index, so Number
                                                   // must stay first and Lock second.
                                                   b.createChild("Number").add<Text>();
                                                   b.createChild("Lock");
                                               }};
            screen->loading = &object("Loading", &canvas, false);
            screen->gameplaybg = {sprite("bg0"), sprite("bg1")};
            screen->background = &object("Background", &canvas).add<Image>();
            screen->cointext = &object("Coins", &canvas).add<Text>();
            if (withLoader) loader = &object("SceneLoader").add<SceneLoader>();
            if (prepare) prepare(*this);
        });
        frames(1);
        // Drops the sounds of starting up, so a test sees only those of its own taps.
        sounds();
    }
    // Levels count from 1 and children from 0. The button must exist, so a test going past 3
    // raises TotalLevelsbuttons first.
    OnButtonClick_qm& button(int level) {
        return *screen->SpawnArea->child(level - 1)->get<OnButtonClick_qm>();
    }
    // "1 current", "2 open", "3 locked" for each button in order.
    std::vector<std::string> grid() {
        std::vector<std::string> out;
        for (const auto& c : screen->SpawnArea->children()) {
            std::string s = c->child(0)->get<Text>()->text + " ";
            bool locked = c->child(1)->activeSelf();
            bool current = c->get<Image>()->sprite.name == "selected" && c->get<Animation>()->enabled();
            // A lock wins over the frontier look, and "current" needs both the selected sprite and
            // the enabled animation; one without the other reads as "open" and fails the
            // comparison.
            s += locked ? "locked" : current ? "current" : "open";
            // The button's own value must match its printed number: for "2 open" the prefix
            // compared is "2 ".
            EXPECT_EQ(std::to_string(c->get<OnButtonClick_qm>()->buttonvalue) + " ",
                      s.substr(0, s.find(' ') + 1));
            out.push_back(s);
        }
        return out;
    }

    levelSelection_qm* screen = nullptr;
    SceneLoader* loader = nullptr;
};

TEST(LevelSelectionTest, TheGridShowsLocksAndTheFrontier) {
    using Grid = std::vector<std::string>;
    // Levels below unlock are open, the one equal to it is current and those above are locked. So
    // 2 gives open, current, locked, while 5 leaves three open buttons with no frontier and 0
    // locks all three.
    struct Case {
        const char* name;
        int unlock;  // -1: none stored
        bool unlockAll;
        int imposed;
        Grid grid;
        int storedAfter;
    } cases[] = {
        {"fresh install", -1, false, 0, {"1 current", "2 locked", "3 locked"}, -1},
        {"frontier in the middle", 2, false, 0, {"1 open", "2 current", "3 locked"}, 2},
        {"beyond the last button", 5, false, 0, {"1 open", "2 open", "3 open"}, 5},
        {"nothing unlocked", 0, false, 0, {"1 locked", "2 locked", "3 locked"}, 0},
        {"unlock-all lowers a higher level", 9, true, 2, {"1 open", "2 current", "3 locked"}, 2},
        {"unlock-all raises", 1, true, 20, {"1 open", "2 open", "3 open"}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Selection s([&](Selection& s) {
            if (c.unlock >= 0) s.engine.store().setInt("unlock", c.unlock);
            // With the switch on, the imposed level replaces the stored one in either direction: 9
            // becomes 2, and 1 becomes 20.
            s.screen->unlockalllevel = c.unlockAll;
            s.screen->levelsUnlockLevel = c.imposed;
        });
        EXPECT_EQ(s.grid(), c.grid);
        // With no unlock stored, level 1 is current yet the key stays absent, which reads as -1.
        EXPECT_EQ(s.stored("unlock"), c.storedAfter);
    }
}

TEST(LevelSelectionTest, StartUpShowsCoinsBackgroundAndTheBottomBanner) {
    for (auto [stored, shown] : {std::pair{1, "bg1"}, {5, "bg0"}}) {  // unknown → first
        Selection s([&](Selection& s) {
            s.engine.store().setInt("coinsvalue", 75);
            s.engine.store().setInt("backgroundvalue", stored);
        });
        EXPECT_EQ(s.screen->cointext->text, "75");
        EXPECT_EQ(s.screen->background->sprite.name, shown);
        EXPECT_EQ(s.stored("backgroundvalue"), stored);
        EXPECT_EQ(s.banners(), "bottom smart | none");
    }
}

TEST(LevelSelectionTest, ALockedButtonOnlyAnswersWithTheErrorSound) {
    Selection s([](Selection& s) { s.engine.store().setInt("unlock", 2); });
    s.button(3).onPlayclick();
    EXPECT_EQ(s.sounds(), std::vector<std::string>{"error"});
    // The locked tap must stop before it records a level, so the key is still absent.
    EXPECT_EQ(s.stored("levelvalue1"), -1);
    EXPECT_FALSE(s.screen->loading->activeSelf());
    EXPECT_TRUE(s.loadingScreen->requestedScenes().empty());
}

// Once a level's load is asked for, further taps do nothing.
TEST(LevelSelectionTest, AnOpenButtonLoadsItsLevelOnceBehindTheLoadingScreen) {
    Selection s([](Selection& s) {
        s.engine.store().setInt("unlock", 6);
        // Both limits are raised: unlock makes level 4 open, and the button count makes it exist.
        s.screen->TotalLevelsbuttons = 6;
    });
    s.button(4).onPlayclick();
    EXPECT_EQ(s.sounds(), std::vector<std::string>{"select"});
    EXPECT_EQ(s.stored("levelvalue1"), 4);
    EXPECT_TRUE(s.screen->loading->activeSelf());
    EXPECT_EQ(s.loadingScreen->requestedScenes(), std::vector<std::string>{"gameplay"});

    // Neither the same button nor another open one gets through; the tap on level 2 would
    // otherwise replace the stored 4.
    s.button(4).onPlayclick();
    s.button(2).onPlayclick();
    EXPECT_TRUE(s.sounds().empty());
    EXPECT_EQ(s.stored("levelvalue1"), 4);
    EXPECT_EQ(s.loadingScreen->requestedScenes().size(), 1u);

    // The load's own steps count it once toward the every-second-load interstitial.
    s.loadingScreen->runSteps(*s.loader);
    s.frames(2);
    EXPECT_EQ(s.stored("Ads_Show"), 1);
}

TEST(LevelSelectionTest, WithoutALoaderATapStoresTheLevelAndLoadsNothing) {
    Selection s({}, false);
    s.button(1).onPlayclick();
    EXPECT_EQ(s.stored("levelvalue1"), 1);
    EXPECT_TRUE(s.screen->loading->activeSelf());
    EXPECT_TRUE(s.loadingScreen->requestedScenes().empty());
    // Going back does not depend on the loader: the scene request still arrives.
    s.screen->onbackClick();
    EXPECT_EQ(s.requested(), "MainMenu");
}

TEST(LevelSelectionTest, TheStagePagerStepsTheUnlockedLevel) {
    struct Case {
        const char* name;
        int level, unlock;  // -1: none stored
        int shown;          // the stage object shown, -1 none
        int unlockAfter;
    } cases[] = {
        {"at the frontier", 2, 2, 2, 3},
        {"behind it", 1, 2, 1, 2},
        {"fresh install", -1, -1, 0, 1},
        {"a stage with no object", 5, 5, -1, 6},  // shows none instead of reading past
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        // A negative value writes nothing, so the pager meets a store without the key.
        if (c.level >= 0) r.engine.store().setInt("level", c.level);
        if (c.unlock >= 0) r.engine.store().setInt("unlock", c.unlock);
        GamePlayManager* pager = nullptr;
        std::vector<SceneObject*> stages;
        r.engine.buildScope([&] {
            pager = &r.object("Pager").add<GamePlayManager>();
            for (int i = 0; i < 3; ++i) {
                // The stages start hidden, so one that is active afterwards was shown by the
                // pager.
                stages.push_back(&r.object("Stage" + std::to_string(i), nullptr, false));
                pager->levels.emplace_back(stages.back());
            }
        });
        r.frames(1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(stages[static_cast<std::size_t>(i)]->activeSelf(), i == c.shown);
        pager->nextclick();
        // At the frontier the press moves unlock on, level 2 of 2 giving 3; behind it, level 1 of
        // 2, unlock stays at 2.
        EXPECT_EQ(r.stored("unlock"), c.unlockAfter);
        EXPECT_TRUE(r.log.contains(std::to_string(c.level < 0 ? 0 : c.level)));
        EXPECT_EQ(r.requested(), "levelSelection");
    }
}

}  // namespace
}  // namespace qm::testing
