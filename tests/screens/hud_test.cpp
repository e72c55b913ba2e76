// The gameplay HUD on a small hand-built scene: counters and badges, the offers of an empty
// counter, spending a help on a minimal board, and the pause, retry, skip and menu flow
// with its banners, music switch and interstitials.
#include <gtest/gtest.h>

#include "puzzle/level_container.hpp"
#include "screens/ui_manager.hpp"
#include "screens_rig.hpp"

namespace qm::testing {
namespace {

// The constructor builds a scene of bare objects, runs one frame so the HUD starts up, and leaves
// it ready for tests to call its click handlers directly. Table tests make a new one per case, so
// the store, banners and counts of one case don't leak into the next.
struct Hud : Rig {
    // `prepare` writes the store and sets fields before the HUD starts.
    explicit Hud(std::function<void(Hud&)> prepare = {}, bool withAds = true) {
        // Ads come up before the scene is built, so the HUD's first frame can already show its
        // banner; with `withAds` false that frame runs without them.
        if (withAds) startAds();
        engine.buildScope([&] {
            SceneObject& canvas = object("Canvas");
            SceneObject& o = object("UIManager", &canvas);
            hud = &o.add<UIManager_qm>();
            // Two sprites, so stored background numbers 0 and 1 are valid and anything higher is
            // out of range.
            hud->gameplaybg = {sprite("bg0"), sprite("bg1")};
            bg = &object("Background").add<SpriteRenderer>();
            hud->background = bg;
            hud->WatchtubeAd = &object("WatchtubeAd", &canvas, false);
            hud->WatchHintAd = &object("WatchHintAd", &canvas, false);
            hud->LevelComplete = &object("LevelComplete", &canvas, false);
            hud->pausebox = &object("pausebox", &canvas, false);
            hud->Reward = &object("Reward", &canvas, false);
            hud->hint = &helpButton(canvas, "Hint");
            hud->AddTube = &helpButton(canvas, "AddTube");
            hud->CoinsValue = &object("Coins", &canvas).add<Text>();
            // Runs last in the scope because callers reach through `hud` to set fields such as
            // AddTubes, and the pointer is null until the object above is made. The check is
            // needed because calling an empty std::function throws.
            if (prepare) prepare(*this);
        });
        frames(1);
        // Reading the sounds also empties the list, so this drops what start-up played and a
        // test's first read holds its own sounds alone.
        sounds();
    }
    // Child 0 an icon, 1 the count badge with its label, 2 the watch-an-ad badge; off at first.
    SceneObject& helpButton(SceneObject& parent, const char* name) {
        // Made inactive, so a test that finds the button active knows the HUD switched it on.
        // badge() reads the children by index, so a new child must go after the existing three.
        SceneObject& b = object(name, &parent, false);
        b.add<Button>();
        object("Icon", &b);
        object("Label", &object("Count", &b)).add<Text>();
        object("Ad", &b, false);
        return b;
    }
    // Puts both badges into one string: with 5 left the count badge is on and the ad badge off,
    // giving "count 5"; with none left it is the other way round, giving "0 ad".
    static std::string badge(SceneObject& button) {
        // The `true` lets the search reach the label while its Count parent is inactive, which is
        // where the "0" of "0 ad" comes from.
        std::string count = button.child(1)->getInChildren<Text>(true)->text;
        return std::string(button.child(1)->activeSelf() ? "count " : "") + count +
               (button.child(2)->activeSelf() ? " ad" : "");
    }
    SceneObject& hintButton() { return *hud->hint; }
    SceneObject& tubeButton() { return *hud->AddTube; }

