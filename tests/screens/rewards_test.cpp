// The level-complete reward panel and the gameplay panel's rewarded actions: the bands of
// the slider, both ways to collect with the once-only rule, every grant code and the
// subscription to the package's completed event.
#include <gtest/gtest.h>

#include "platform/curve.hpp"
#include "screens/game_play_panel.hpp"
#include "screens/level_complete_reward.hpp"
#include "screens/ui_manager.hpp"
#include "screens_rig.hpp"

namespace qm::testing {
namespace {

using Network = CrossNetworkAds::Network;
using Kind = CrossNetworkAds::Kind;

// A gameplay scene's HUD (badges only), the rewarded-actions panel and a level-complete
// screen, not yet shown, holding the reward panel.
struct Rewards : Rig {
    explicit Rewards(bool withAds = false) {
        if (withAds) startAds();
        engine.buildScope([&] {
            SceneObject& canvas = object("Canvas");
            hud = &object("UIManager", &canvas).add<UIManager_qm>();
            hud->hint = &badged(canvas, "Hint");
            hud->AddTube = &badged(canvas, "AddTube");
            gameplay = &object("GamePlayPanel", &canvas).add<GamePlayPanel_qm>();

            screen = &object("LevelComplete", &canvas, false);
            reward = &screen->add<levelcompeletedoublereward>();
            reward->doublerewardbutton = &object("DoubleReward", screen);
            reward->doublerewardtext = &object("RewardText", screen).add<Text>();
            SceneObject& s = object("Slider", screen);
            slider = &s.add<Slider>();
            sliderMotion = &s.add<Animation>();
            reward->slid = slider;
            SceneObject& spin = object("Spin", screen);
            spinMotion = &spin.add<Animation>();
            reward->spin = &spin;
        });
        frames(1);
        sounds();
    }
    SceneObject& badged(SceneObject& parent, const char* name) {
        SceneObject& b = object(name, &parent);
        object("Icon", &b);
        object("Label", &object("Count", &b)).add<Text>();
        object("Ad", &b, false);
        return b;
    }
    std::string tubeBadge() { return hud->AddTube->child(1)->getInChildren<Text>(true)->text; }
    std::string hintBadge() { return hud->hint->child(1)->getInChildren<Text>(true)->text; }
    // Shows the level-complete screen with the slider at `v` and lets the band follow it.
    void showPanel(float v) {
        slider->value = v;
        screen->setActive(true);
        frames(1);
    }

    UIManager_qm* hud = nullptr;
    GamePlayPanel_qm* gameplay = nullptr;
    SceneObject* screen = nullptr;
    levelcompeletedoublereward* reward = nullptr;
    Slider* slider = nullptr;
    Animation* sliderMotion = nullptr;
    Animation* spinMotion = nullptr;
};

TEST(RewardPanelTest, TheBandFollowsTheSliderAtEveryEdge) {
    const std::pair<float, int> cases[] = {{0.0f, 100},   {0.135f, 100}, {0.136f, 150}, {0.351f, 150},
                                           {0.352f, 250}, {0.5f, 250},   {0.631f, 250}, {0.632f, 150},
                                           {0.859f, 150}, {0.86f, 100},  {1.0f, 100}};
    Rewards r;
    r.showPanel(0);
    for (auto [v, coins] : cases) {
        r.slider->value = v;
        r.frames(1);
        EXPECT_EQ(r.reward->doublerewardtext->text, std::to_string(coins)) << v;
    }
}

TEST(RewardPanelTest, ShownItDecidesTheAdButtonOnceAndOpensTheAdOfferOneSecondLater) {
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "the second network has a rewarded ad" : "no rewarded ad");
        Rewards r(true);
        SceneObject& countdown = r.object("RewardPanel", nullptr, false);
        r.ads->RewardPanel = &countdown;  // a rewarded interstitial is loaded: its countdown opens
        r.net->setReady(Kind::Rewarded, Network::B, ready);
        r.showPanel(0.5f);
        EXPECT_EQ(r.reward->doublerewardbutton->activeSelf(), ready);
        r.frames(55);
        EXPECT_FALSE(countdown.activeSelf());
        r.frames(10);
        EXPECT_TRUE(countdown.activeSelf());

