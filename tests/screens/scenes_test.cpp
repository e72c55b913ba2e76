// The authored scenes opened headless and driven through their own controls: that each
// control reaches the operation it is meant for, the fields the controllers read are set, and
// the game moves from scene to scene as a player sees it.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/headless/runner.hpp"
#include "puzzle/bottle_controller.hpp"
#include "puzzle/bottle_skins.hpp"
#include "puzzle/level_container.hpp"
#include "scene_fixture.hpp"
#include "scenes/shop_window.hpp"
#include "support/files.hpp"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

// The prefixes end in a slash, so a test gets a full object path by appending a name: kHelps +
// "Hint" is "Canvas/Controls/Hint".
const std::string kSwitches = "Canvas/Switches/";
const std::string kShop = "ShopCanvas/Shop/Card/";
const std::string kHelps = "Canvas/Controls/";
const std::string kPause = "Canvas/Pause/Card/";

// Counts exact matches of the whole string, so an empty list or an absent name gives 0.
int countOf(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// Helpers shared by the scene tests. A test sets `prepare` to seed the store, calls open(), then
// presses controls and reads pictures, texts and stored values. Tests that loop over cases open
// the scene again for each one and rely on the store holding nothing from the case before.
class Scenes : public SceneTest {
protected:
    // The shown shop panels and the tabs with a selected picture, as "Coins tab2".
    std::string shopState() {
        // Panels shown together are joined with "+", so an overlap reads "Backgrounds+Coins" and
        // fails the comparison instead of passing unnoticed.
        std::string out;
        for (const char* p : {"Backgrounds", "Bottles", "Coins"})
            if (shown(kShop + p)) out += std::string(out.empty() ? "" : "+") + p;
        // A tab counts as selected when its picture is anything but the unselected one, so two
        // selected tabs both appear in the result.
        for (int i = 0; i < 3; ++i)
            if (picture(kShop + "Tab" + std::to_string(i)) != "ui/tab_unselected")
                out += " tab" + std::to_string(i);
        return out;
    }
    SceneObject& levelButton(int level) {
        // Levels count from 1 and children from 0: level 1 is child 0 and level 1000 is child 999.
        // A missing child throws with the level's number rather than being dereferenced.
        SceneObject* b = object("Canvas/Scroll/SpawnArea").child(level - 1);
        if (!b) throw std::runtime_error("no button for level " + std::to_string(level));
        return *b;
    }
    // Clicks an object the test already holds, then runs one frame so the effects can be read. The
    // result says whether the button took the click. Declaring this overload hides the base
    // class's press by path, which is why the using line after it is needed.
    bool press(SceneObject& o) {
        bool pressed = o.get<Button>()->click();
        frames(1);
        return pressed;
    }
    using SceneTest::press;

    // Asks the level container for its bottles at the time of the call. It needs a scene that has
    // a container, so call it only with gameplay open, and again after a level change.
    std::vector<Bottlecontroller*> bottles() {
        return engine->findObjectOfType<LevelContainer_qm>()->boardBottles();
    }
    // A finger on the bottle's collider.
    void tap(Bottlecontroller& b) {
        // Pointer events are in screen coordinates while the collider's centre is in world
        // coordinates, so the point goes through the main camera. Down and Up share that point and
        // are queued before one frame runs, which makes a tap and not a drag.
        Vec2 at = Camera::main()->worldToScreen(b.sceneObject().get<BoxCollider2D>()->worldCenter());
        engine->input().push({PointerEvent::Kind::Down, at});
        engine->input().push({PointerEvent::Kind::Up, at});
        frames(1);
    }
    // An object of the current scene that a reload of any scene removes.
    void markScene() { engine->create("SceneMarker"); }
    // Means something only after markScene(). It is needed where a control leads from gameplay
    // back to gameplay, because the scene's name is then the same before and after.
    bool sceneWasReloaded() { return engine->find("SceneMarker") == nullptr; }
};

// ---- MainMenu

TEST_F(Scenes, MenuSwitchesShowTheStoredValueAndAPressStoresTheOther) {
    // Music, sound and vibration are on when nothing is stored, while symbols is off. A stored 0
    // and a stored 2 both show as off, and a press from either stores 1.
    struct Case {
        const char* name;  // the switch under Switches
        const char* key;
        int start;  // -1: nothing stored (a fresh install)
        bool shownOn;
        int afterPress;
    } cases[] = {
        {"Music", "musicvalue", -1, true, 0},         {"Sound", "soundvalue", -1, true, 0},
        {"Vibration", "vibrationvalue", -1, true, 0}, {"Music", "musicvalue", 2, false, 1},
        {"Sound", "soundvalue", 0, false, 1},         {"Vibration", "vibrationvalue", 2, false, 1},
        {"Symbols", "symbolsvalue", -1, false, 1},    {"Symbols", "symbolsvalue", 1, true, 0},
    };
    // How each switch looks with nothing stored, used to check the three that were not pressed.
    // The defaults differ, so one expected picture would not do for all.
    const struct {
        const char *name, *key;
        bool onAtFirst;
    } switches[] = {{"Music", "musicvalue", true},
                    {"Sound", "soundvalue", true},
                    {"Vibration", "vibrationvalue", true},
                    {"Symbols", "symbolsvalue", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " stored " + std::to_string(c.start));
        // A negative start leaves the key absent instead of storing -1, since a fresh install has
        // no such key.
        prepare = [&](Store& s) {
            if (c.start >= 0) s.setInt(c.key, c.start);
        };
        open("MainMenu");
        const std::string sw = kSwitches + c.name + "/Switch";
        EXPECT_EQ(picture(sw), c.shownOn ? "ui/switch_on" : "ui/switch_off");
        ASSERT_TRUE(press(sw));
        EXPECT_EQ(stored(c.key), c.afterPress);
        EXPECT_EQ(picture(sw), c.afterPress == 1 ? "ui/switch_on" : "ui/switch_off");
        // The press reaches its own switch only.
        for (const auto& other : switches)
            if (std::string(other.name) != c.name) {
                EXPECT_EQ(picture(kSwitches + other.name + "/Switch"),
                          other.onAtFirst ? "ui/switch_on" : "ui/switch_off")
                    << other.name;
                // -1 is the answer for an absent key, so this shows that the press wrote nothing
                // for the other switches.
                EXPECT_EQ(stored(other.key), -1) << other.key;
            }
    }
}

TEST_F(Scenes, MenuShopAndCoinButtonsOpenTheShopAtTheirTabAndCloseShutsIt) {
    struct Case {
        const char* button;
        const char* state;
    } cases[] = {
        {"Canvas/Shop", "Backgrounds tab0"},
        {"Canvas/TopBar/AddCoins", "Coins tab2"},
        {"Canvas/CoinsButton", "Coins tab2"},
        {"Canvas/Shop", "Backgrounds tab0"},  // not left at the coins tab by the visit before
    };
    open("MainMenu");
    EXPECT_FALSE(shown("ShopCanvas/Shop"));
    // The scene is opened once, before the loop, so each visit to the shop starts from what the
    // previous one left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(press(c.button));
        ASSERT_TRUE(shown("ShopCanvas/Shop"));
        EXPECT_EQ(shopState(), c.state);
        EXPECT_EQ(countOf(sounds(), "ButtonSound"), 1);
        // Leaves the shop on the bottles tab before closing it. The next case then fails if
        // opening the shop keeps the old tab instead of choosing its own.
        ASSERT_TRUE(press(kShop + "Tab1"));
        EXPECT_EQ(shopState(), "Bottles tab1");
        // Reading the sounds empties the list, so whatever the tab press played is not counted
        // with the next case's opening press.
        sounds();
        ASSERT_TRUE(press(kShop + "Close"));
        EXPECT_FALSE(shown("ShopCanvas/Shop"));
        EXPECT_EQ(scene(), "mainmenu");
    }
}

