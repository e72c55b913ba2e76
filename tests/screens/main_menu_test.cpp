// The main menu on a hand-built scene: the four switches (with a stored 2), the shop's
// start tab and banners, the erase switch, the labels and the two addresses.
#include <gtest/gtest.h>

#include "progress/reduce_motion.hpp"
#include "scenes/game_scenes.hpp"
#include "screens/main_menu_manager.hpp"
#include "screens_rig.hpp"

namespace qm::testing {
namespace {

struct Menu : Rig {
    explicit Menu(std::function<void(Menu&)> prepare = {}) {
        startAds();
        engine.buildScope([&] {
            SceneObject& canvas = object("Canvas");
            menu = &object("MainMenu", &canvas).add<MainMenuManager_qm>();
            menu->privacypolicy = "https://example.org/privacy";
            menu->Shop = &object("Shop", &canvas, false);
            menu->gameplaybg = {sprite("bg0"), sprite("bg1")};
            menu->background = &object("Background", &canvas).add<Image>();
            menu->cointext = &object("Coins", &canvas).add<Text>();
            menu->cointext1 = &object("Coins1", &canvas).add<Text>();
            menu->onoff = {sprite("off"), sprite("on")};
            menu->music = &object("Music", &canvas).add<Image>();
            menu->sound = &object("Sound", &canvas).add<Image>();
            menu->vibration = &object("Vibration", &canvas).add<Image>();
            menu->symbols = &object("Symbols", &canvas).add<Image>();
            menu->motion = &object("Motion", &canvas).add<Image>();
            if (prepare) prepare(*this);
        });
        frames(1);
        sounds();
    }
    MainMenuManager_qm* menu = nullptr;
};

TEST(MainMenuTest, FreshStartShowsSwitchesOnTheRectangleBannerAndTheLabels) {
    Menu m([](Menu& m) {
        // Stops the clock first, so the time scale of 1 expected below must come from the menu.
        Time::setTimeScale(0);
        m.engine.store().setInt("backgroundvalue", 1);
    });
    for (Image* i : {m.menu->music.get(), m.menu->sound.get(), m.menu->vibration.get()})
        EXPECT_EQ(i->sprite.name, "on");
    EXPECT_EQ(m.menu->symbols->sprite.name, "off") << "the colour symbols start off";
    EXPECT_FALSE(m.engine.store().hasKey("symbolsvalue")) << "showing a switch stores nothing";
    EXPECT_EQ(m.banners(), "none | bottom rect");
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(m.menu->background->sprite.name, "bg1");

    m.engine.store().setInt("coinsvalue", 40);  // spent or earned in the shop
    m.engine.store().setInt("backgroundvalue", 9);
    // One frame without a press is enough: the menu picks up coins and background from the store
    // while it runs, not just at its start.
    m.frames(1);
    EXPECT_EQ(m.menu->cointext->text, "40");
    EXPECT_EQ(m.menu->cointext1->text, "40");
    EXPECT_EQ(m.menu->background->sprite.name, "bg0") << "unknown background, first sprite";
    EXPECT_EQ(m.stored("backgroundvalue"), 9);
}

TEST(MainMenuTest, TheEraseSwitchWipesTheStoreBeforeTheSwitchesAreShown) {
    Menu m([](Menu& m) {
        m.engine.store().setInt("coinsvalue", 300);
        // A stored 0 would show the music switch off, so "on" below proves that the wipe came
        // before the read and that a missing key counts as on.
        m.engine.store().setInt("musicvalue", 0);
        m.menu->deleteallpref = true;
    });
    EXPECT_FALSE(m.engine.store().hasKey("coinsvalue"));
    EXPECT_EQ(m.menu->music->sprite.name, "on");
}

TEST(MainMenuTest, EachSwitchTogglesItsStoredValueAndPicture) {
    struct Case {
        const char* key;
        // Pointers to members let one loop drive all four switches, each row tying a key to its
        // click method and image.
        void (MainMenuManager_qm::*click)();
        Ref<Image> MainMenuManager_qm::*image;
        AudioSource* (*source)(SoundManager&);  // muted by the switch, or none
    } cases[] = {
        {"musicvalue", &MainMenuManager_qm::onmusicclick, &MainMenuManager_qm::music,
         [](SoundManager& s) { return s.MusicSource.get(); }},
        {"soundvalue", &MainMenuManager_qm::onsoundclick, &MainMenuManager_qm::sound,
         [](SoundManager& s) { return s.SoundSource.get(); }},
        {"vibrationvalue", &MainMenuManager_qm::onvibrationclick, &MainMenuManager_qm::vibration,
         [](SoundManager&) -> AudioSource* { return nullptr; }},
        {"symbolsvalue", &MainMenuManager_qm::onsymbolsclick, &MainMenuManager_qm::symbols,
         [](SoundManager&) -> AudioSource* { return nullptr; }},
    };
    for (const Case& c : cases) {
        for (int start : {1, 0, 2}) {
            SCOPED_TRACE(std::string(c.key) + " stored " + std::to_string(start));
            // A new menu for each start value keeps one run's toggles out of the next.
            Menu m([&](Menu& m) { m.engine.store().setInt(c.key, start); });
            Image& picture = *(m.menu->*c.image);
            EXPECT_EQ(picture.sprite.name, start == 1 ? "on" : "off") << "only 1 is on";
            EXPECT_EQ(m.stored(c.key), start) << "the stored value is not rewritten";
            // Two presses: from 1 the store goes to 0 and back to 1; from 0 or 2 it goes to 1 and
            // then 0, so a stored 2 is gone after the first press.
            for (int expected : {start == 1 ? 0 : 1, start == 1 ? 1 : 0}) {
                (m.menu->*c.click)();
                EXPECT_EQ(m.stored(c.key), expected);
                EXPECT_EQ(picture.sprite.name, expected == 1 ? "on" : "off");
                // m.sound is the rig's SoundManager, not the switch image m.menu->sound. Vibration
                // and symbols give null here and skip the mute check.
                if (AudioSource* src = c.source(*m.sound)) {
                    EXPECT_EQ(src->mute, expected != 1);
                }
            }
            EXPECT_TRUE(m.sounds().empty()) << "the switches play no sound themselves";
        }
    }
}

// Reduce motion shows what is in force: the stored choice, else the system's; only a press stores.
TEST(MainMenuTest, TheReduceMotionSwitchFollowsTheSystemUntilPressed) {
    struct Case {
        int stored;  // -1: nothing stored
        bool system, shownOn;
    } cases[] = {{-1, false, false}, {-1, true, true}, {0, true, false}, {1, false, true}, {7, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", system " + (c.system ? "on" : "off"));
        Menu m([&](Menu& m) {
            m.engine.device().setSystemReducesMotion(c.system);
            if (c.stored >= 0) m.engine.store().setInt("reducemotionvalue", c.stored);
        });
        EXPECT_EQ(m.menu->motion->sprite.name, c.shownOn ? "on" : "off");
        EXPECT_EQ(m.engine.store().hasKey("reducemotionvalue"), c.stored >= 0) << "showing stores nothing";
        EXPECT_EQ(motionReduced(), c.shownOn);
        m.menu->onmotionclick();
        EXPECT_EQ(m.stored("reducemotionvalue"), c.shownOn ? 0 : 1);
        EXPECT_EQ(m.menu->motion->sprite.name, c.shownOn ? "off" : "on");
        m.engine.device().setSystemReducesMotion(!c.system);  // the player's choice now stands
        EXPECT_EQ(motionReduced(), !c.shownOn);
        m.menu->onmotionclick();
        EXPECT_EQ(m.stored("reducemotionvalue"), c.shownOn ? 1 : 0);
    }
}

TEST(MainMenuTest, ShopAndCoinButtonsOpenTheShopOnTheirTabWithTheBottomBanner) {
    Menu m;
    // The argument does not choose the tab: 7 and 2 both give tab 1. The shop press after the coin
    // press also shows that tab 2 does not linger.
    for (auto [open, arg, tab] : {std::tuple{&MainMenuManager_qm::OnshopbuttonClick, 7, 1},
                                  {&MainMenuManager_qm::OnCoinButtonClick, 0, 2},
                                  {&MainMenuManager_qm::OnshopbuttonClick, 2, 1}}) {
        (m.menu->*open)(arg);
        EXPECT_EQ(m.menu->enableshoppanelvalue, tab);
        EXPECT_TRUE(m.menu->Shop->activeSelf());
        EXPECT_EQ(m.banners(), "bottom smart | none");
        m.menu->OnshopClosed();
        EXPECT_FALSE(m.menu->Shop->activeSelf());
        EXPECT_EQ(m.banners(), "none | bottom rect");
    }
    // The shop and the consent dialog read these two by their description.
    std::vector<std::string> fields;
    for (const FieldInfo& f : m.menu->typeInfo().fields) fields.push_back(f.name);
    EXPECT_NE(std::find(fields.begin(), fields.end(), "enableshoppanelvalue"), fields.end());
    EXPECT_NE(std::find(fields.begin(), fields.end(), "privacypolicy"), fields.end());
}

TEST(MainMenuTest, PlayPrivacyAndRate) {
    Menu m;
    m.menu->onPLayclick();
    EXPECT_EQ(m.sounds(), std::vector<std::string>{"button"});
    EXPECT_EQ(m.requested(), "levelselection");
    m.menu->OnPrivacyclick();
    // Set after the menu has started, so RateUS must read the identifier when pressed.
    m.engine.device().setApplicationIdentifier("org.example.sorter");
    m.menu->RateUS();  // the bare identifier, no scheme added
    // One call returns both openings, in the order of the presses.
    EXPECT_EQ(m.engine.device().takeOpened(),
              (std::vector<std::string>{"https://example.org/privacy", "org.example.sorter"}));
}

TEST(MainMenuTest, TheGameGivesTheDeviceItsPackageName) {
    // The engine is checked bare first, so the name found after setUpGame must have been set by
    // that call.
    Engine engine;
    EXPECT_EQ(engine.device().applicationIdentifier(), "") << "the engine knows no game";
    setUpGame(engine);
    EXPECT_EQ(engine.device().applicationIdentifier(), "com.quillmere.game");
}

}  // namespace
}  // namespace qm::testing