        r.net->setReady(Kind::Rewarded, Network::A, !ready);
        r.screen->setActive(false);
        r.screen->setActive(true);
        r.frames(1);
        EXPECT_EQ(r.reward->doublerewardbutton->activeSelf(), ready) << "decided at the first showing only";
    }
}

// One payment per showing, whichever of the two ways runs first.
TEST(RewardPanelTest, EachShowingPaysOnceWhicheverPathRunsFirst) {
    using Op = void (levelcompeletedoublereward::*)();
    const Op collect = &levelcompeletedoublereward::CollectRewardClick;
    const Op assign = &levelcompeletedoublereward::assigndoublereward;
    struct Case {
        const char* name;
        Op first, second;
        int coins;
        bool buttonHidden;
    } cases[] = {
        {"collect tapped twice in a frame", collect, collect, 50, false},
        {"a reward arriving after a collect", collect, assign, 50, false},
        {"a collect after the reward", assign, collect, 250, true},
        {"the reward twice", assign, assign, 250, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rewards r;
        r.net->setReady(Kind::Rewarded, Network::A, true);
        r.engine.store().setInt("coinsvalue", 10);
        r.engine.store().setInt("unlock", 9);
        r.engine.store().setInt("levelvalue1", 3);  // an older level replayed
        r.showPanel(0.5f);                          // the 250 band
        (r.reward->*c.first)();
        (r.reward->*c.second)();
        EXPECT_EQ(r.stored("coinsvalue"), 10 + c.coins);
        EXPECT_EQ(r.stored("levelvalue1"), 9) << "the frontier, not the level after the replayed one";
        EXPECT_EQ(r.reward->doublerewardbutton->activeSelf(), !c.buttonHidden);
        EXPECT_EQ(r.requested(), "Loading");
    }
}

TEST(RewardPanelTest, TheAdPathFreezesTheSliderAndPaysTheBandAfterTheReward) {
    Rewards r(true);
    r.ads->_rewardInter->AdUnitID.clear();  // only the rewarded video is on hand
    r.ads->_rewardInter->AdView.reset();
    r.engine.store().setInt("coinsvalue", 0);
    r.showPanel(0.3f);  // the 150 band
    ASSERT_TRUE(r.ads->IsRewardedVideoAvailable());
    ASSERT_FALSE(r.ads->IsRewardedInterAvailable());
    r.reward->CollectAdRewardClick();
    EXPECT_FALSE(r.sliderMotion->enabled());
    EXPECT_FALSE(r.spinMotion->enabled());
    ASSERT_NE(r.sdk->onScreen(), nullptr);
    EXPECT_EQ(r.stored("coinsvalue"), 0) << "nothing before the reward";
    r.sdk->earnReward();
    r.sdk->close();
    r.frames(2);
    EXPECT_EQ(r.stored("coinsvalue"), 150);
    EXPECT_EQ(r.loaded, std::vector<std::string>{"Loading"});
}

TEST(RewardPanelTest, WithNoAdAnywhereTheAdButtonOnlyFreezesTheSlider) {
    Rewards r;
    r.showPanel(0.5f);
    r.reward->CollectAdRewardClick();
    EXPECT_FALSE(r.sliderMotion->enabled());
    EXPECT_EQ(r.sounds(), std::vector<std::string>{"select"});
    EXPECT_EQ(r.requested(), "");
    EXPECT_EQ(r.stored("coinsvalue"), 0);
    r.reward->CollectRewardClick();  // still open to the plain collect
    EXPECT_EQ(r.stored("coinsvalue"), 50);
}

TEST(GamePlayPanelTest, EveryGrantCodeThroughTheSecondNetwork) {
    struct Case {
        int code;
        int coins, tubes, hints, unlock;
        const char* scene;
        const char* tubeBadge;
        const char* hintBadge;
    } cases[] = {
        {1, 100, 5, 5, 4, "", "5", "5"},        {2, 0, 6, 5, 4, "", "6", "5"},
        {3, 0, 5, 6, 4, "", "5", "6"},          {4, 0, 5, 5, 5, "LevelSelection", "5", "5"},
        {5, 250, 5, 5, 4, "Loading", "5", "5"},  // the shown reward panel, slider in the 250 band
        {0, 0, 5, 5, 4, "", "5", "5"},          {6, 0, 5, 5, 4, "", "5", "5"},
        {-3, 0, 5, 5, 4, "", "5", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        Rewards r;
        r.engine.store().setInt("unlock", 4);
        r.showPanel(0.5f);
        r.net->setReady(Kind::Rewarded, Network::B, true);
        r.gameplay->OnClickRewardAd(c.code);
        EXPECT_EQ(r.sounds(), std::vector<std::string>{"select"});
        EXPECT_EQ(r.netShows(), std::vector<std::string>{"NetShowRewarded B"});
        r.net->completeRewarded(Network::B);
        EXPECT_EQ(r.stored("coinsvalue", 0), c.coins);
        EXPECT_EQ(r.stored("tubepref", 5), c.tubes);
        EXPECT_EQ(r.stored("hintpref", 5), c.hints);
        EXPECT_EQ(r.stored("unlock"), c.unlock);
        EXPECT_EQ(r.requested(), c.scene);
        EXPECT_EQ(r.tubeBadge(), c.tubeBadge);
        EXPECT_EQ(r.hintBadge(), c.hintBadge);
    }
}

TEST(GamePlayPanelTest, TheAdManagerIsTriedFirstAndTheLatestCodeWins) {
    Rewards r(true);
    r.ads->_rewardInter->AdUnitID.clear();
    r.ads->_rewardInter->AdView.reset();
    r.net->setReady(Kind::Rewarded, Network::B, true);
    r.gameplay->OnClickRewardAd(2);
    ASSERT_NE(r.sdk->onScreen(), nullptr);
    EXPECT_TRUE(r.netShows().empty()) << "the ad manager's rewarded video was on hand";
    r.sdk->earnReward();
    r.sdk->close();
    r.frames(2);
    EXPECT_EQ(r.stored("tubepref"), 6);
    EXPECT_EQ(r.tubeBadge(), "6");

    // A second request before the reward: its code is the one paid.
    r.gameplay->OnClickRewardAd(3);
    r.gameplay->OnClickRewardAd(1);
    r.net->completeRewarded(Network::B);
    EXPECT_EQ(r.stored("coinsvalue"), 100);
    EXPECT_EQ(r.stored("hintpref"), -1);
}

TEST(GamePlayPanelTest, WithNoAdAnywhereOnlyTheSelectSoundPlays) {
    Rewards r;
    r.gameplay->OnClickRewardAd(1);
    EXPECT_EQ(r.sounds(), std::vector<std::string>{"select"});
    EXPECT_TRUE(r.netShows().empty());
    EXPECT_EQ(r.stored("coinsvalue"), 0);
}

TEST(GamePlayPanelTest, SkipOnAFreshPanelShowsTheAdAndPaysNothing) {
    Rewards r;
    r.gameplay->OnClickSkipNetB();
    EXPECT_TRUE(r.netShows().empty()) << "nothing ready";
    r.net->setReady(Kind::Rewarded, Network::B, true);
    r.gameplay->OnClickSkipNetB();
    EXPECT_EQ(r.netShows(), std::vector<std::string>{"NetShowRewarded B"});
    r.net->completeRewarded(Network::B);
    EXPECT_EQ(r.stored("unlock"), -1);
    EXPECT_EQ(r.requested(), "");
}

// The two ways a reward reaches the panel's ask: the ad manager's rewarded video, or the
// package's rewarded ad on the second network.
enum class Path { AdManager, Package };

// Readies one path only, asks for code `code` and leaves the ad on screen.
void ask(Rewards& r, Path path, int code) {
    r.net->setReady(Kind::Rewarded, Network::B, path == Path::Package);
    if (path == Path::AdManager) {
        r.ads->_rewardInter->AdUnitID.clear();
        r.ads->_rewardInter->AdView.reset();
        ASSERT_TRUE(r.ads->IsRewardedVideoAvailable());
    }
    r.gameplay->OnClickRewardAd(code);
}

void reward(Rewards& r, Path path) {
    if (path == Path::AdManager) {
        r.sdk->earnReward();
        r.frames(2);
    } else {
        r.net->completeRewarded(Network::B);
    }
}

// The gameplay scene goes (menu, level list, another load) before the reward arrives.
void leaveTheLevel(Rewards& r) {
    r.engine.find("Canvas")->destroy();
    r.frames(1);
    ASSERT_EQ(UIManager_qm::instance.get(), nullptr);
}

// The ad on screen closes and, on the ad manager's path, the next one loads.
void closeAd(Rewards& r, Path path) {
    if (path == Path::Package) return;
    r.sdk->close();
    r.frames(2);
    r.sdk->answerPending(true);
    r.frames(1);
    r.sdk->takeCalls();
}

const char* name(Path p) { return p == Path::AdManager ? "ad manager" : "second network"; }

// The grant is fixed at the ask and paid through the store even when its level has
// gone; a skip or a level bonus then stores its effect without loading a scene.
TEST(GamePlayPanelTest, ARewardArrivingAfterTheLevelWasLeftIsStillPaid) {
    struct Case {
        int code;
        int coins, tubes, hints, unlock;
    } cases[] = {
        {1, 110, 5, 5, 4}, {2, 10, 6, 5, 4},  {3, 10, 5, 6, 4},
        {4, 10, 5, 5, 5},  {5, 260, 5, 5, 4},  // the band under the frozen slider at the ask
    };
    for (Path path : {Path::AdManager, Path::Package}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name(path)) + ", code " + std::to_string(c.code));
            Rewards r(path == Path::AdManager);
            r.engine.store().setInt("coinsvalue", 10);
            r.engine.store().setInt("unlock", 4);
            r.engine.store().setInt("levelvalue1", 4);
            r.showPanel(0.5f);  // the 250 band
            ask(r, path, c.code);
            leaveTheLevel(r);
            r.requested();
            reward(r, path);
            EXPECT_EQ(r.stored("coinsvalue"), c.coins);
            EXPECT_EQ(r.stored("tubepref", 5), c.tubes);
            EXPECT_EQ(r.stored("hintpref", 5), c.hints);
            EXPECT_EQ(r.stored("unlock"), c.unlock);
            EXPECT_EQ(r.stored("levelvalue1"), 4);
            EXPECT_EQ(r.requested(), "") << "no scene loads for a level that has gone";
        }
    }
}