TEST_F(Scenes, ShopItemsBuyAtTheirExactPriceEquipOnASecondTapAndOneCoinShortOpenTheCoins) {
    struct Case {
        const char* tab;   // pressed once the shop is open, or ""
        std::string item;  // the tapped object (it carries the item's frame picture)
        const char* lock;  // the item's lock overlay, under `item`
        int index, price;
        const char* lockKey;
        // One character per item, counted from the left at 0, with '1' for owned. Buying item 4
        // gives "10001000000": item 0 was owned already and item 4 is new. Item 10 sets the last
        // of the eleven characters.
        const char* bought;  // the lock string after the purchase
        const char* equipKey;
    } cases[] = {
        {"", kShop + "Backgrounds/Scroll/Content/Frame1", "/Item/Lock", 1, kBackgroundPrices[1], "bglockfile",
         "11000000", "backgroundvalue"},
        {"Tab1", kShop + "Bottles/Scroll/Content/Item4", "/Lock", 4, kSkinPrices[4], "bottlelockfile",
         "10001000000", "bottlevalue"},
        {"Tab1", kShop + "Bottles/Scroll/Content/Item10", "/Lock", 10, kSkinPrices[10], "bottlelockfile",
         "10000000001", "bottlevalue"},
    };
    // Each item is tried at both sides of its price: with exactly the price the purchase leaves 0
    // coins, and with one coin less it must be refused.
    for (const Case& c : cases)
        for (int coins : {c.price, c.price - 1}) {
            SCOPED_TRACE(c.item + " with " + std::to_string(coins) + " coins");
            prepare = [&](Store& s) { s.setInt("coinsvalue", coins); };
            open("MainMenu");
            ASSERT_TRUE(press("Canvas/Shop"));
            if (*c.tab) {
                ASSERT_TRUE(press(kShop + c.tab));
            }
            const std::string lock = c.item + c.lock;
            ASSERT_TRUE(shown(lock));
            ASSERT_TRUE(press(c.item));
            if (coins < c.price) {
                EXPECT_EQ(shopState(), "Coins tab2");
                // Asks for the lock's own flag, because the refused purchase has switched to the
                // coins tab and the item's panel is hidden. The lock would not count as shown
                // there even if it were still on.
                EXPECT_TRUE(object(lock).activeSelf());
                EXPECT_EQ(stored("coinsvalue"), coins);
                // Checks for the keys themselves, not their values, so a refused purchase may not
                // even write defaults.
                EXPECT_FALSE(engine->store().hasKey(c.lockKey));
                EXPECT_FALSE(engine->store().hasKey(c.equipKey));
                continue;
            }
            EXPECT_EQ(stored("coinsvalue"), 0);
            EXPECT_EQ(storedText(c.lockKey), c.bought);
            EXPECT_FALSE(object(lock).activeSelf());
            EXPECT_EQ(stored(c.equipKey, 0), 0) << "a purchase does not equip";
            EXPECT_EQ(picture(c.item), "ui/frame_unselected");
            EXPECT_EQ(text("Canvas/TopBar/Coins/Value"), "0");
            EXPECT_EQ(text("Canvas/CoinsButton/Value"), "0");
            // The second tap comes with 0 coins left, so equipping cannot depend on the balance.
            ASSERT_TRUE(press(c.item));
            EXPECT_EQ(stored(c.equipKey), c.index);
            EXPECT_EQ(picture(c.item), "ui/frame_selected");
            EXPECT_EQ(stored("coinsvalue"), 0) << "equipping is free";
        }
}