    UIManager_qm* hud = nullptr;
    SpriteRenderer* bg = nullptr;
};

TEST(HudTest, StartUpShowsCountsCoinsBackgroundAndTheBottomBanner) {
    Hud h([](Hud& h) {
        // Starts from a stopped clock, so the time scale of 1 expected below can only come from
        // the HUD's start-up.
        Time::setTimeScale(0);
        h.engine.store().setInt("hintpref", 0);
        h.engine.store().setInt("backgroundvalue", 1);
    });
    EXPECT_EQ(Hud::badge(h.tubeButton()), "count 5");  // fresh default
    EXPECT_EQ(Hud::badge(h.hintButton()), "0 ad");
    EXPECT_EQ(h.hud->CoinsValue->text, "0");
    EXPECT_TRUE(h.engine.store().hasKey("coinsvalue")) << "the balance is written back";
    EXPECT_EQ(h.bg->sprite.name, "bg1");
    EXPECT_EQ(Time::timeScale(), 1);
    // The smart banner stands left of the bar and the rectangle right of it, so a swap between
    // them reads "none | bottom rect".
    EXPECT_EQ(h.banners(), "bottom smart | none");
    EXPECT_EQ(GameplayHud::current.get(), h.hud);

    // Written straight to the store, past the HUD: the label must pick up a changed balance on the
    // next frame, not just at start-up.
    h.engine.store().setInt("coinsvalue", 120);
    h.frames(1);
    EXPECT_EQ(h.hud->CoinsValue->text, "120");
}

TEST(HudTest, StartUpSwitchesAndFallbacks) {
    struct Case {
        const char* name;
        int unlock;
        bool addTubes;
        int background;
        bool buttonsShown;
        const char* tubes;
        const char* bgShown;
    } cases[] = {
        {"below 3 the scene's state stays", 2, false, 0, false, "count 5", "bg0"},
        {"3 shows both helps", 3, false, 1, true, "count 5", "bg1"},
        {"AddTubes stores 500", 1, true, 0, false, "count 500", "bg0"},
        // An unknown background shows the first sprite; the stored number is kept.
        {"unknown background", 1, false, 7, false, "count 5", "bg0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hud h([&](Hud& h) {
            h.engine.store().setInt("unlock", c.unlock);
            h.engine.store().setInt("backgroundvalue", c.background);
            h.hud->AddTubes = c.addTubes;
        });
        EXPECT_EQ(h.hintButton().activeSelf(), c.buttonsShown);
        EXPECT_EQ(h.tubeButton().activeSelf(), c.buttonsShown);
        EXPECT_EQ(Hud::badge(h.tubeButton()), c.tubes);
        EXPECT_EQ(h.bg->sprite.name, c.bgShown);
        // With 7 stored and two sprites, bg0 is shown but the store must still say 7.
        EXPECT_EQ(h.stored("backgroundvalue"), c.background);
    }
}

TEST(HudTest, ASecondHudRemovesItself) {
    Hud h;
    SceneObject* copy = nullptr;
    h.engine.buildScope([&] {
        copy = &h.object("Again");
        copy->add<UIManager_qm>();
    });
    // Taken before the frame that destroys the copy: the Ref then tests false, whereas the raw
    // pointer would dangle.
    Ref<SceneObject> ref(copy);
    h.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(UIManager_qm::instance.get(), h.hud);
}

// A board with one empty grid: a hint logs its grid scan, a tube counts a grid request.
struct Board {
    explicit Board(Hud& h) {
        h.engine.buildScope([&] {
            SceneObject& o = h.object("LevelContainer");
            board = &o.add<LevelContainer_qm>();
            board->Grids = {Ref<SceneObject>(h.object("Grid", &o))};
        });
    }
    LevelContainer_qm* board = nullptr;
};

// Member pointers and small getters let both helps run through the same steps. The stored count
// starts at 1, so the first click spends the last help and the second meets an empty counter.
TEST(HudTest, SpendingAHelpCallsTheBoardAndLowersTheCountByOne) {
    struct Case {
        const char* name;
        const char* key;
        void (UIManager_qm::*click)();
        SceneObject* (*button)(UIManager_qm&);
        SceneObject* (*offer)(UIManager_qm&);
    } cases[] = {
        {"hint", "hintpref", &UIManager_qm::HintClick, [](UIManager_qm& u) { return u.hint.get(); },
         [](UIManager_qm& u) { return u.WatchHintAd.get(); }},
        {"tube", "tubepref", &UIManager_qm::AddTubeClick, [](UIManager_qm& u) { return u.AddTube.get(); },
         [](UIManager_qm& u) { return u.WatchtubeAd.get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hud h([&](Hud& h) { h.engine.store().setInt(c.key, 1); });
        Board b(h);  // not ticked again: its start would build a level
        (h.hud->*c.click)();
        EXPECT_EQ(h.sounds(), std::vector<std::string>{"select"});
        EXPECT_EQ(h.stored(c.key), 0);
        EXPECT_EQ(Hud::badge(*c.button(*h.hud)), "0 ad");
        bool isHint = std::string(c.name) == "hint";
        EXPECT_EQ(h.log.contains("Grid Value0"), isHint) << "the hint ran on the board";
        EXPECT_EQ(b.board->gridvalue, isHint ? 0 : 1) << "the tube ran on the board";
        // A hint disables its own button, a tube does not. The second click below still gets
        // through for the hint because the handler is called directly, not through the button.
        EXPECT_EQ(c.button(*h.hud)->get<Button>()->interactable, !isHint);
        EXPECT_FALSE(c.offer(*h.hud)->activeSelf());
        EXPECT_EQ(h.banners(), "bottom smart | none");

        // Empty: the offer opens with the rectangle banner; nothing is spent or called.
        (h.hud->*c.click)();
        EXPECT_EQ(h.sounds(), std::vector<std::string>{"select"});
        EXPECT_EQ(h.stored(c.key), 0);
        EXPECT_TRUE(c.offer(*h.hud)->activeSelf());
        EXPECT_EQ(h.banners(), "none | bottom rect");
        EXPECT_EQ(b.board->gridvalue, isHint ? 0 : 1);
    }
}

TEST(HudTest, WithoutABoardAHelpIsStillCounted) {
    Hud h;
    h.hud->HintClick();
    // The fresh default of 5 drops to 4 although there is no board to act on.
    EXPECT_EQ(h.stored("hintpref"), 4);
    EXPECT_EQ(Hud::badge(h.hintButton()), "count 4");
}

TEST(HudTest, PauseResumeRetryMenuAndSkip) {
    Hud h([](Hud& h) {
        h.engine.store().setInt("musicvalue", 1);
        h.engine.store().setInt("unlock", 7);
        h.engine.store().setInt("levelvalue1", 1);
    });
    // Reading the count also resets it, so the 1 expected after the pause belongs to the pause
    // alone.
    h.interstitials();

    h.hud->pauseClick();
    EXPECT_TRUE(h.hud->pausebox->activeSelf());
    EXPECT_EQ(h.banners(), "none | bottom rect");
    EXPECT_EQ(h.interstitials(), 1);
    EXPECT_EQ(Time::timeScale(), 1) << "the board keeps running behind the dialogue";

    h.hud->resumeClick();
    EXPECT_FALSE(h.hud->pausebox->activeSelf());
    EXPECT_EQ(h.banners(), "bottom smart | none");
    EXPECT_EQ(h.interstitials(), 0);
    EXPECT_EQ(h.requested(), "");

    h.sdk->close();  // the pause interstitial
    h.frames(1);
    h.hud->pauseClick();
    // Drops the second pause's request, so the 1 below counts only what the retry asked for.
    h.interstitials();
    h.hud->RetryClick();
    EXPECT_EQ(h.banners(), "none | none");
    EXPECT_EQ(h.requested(), "gameplay");
    EXPECT_EQ(h.interstitials(), 1) << "asked for after the load request";

    h.hud->OnMenuClick();
    EXPECT_EQ(h.requested(), "MainMenu");

    h.hud->OnstagClick();
    EXPECT_EQ(h.requested(), "LevelSelection");

    h.sounds();
    h.hud->SkipLevel();  // replaying level 1 with 7 unlocked
    // Skipping raises the stored unlock by one, 7 to 8, even though the level being played is 1.
    EXPECT_EQ(h.stored("unlock"), 8);
    EXPECT_EQ(h.sounds(), std::vector<std::string>{"select"});
    EXPECT_EQ(h.requested(), "LevelSelection");
}

// Only the menu's switch stores "musicvalue": pause silences the music without storing,
// and resume, retry and menu play it again only when the player's switch is on.
TEST(HudTest, PauseSilencesTheMusicAndTheWaysOutKeepThePlayersSwitch) {
    using Op = void (UIManager_qm::*)();
    const std::pair<const char*, Op> waysOut[] = {{"resume", &UIManager_qm::resumeClick},
                                                  {"retry", &UIManager_qm::RetryClick},
                                                  {"menu", &UIManager_qm::OnMenuClick}};
    // Three stored values times three ways out make nine separate HUDs. For 7, pausing mutes,
    // leaving keeps the mute because 7 is not 1, and the store still holds 7.
    for (int stored : {0, 1, 7}) {  // off, on, and a value that counts as off
        for (auto [name, leave] : waysOut) {
            SCOPED_TRACE(std::string(name) + " with the switch stored as " + std::to_string(stored));
            Hud h([stored](Hud& h) { h.engine.store().setInt("musicvalue", stored); });
            AudioSource& music = *h.sound->MusicSource;
            h.hud->pauseClick();
            EXPECT_TRUE(music.mute) << "silenced while paused";
            EXPECT_EQ(h.stored("musicvalue"), stored) << "pausing stores nothing";
            (h.hud->*leave)();
            EXPECT_EQ(music.mute, stored != 1) << "back to the player's switch";
            EXPECT_EQ(h.stored("musicvalue"), stored) << "never overwritten";
        }
    }
}

TEST(HudTest, LevelCompleteSwapsBannersAndPlaysTheStars) {
    Hud h;
    h.hud->LevelCompelete();
    EXPECT_TRUE(h.hud->LevelComplete->activeSelf());
    EXPECT_EQ(h.banners(), "none | bottom rect");
    // The stars sound one after another over the following frames, so enough must pass before the
    // list is read; the exact match also fixes their order.
    h.frames(65);
    EXPECT_EQ(h.sounds(), (std::vector<std::string>{"star", "star1", "star2"}));

    h.hud->ShowBannerAd();  // an offer closed
    EXPECT_EQ(h.banners(), "bottom smart | none");
}

TEST(HudTest, HelpButtonsFollowThePour) {
    Hud h;
    // Goes through the GameplayHud interface and switches both buttons at once; the hint's own
    // call below must then free the hint and leave the tube disabled.
    GameplayHud::current->setHelpButtonsInteractable(false);
    EXPECT_FALSE(h.hintButton().get<Button>()->interactable);
    EXPECT_FALSE(h.tubeButton().get<Button>()->interactable);
    h.hud->MakeHintButtoninteractable();
    EXPECT_TRUE(h.hintButton().get<Button>()->interactable);
    EXPECT_FALSE(h.tubeButton().get<Button>()->interactable);
}

TEST(HudTest, WithoutTheAdManagerNothingBreaks) {
    // No ad start-up here, and no board either: pause, resume, hint and level complete must still
    // run to their end, with the panel shown and no banner or interstitial asked for.
    Hud h({}, false);
    h.hud->pauseClick();
    h.hud->resumeClick();
    h.hud->HintClick();
    h.hud->LevelCompelete();
    EXPECT_EQ(h.banners(), "none | none");
    EXPECT_EQ(h.interstitials(), 0);
    EXPECT_TRUE(h.hud->LevelComplete->activeSelf());
}

}  // namespace
}  // namespace qm::testing