TEST(GamePlayPanelTest, OneAskPaysOnceHoweverOftenItsRewardIsReported) {
    for (Path path : {Path::AdManager, Path::Package}) {
        SCOPED_TRACE(name(path));
        Rewards r(path == Path::AdManager);
        ask(r, path, GamePlayPanel_qm::Coins);
        reward(r, path);
        reward(r, path);
        EXPECT_EQ(r.stored("coinsvalue"), 100);
        leaveTheLevel(r);
        reward(r, path);
        EXPECT_EQ(r.stored("coinsvalue"), 100) << "nor once its level has gone";
    }
}

// The reward of the level bonus after a plain collect of the same showing pays nothing more,
// whether the panel is still there or its scene has gone.
TEST(GamePlayPanelTest, ALevelBonusAfterACollectPaysNothingMore) {
    for (bool gone : {false, true}) {
        for (Path path : {Path::AdManager, Path::Package}) {
            SCOPED_TRACE(std::string(name(path)) + (gone ? ", scene gone" : ", panel still there"));
            Rewards r(path == Path::AdManager);
            r.showPanel(0.5f);
            r.reward->CollectAdRewardClick();  // asks for code 5 on neither path yet
            ask(r, path, GamePlayPanel_qm::LevelBonus);
            r.reward->CollectRewardClick();
            EXPECT_EQ(r.stored("coinsvalue"), 50);
            EXPECT_EQ(r.requested(), "Loading");
            if (gone) leaveTheLevel(r);
            reward(r, path);
            EXPECT_EQ(r.stored("coinsvalue"), 50);
            EXPECT_EQ(r.requested(), "");
        }
    }
}