// An item owned through a lock string stored while the shop is open is equipped at a
// tap, and its lock comes off with it.
TEST_F(Scenes, AnItemOwnedThroughTheStoredLockStringLosesItsLockWhenEquipped) {
    struct Case {
        const char* tab;
        std::string item, lock;
        const char *lockKey, *owned, *equipKey;
        int index;
    } cases[] = {
        {"", kShop + "Backgrounds/Scroll/Content/Frame1", "/Item/Lock", "bglockfile", "11000000",
         "backgroundvalue", 1},
        {"Tab1", kShop + "Bottles/Scroll/Content/Item4", "/Lock", "bottlelockfile", "10001000000",
         "bottlevalue", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        open("MainMenu");
        ASSERT_TRUE(press("Canvas/Shop"));
        if (*c.tab) {
            ASSERT_TRUE(press(kShop + c.tab));
        }
        ASSERT_TRUE(shown(c.item + c.lock));
        // Stored only after the shop is open and the lock has been seen, so the tap must read
        // ownership from the store at that time. No coins were seeded, so the item could not have
        // been bought instead.
        engine->store().setString(c.lockKey, c.owned);
        ASSERT_TRUE(press(c.item));
        EXPECT_EQ(stored(c.equipKey), c.index);
        EXPECT_EQ(stored("coinsvalue", 0), 0) << "owned: nothing charged";
        EXPECT_FALSE(shown(c.item + c.lock));
    }
}

TEST_F(Scenes, TheMenuBackgroundFollowsTheEquippedOneOnTheNextFrame) {
    prepare = [](Store& s) { s.setString("bglockfile", "11000000"); };
    open("MainMenu");
    EXPECT_EQ(picture("Canvas/Background"), "backgrounds/bg0");
    ASSERT_TRUE(press("Canvas/Shop"));
    // Uses click() directly because press() would also run a frame. The equipped index must be in
    // the store at once, and the picture is checked after the single frame that follows.
    ASSERT_TRUE(part<Button>(kShop + "Backgrounds/Scroll/Content/Frame1").click());
    EXPECT_EQ(stored("backgroundvalue"), 1);
    frames(1);
    EXPECT_EQ(picture("Canvas/Background"), "backgrounds/bg1");
    ASSERT_TRUE(press(kShop + "Close"));
    EXPECT_EQ(picture("Canvas/Background"), "backgrounds/bg1");
}

TEST_F(Scenes, EveryBottleOfTheNextLevelIsMadeFromTheEquippedSkin) {
    const auto& skins = shippedSkins(QM_ASSETS_DIR);
    // Guards the test itself: if skins 4 and 0 shared a glass picture, bottles made from the
    // default skin would pass as well.
    ASSERT_NE(skins.at(4).glass.name, skins.at(0).glass.name);
    // The character at index 4 is '1', so the item is owned and a single tap equips it.
    prepare = [](Store& s) { s.setString("bottlelockfile", "10001000000"); };
    open("MainMenu");
    ASSERT_TRUE(press("Canvas/Shop"));
    ASSERT_TRUE(press(kShop + "Tab1"));
    ASSERT_TRUE(press(kShop + "Bottles/Scroll/Content/Item4"));
    ASSERT_EQ(stored("bottlevalue"), 4);
    engine->scenes().load("gameplay");
    ASSERT_GT(untilScene("gameplay"), 0);
    frames(2);
    auto all = bottles();
    // Without this, a board with no bottles would pass, as the loop would check nothing.
    ASSERT_FALSE(all.empty());
    for (Bottlecontroller* b : all) {
        // The skin reaches a bottle through two renderers: the glass on the bottle's own object
        // and the mask on a separate one. Both must come from skin 4.
        EXPECT_EQ(b->sceneObject().get<SpriteRenderer>()->sprite.name, skins[4].glass.name);
        EXPECT_EQ(b->bottlemaskobject->sprite.name, skins[4].mask.name);
    }
}

// ---- LevelSelection

TEST_F(Scenes, TheLevelGridHasOneButtonPerShippedLevelAndAFreshInstallOpensOnlyTheFirst) {
    open("LevelSelection");
    const int last = test::shippedLevelCount();
    ASSERT_GE(last, 5000);
    ASSERT_EQ(object("Canvas/Scroll/SpawnArea").children().size(), static_cast<std::size_t>(last));
    struct Case {
        int level;
        bool locked, current;
    } cases[] = {{1, false, true}, {2, true, false}, {last, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SceneObject& b = levelButton(c.level);
        EXPECT_EQ(b.child(0)->get<Text>()->text, std::to_string(c.level));
        EXPECT_EQ(b.child(1)->activeSelf(), c.locked);
        EXPECT_EQ(b.get<Image>()->sprite.name, c.current ? "ui/level_current" : "ui/level_button");
        EXPECT_EQ(b.get<Animation>()->enabled(), c.current);
    }
}

// The current level's pulse keeps frames coming while it can be seen, and only then.
TEST_F(Scenes, TheCurrentLevelsPulseWantsFramesOnlyWhileItIsInSight) {
    prepare = [](Store& s) { s.setInt("unlock", 200); };
    open("LevelSelection");
    frames(60);  // what the scene's start set going is done
    auto* list = object("Canvas/Scroll").get<ScrollView>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(levelButton(200).get<Animation>()->enabled());
    const float near = list->positionCentring(levelButton(200));
    struct Step {
        float position;
        bool wanted;
        const char* what;
    } steps[] = {{near, true, "centred"},
                 {1, false, "the list at its top"},
                 {0, false, "the list at its end"},
                 {near, true, "centred again"}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        list->scrollTo(st.position, 0);
        frames(2);
        EXPECT_EQ(engine->framesWanted(), st.wanted);
    }
}

TEST_F(Scenes, ALockedLevelAnswersWithTheErrorSoundAndLoadsNothing) {
    open("LevelSelection");
    ASSERT_TRUE(press(levelButton(2)));
    // Taken once into a variable because reading clears the list; a second call would find no
    // sounds and make the "PlayClip" check pass for nothing.
    auto heard = sounds();
    EXPECT_EQ(countOf(heard, "errormessage"), 1);
    EXPECT_EQ(countOf(heard, "PlayClip"), 0);
    EXPECT_FALSE(engine->store().hasKey("levelvalue1"));
    EXPECT_FALSE(shown("Canvas/LoadingOverlay"));
    // Waits up to 4 seconds for gameplay; -1 means that it did not come.
    EXPECT_EQ(untilScene("gameplay", 4), -1);
    EXPECT_EQ(scene(), "levelselection");
}

TEST_F(Scenes, AnOpenLevelIsStoredAndTheLoadingScreenTakesTheGameToIt) {
    // With nothing stored, level 1 is open. The pair {3, 2} replays an earlier level, so the level
    // stored must be the one pressed and not the highest unlocked; {3, 3} presses the highest
    // itself.
    struct Case {
        int unlocked;  // 0: nothing stored
        int pressed;
    } cases[] = {{0, 1}, {3, 2}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("unlocked " + std::to_string(c.unlocked) + ", pressed " + std::to_string(c.pressed));
        prepare = [&](Store& s) {
            if (c.unlocked) s.setInt("unlock", c.unlocked);
        };
        open("LevelSelection", "gameplay/small.json");
        ASSERT_TRUE(press(levelButton(c.pressed)));
        EXPECT_EQ(countOf(sounds(), "PlayClip"), 1);
        EXPECT_EQ(stored("levelvalue1"), c.pressed);
        EXPECT_TRUE(shown("Canvas/LoadingOverlay"));
        ASSERT_GT(untilScene("gameplay"), 0);
        frames(1);
        EXPECT_EQ(text("Canvas/TopBar/LevelText"), "LEVEL: " + std::to_string(c.pressed));
    }
}

TEST_F(Scenes, TheLevelGridsBackButtonReturnsToTheMenu) {
    open("LevelSelection");
    ASSERT_TRUE(press("Canvas/TopBar/Back"));
    EXPECT_GT(untilScene("mainmenu", 1), 0);
    // Looks for an object of the menu, so the test asks for a menu that was built and not just for
    // its name.
    EXPECT_NE(engine->find("Canvas/Play"), nullptr);
}

// ---- gameplay

TEST_F(Scenes, TheHelpsShowFromTheThirdUnlockedLevelWithTheStoredCounts) {
    // The level played stays at 2 in every case, so only the unlocked level can decide whether the
    // helps show. Cases 2 and 3 sit on either side of the edge. The counts include 0 for each
    // help, and 12 for a number of two digits.
    struct Case {
        int unlocked, hints, tubes;
        bool helps;
    } cases[] = {{1, 5, 5, false}, {2, 5, 5, false}, {3, 2, 0, true}, {7, 0, 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("unlocked " + std::to_string(c.unlocked));
        prepare = [&](Store& s) {
            s.setInt("levelvalue1", 2);
            s.setInt("unlock", c.unlocked);
            s.setInt("hintpref", c.hints);
            s.setInt("tubepref", c.tubes);
        };
        open("gameplay", "gameplay/small.json");
        for (auto [name, count] : {std::pair{"Hint", c.hints}, std::pair{"AddTube", c.tubes}}) {
            SCOPED_TRACE(name);
            const std::string b = kHelps + name;
            EXPECT_EQ(shown(b), c.helps);
            EXPECT_EQ(text(b + "/Count/Value"), std::to_string(count));
            // The count and the video badge exclude each other: 2 hints show the count, 0 tubes
            // show the badge. Their own flags are read because in the first two cases the help
            // around them is hidden.
            EXPECT_EQ(object(b + "/Count").activeSelf(), count != 0);
            EXPECT_EQ(object(b + "/WatchAd").activeSelf(), count == 0);
        }
    }
}

// The loading scene's tip speaks of the helps only once the HUD shows them.
TEST_F(Scenes, TheLoadingTipNamesNoHelpBeforeThePlayerHasIt) {
    // The last case replays level 2 with 9 unlocked, so what the player has unlocked decides, not
    // the level about to load.
    struct Case {
        int level, unlocked;
        bool aboutHelps;
    } cases[] = {{1, 1, false}, {2, 2, false}, {3, 3, true}, {5, 5, true}, {2, 9, true}};
    int helpTips = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", unlocked " + std::to_string(c.unlocked));
        prepare = [&](Store& s) {
            s.setInt("levelvalue1", c.level);
            s.setInt("unlock", c.unlocked);
        };
        open("Loading");
        const std::string tip = text("Canvas/Tip");
        const bool helps = tip.find("hint") != std::string::npos || tip.find("tube") != std::string::npos;
        // The check runs one way only. A player without the helps must not read of them, but one
        // who has them may still get a tip about something else, so those cases are only counted.
        if (!c.aboutHelps) {
            EXPECT_FALSE(helps) << tip;
        }
        helpTips += helps;
    }
    // Without this total, a loading scene that had dropped its tips about the helps would pass
    // every case.
    EXPECT_GT(helpTips, 0) << "the helps' tips still show once they are there";
}

TEST_F(Scenes, AnEmptyHelpOpensItsVideoOfferAndTheOffersCloseButtonShutsIt) {
    struct Case {
        const char* button;
        const char* offer;
        const char* key;
    } cases[] = {{"Hint", "Canvas/WatchHintAd", "hintpref"}, {"AddTube", "Canvas/WatchtubeAd", "tubepref"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        prepare = [&](Store& s) {
            s.setInt("levelvalue1", 2);
            // Three unlocked levels are what makes the helps show, as the button has to be there
            // to be pressed. Only the pressed help's count is set to 0.
            s.setInt("unlock", 3);
            s.setInt(c.key, 0);
        };
        open("gameplay", "gameplay/small.json");
        // Kept to show that pressing AddTube with none left opens the offer and adds no bottle to
        // the board.
        const std::size_t before = bottles().size();
        EXPECT_FALSE(shown(c.offer));
        ASSERT_TRUE(press(kHelps + c.button));
        EXPECT_EQ(countOf(sounds(), "PlayClip"), 1);
        EXPECT_TRUE(shown(c.offer));
        EXPECT_EQ(stored(c.key), 0);
        EXPECT_EQ(bottles().size(), before);
        for (const char* other : {"Canvas/WatchHintAd", "Canvas/WatchtubeAd"})
            if (std::string(other) != c.offer) {
                EXPECT_FALSE(shown(other)) << other;
            }
        ASSERT_TRUE(press(std::string(c.offer) + "/Card/Close"));
        EXPECT_FALSE(shown(c.offer));
    }
}

TEST_F(Scenes, PauseOpensTheDialogAndResumeClosesIt) {
    prepare = [](Store& s) { s.setInt("levelvalue1", 2); };
    open("gameplay", "gameplay/small.json");
    EXPECT_FALSE(shown("Canvas/Pause"));
    // The pause button sits under the same Controls object as the helps, hence the kHelps prefix.
    ASSERT_TRUE(press(kHelps + "Pause"));
    EXPECT_TRUE(shown("Canvas/Pause"));
    ASSERT_TRUE(press(kPause + "Resume"));
    EXPECT_FALSE(shown("Canvas/Pause"));
    EXPECT_EQ(stored("musicvalue"), -1) << "the player's music switch is never written here";
    EXPECT_EQ(scene(), "gameplay");
}

TEST_F(Scenes, TheGameplayControlsLeadToTheirScenes) {
    struct Case {
        bool paused;  // pressed inside the pause dialog
        std::string button;
        const char* scene;
    } cases[] = {
        {false, kHelps + "Retry", "gameplay"},        {true, kPause + "Retry", "gameplay"},
        {false, "Canvas/TopBar/Menu", "mainmenu"},    {true, kPause + "Menu", "mainmenu"},
        {false, kHelps + "Levels", "levelselection"}, {true, kPause + "Levels", "levelselection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        prepare = [](Store& s) { s.setInt("levelvalue1", 2); };
        open("gameplay", "gameplay/small.json");
        if (c.paused) {
            ASSERT_TRUE(press(kHelps + "Pause"));
        }
        // Set right before the press, after any pause dialog has opened, so that only the pressed
        // button can be what removes the marker.
        markScene();
        ASSERT_TRUE(press(c.button));
        frames(1);
        EXPECT_EQ(scene(), c.scene);
        EXPECT_TRUE(sceneWasReloaded());
        // The menu and the level grid may have no pause dialog at all, so find() is asked first
        // and shown() runs only when the object exists.
        EXPECT_FALSE(engine->find("Canvas/Pause") && shown("Canvas/Pause"));
    }
}

TEST_F(Scenes, TheLevelCompleteScreenFollowsTheLastSealAndCollectLeadsToTheNextLevel) {
    prepare = [](Store& s) {
        s.setInt("levelvalue1", 1);
        s.setInt("unlock", 1);
    };
    open("gameplay", "gameplay/small.json");
    // The tutorial takes seven presses of Next before it closes, and the taps on the bottles come
    // only after that.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(press("Canvas/Tutorial/Next"));
    ASSERT_FALSE(shown("Canvas/Tutorial"));
    auto all = bottles();
    ASSERT_EQ(all.size(), 3u);
    // The first tap picks the bottle to pour from and the second the one to pour into.
    tap(*all[1]);
    tap(*all[0]);  // [red] onto [red, red, red]: the level's one seal
    // The stored unlock turning 2 marks the moment of the seal. The limit of 600 frames, 10
    // seconds at 60 a second, turns a pour that never ends into a failure instead of a hang.
    for (int frame = 0; stored("unlock") != 2 && frame < 600; ++frame) frames(1);
    ASSERT_EQ(stored("unlock"), 2) << "the pour never sealed the bottle";
    EXPECT_FALSE(shown("Canvas/LevelComplete"));
    int waited = 0;
    // Counts the frames from the seal to the screen, giving up after 180, which is 3 seconds.
    for (; !shown("Canvas/LevelComplete") && waited < 180; ++waited) frames(1);
    // The screen is due one second after the seal, give or take 2.5 frames, so waits of 58 to 62
    // frames pass.
    EXPECT_NEAR(waited / 60.0, 1.0, 2.5 / 60);
    ASSERT_TRUE(shown("Canvas/LevelComplete"));

    // Read before Collect is pressed, so the reward is checked as a difference of 50 whatever the
    // balance was.
    const int coins = stored("coinsvalue", 0);
    EXPECT_EQ(text("Canvas/LevelComplete/Card/RewardPanel/Collect/Label"), "Collect 50");
    ASSERT_TRUE(press("Canvas/LevelComplete/Card/RewardPanel/Collect"));
    EXPECT_EQ(stored("coinsvalue"), coins + 50);
    EXPECT_EQ(stored("levelvalue1"), 2);
    EXPECT_EQ(scene(), "loading");
    frames(1);
    EXPECT_EQ(text("Canvas/Level"), "LEVEL 2");
    ASSERT_GT(untilScene("gameplay"), 0);
    frames(1);
    EXPECT_EQ(text("Canvas/TopBar/LevelText"), "LEVEL: 2");
    // The first level had 3 bottles, so 5 shows that the board itself changed and not just the
    // label.
    EXPECT_EQ(bottles().size(), 5u);  // the fixture's second level
    EXPECT_EQ(stored("coinsvalue"), coins + 50) << "paid once";
}

// ---- Splash

TEST_F(Scenes, TheLaunchSceneReachesTheMenuAfterItsBarAndTwoSeconds) {
    open(std::string(kLaunchScene));
    // untilScene answers in seconds, and 2 / 60.0 adds two frames to that wait. The total must be
    // 5 seconds within three frames, or 0.05 seconds.
    EXPECT_NEAR(2 / 60.0 + untilScene("mainmenu"), 5.0, 3.0 / 60);
}

// ---- the whole flow

bool isPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    in.read(head, sizeof head);
    // The stream is false after a missing file or one shorter than 8 bytes, so those fail before
    // the bytes are compared with the PNG signature.
    return in && std::string(head, 8) == "\x89PNG\r\n\x1a\n";
}

TEST(SceneFlow, TheDemoScriptPlaysFromLaunchToANewBackground) {
    // The process id keeps test runs going on at the same time out of each other's folder. A
    // folder left by an earlier process with the same id is removed first, so old pictures cannot
    // pass for new ones.
    const fs::path out = fs::temp_directory_path() / ("qm-scenes-flow-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    std::string script = test::slurp(fs::path(QM_TEST_DATA) / "../../scripts/demo-flow.txt");
    ASSERT_FALSE(script.empty());
    // Every "@OUT@" is replaced before the script is parsed, so the commands hold the real paths
    // that the screenshot check reads later.
    for (std::size_t at; (at = script.find("@OUT@")) != std::string::npos;)
        script.replace(at, 5, out.string());
    std::vector<headless::Command> commands = headless::parseScript(script);

    headless::Options options;
    options.assets = QM_ASSETS_DIR;
    headless::HeadlessRunner runner(options);
    runner.run(commands);

    Store& s = runner.engine().store();
    // The defaults differ from every expected value, so a key the flow never wrote fails its
    // check.
    EXPECT_EQ(s.getInt("unlock", -1), 2);
    EXPECT_EQ(s.getInt("levelvalue1", -1), 2);
    EXPECT_EQ(s.getString("bglockfile", "(none)"), "11000000");
    EXPECT_EQ(s.getInt("backgroundvalue", -1), 1);
    EXPECT_EQ(s.getInt("coinsvalue", -1), 50);
    EXPECT_EQ(s.getInt("GDPR", -1), 1);
    int shots = 0;
    for (const headless::Command& c : commands)
        if (c.kind == headless::Command::Kind::Screenshot) {
            ++shots;
            EXPECT_TRUE(isPng(c.path)) << c.path;
        }
    // A script without screenshots would skip the PNG check altogether, so at least one is
    // required.
    EXPECT_GT(shots, 0);
    fs::remove_all(out);
}

}  // namespace
}  // namespace qm::testing