// The same offer claimed twice while its ad is up asks for one ad; once that ad has paid, or
// has closed (the game comes back from the background), the offer asks again.
TEST(GamePlayPanelTest, ADoubleClaimOnAnOfferAsksForOneAd) {
    auto shows = [](Rewards& r) {
        int n = 0;
        for (const AdCall& c : r.sdk->takeCalls()) n += c.call == "ShowRewarded";
        for (const std::string& s : r.netShows()) n += s == "NetShowRewarded B";
        return n;
    };
    for (Path path : {Path::AdManager, Path::Package}) {
        SCOPED_TRACE(name(path));
        Rewards r(path == Path::AdManager);
        ask(r, path, GamePlayPanel_qm::Coins);
        r.frames(1);
        r.gameplay->OnClickRewardAd(GamePlayPanel_qm::Coins);
        EXPECT_EQ(shows(r), 1);
        reward(r, path);
        EXPECT_EQ(r.stored("coinsvalue"), 100);
        closeAd(r, path);
        r.gameplay->OnClickRewardAd(GamePlayPanel_qm::Coins);
        EXPECT_EQ(shows(r), 1) << "asks again once its ad has paid";
        closeAd(r, path);  // unpaid
        r.gameplay->OnClickRewardAd(GamePlayPanel_qm::Coins);
        EXPECT_EQ(shows(r), 0) << "not before the game is back from the ad";
        r.engine.setApplicationPaused(true);
        r.engine.setApplicationPaused(false);
        r.frames(1);
        r.gameplay->OnClickRewardAd(GamePlayPanel_qm::Coins);
        EXPECT_EQ(shows(r), 1) << "asks again once its ad has closed unpaid";
    }
}

TEST(GamePlayPanelTest, ARefusedShowLeavesTheOfferOpenAndPaysNothing) {
    Rewards r;
    r.net->setReady(Kind::Rewarded, Network::B, true);
    r.net->refuseShows(true);
    r.gameplay->OnClickRewardAd(GamePlayPanel_qm::Hint);
    r.net->completeRewarded(Network::B);  // some other ad's reward
    EXPECT_EQ(r.stored("hintpref"), -1);
    r.net->refuseShows(false);
    r.gameplay->OnClickRewardAd(GamePlayPanel_qm::Hint);
    EXPECT_EQ(r.netShows(), (std::vector<std::string>{"NetShowRewarded B", "NetShowRewarded B"}));
    r.net->completeRewarded(Network::B);
    EXPECT_EQ(r.stored("hintpref"), 6);
}

// Two ads asked for the bonus of one showing (the ad manager's, then the package's own), both
// rewarded after the level has gone: the showing pays once.
TEST(GamePlayPanelTest, ALevelBonusPaysOnceAfterItsPanelHasGone) {
    Rewards r(true);
    r.engine.store().setInt("coinsvalue", 10);
    r.showPanel(0.5f);  // the 250 band
    ask(r, Path::AdManager, GamePlayPanel_qm::LevelBonus);
    ASSERT_NE(r.sdk->onScreen(), nullptr);
    r.net->setReady(Kind::Rewarded, Network::B, true);
    r.gameplay->netBRewarded();  // the same showing's bonus through the package
    ASSERT_EQ(r.netShows(), std::vector<std::string>{"NetShowRewarded B"});
    leaveTheLevel(r);
    r.requested();
    reward(r, Path::Package);
    EXPECT_EQ(r.stored("coinsvalue"), 260);
    reward(r, Path::AdManager);
    EXPECT_EQ(r.stored("coinsvalue"), 260) << "the showing has paid";
    EXPECT_EQ(r.requested(), "");
}

// The panel pays (and loads the next level) only while it is the shown one of the ask: hidden,
// switched off or showing again since, the bonus of the ask goes to the store, no scene loads,
// and a later showing keeps its own payment.
TEST(GamePlayPanelTest, ALevelBonusForAPanelNoLongerShowingGoesToTheStore) {
    enum class After { Hidden, SwitchedOff, ShownAgain };
    for (After after : {After::Hidden, After::SwitchedOff, After::ShownAgain}) {
        SCOPED_TRACE(after == After::Hidden        ? "hidden"
                     : after == After::SwitchedOff ? "switched off"
                                                   : "shown again");
        Rewards r;
        r.engine.store().setInt("coinsvalue", 10);
        r.showPanel(0.5f);  // the 250 band
        ask(r, Path::Package, GamePlayPanel_qm::LevelBonus);
        if (after == After::SwitchedOff) {
            r.reward->setEnabled(false);
        } else {
            r.screen->setActive(false);
            if (after == After::ShownAgain) r.showPanel(0.1f);  // the 100 band
        }
        r.frames(1);
        r.reward->doublerewardbutton->setActive(true);
        reward(r, Path::Package);
        EXPECT_EQ(r.stored("coinsvalue"), 260);
        EXPECT_EQ(r.requested(), "") << "the panel of the ask is not on screen";
        EXPECT_TRUE(r.reward->doublerewardbutton->activeSelf()) << "the panel has not paid";
        if (after == After::ShownAgain) {
            r.reward->CollectRewardClick();
            EXPECT_EQ(r.stored("coinsvalue"), 310) << "the new showing pays its own";
            EXPECT_EQ(r.requested(), "Loading");
        }
    }
}

// A scene opened on its own has no prefmanager: the grants add to what the store holds.
TEST(GamePlayPanelTest, WithoutAPrefmanagerAGrantAddsToTheStoredCount) {
    struct Case {
        int code;
        int coins, tubes, hints, unlock;
        bool leave;  // the level has gone before the reward: a skip is stored, no scene loads
    } cases[] = {
        {GamePlayPanel_qm::Coins, 110, 5, 7, 4, false},     {GamePlayPanel_qm::Tube, 10, 6, 7, 4, false},
        {GamePlayPanel_qm::Hint, 10, 5, 8, 4, false},       {GamePlayPanel_qm::Skip, 10, 5, 7, 5, true},
        {GamePlayPanel_qm::LevelBonus, 260, 5, 7, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        Rewards r;
        r.engine.store().setInt("coinsvalue", 10);
        r.engine.store().setInt("tubepref", 5);
        r.engine.store().setInt("hintpref", 7);
        r.engine.store().setInt("unlock", 4);
        r.engine.find("Services")->destroy();
        r.frames(1);
        ASSERT_EQ(prefmanager::instance.get(), nullptr);
        r.showPanel(0.5f);  // the 250 band
        ask(r, Path::Package, c.code);
        if (c.leave) leaveTheLevel(r);
        reward(r, Path::Package);
        EXPECT_EQ(r.stored("coinsvalue"), c.coins);
        EXPECT_EQ(r.stored("tubepref"), c.tubes);
        EXPECT_EQ(r.stored("hintpref"), c.hints);
        EXPECT_EQ(r.stored("unlock"), c.unlock);
    }
}

TEST(RewardPanelTest, ItPaysAgainOnItsNextShowing) {
    Rewards r;
    r.showPanel(0.5f);
    r.reward->CollectRewardClick();
    EXPECT_EQ(r.requested(), "Loading");  // taken, so the panel stays for its next showing
    r.screen->setActive(false);
    r.showPanel(0.5f);
    r.reward->CollectRewardClick();
    EXPECT_EQ(r.stored("coinsvalue"), 100);
    EXPECT_EQ(r.requested(), "Loading");
}

// The label follows the slider after the slider's animation has moved it, so it
// never shows the band of the frame before.
TEST(RewardPanelTest, TheBandLabelFollowsTheSliderInTheSameFrame) {
    Rewards r;
    r.sliderMotion->tracks.push_back({Animation::Property::SliderValue, Curve::linear(0, 0, 1, 1)});
    r.sliderMotion->length = 1;
    r.showPanel(0);
    for (int i = 0; i < 60; ++i) {
        r.frames(1);
        int band = levelcompeletedoublereward::bandFor(r.slider->value).reward;
        ASSERT_EQ(r.reward->doublerewardtext->text, std::to_string(band)) << "slider at " << r.slider->value;
    }
}

TEST(GamePlayPanelTest, TheInterstitialFallbackShowsAtMostOne) {
    struct Case {
        bool onDefault, onB;
        std::vector<std::string> shows;
    } cases[] = {
        {true, true, {"NetShowInterstitial A"}},
        {false, true, {"NetShowInterstitial B"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        Rewards r;
        r.net->setReady(Kind::Interstitial, Network::A, c.onDefault);  // A is the package's default
        r.net->setReady(Kind::Interstitial, Network::B, c.onB);
        r.gameplay->OnClickMenu();
        EXPECT_EQ(r.netShows(), c.shows) << c.onDefault << c.onB;
    }
}

}  // namespace
}  // namespace qm::testing
