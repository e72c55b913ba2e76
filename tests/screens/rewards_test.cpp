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

// NOTE: one payment per showing, whichever of the two ways runs first.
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

// NOTE: one subscription while enabled, so one completed ad pays one grant.
TEST(GamePlayPanelTest, TheCompletedSubscriptionFollowsEnableDisableAndDestroy) {
    Rewards r;
    auto& event = r.net->rewardedCompleted;
    EXPECT_EQ(event.subscribers(), 1u);
    r.gameplay->setEnabled(false);
    EXPECT_EQ(event.subscribers(), 0u);
    r.gameplay->setEnabled(true);
    r.gameplay->sceneObject().setActive(false);
    r.gameplay->sceneObject().setActive(true);
    EXPECT_EQ(event.subscribers(), 1u);

    r.net->setReady(Kind::Rewarded, Network::B, true);
    r.gameplay->OnClickRewardAd(1);
    r.net->completeRewarded(Network::B);
    EXPECT_EQ(r.stored("coinsvalue"), 100) << "one grant per completed ad";

    r.gameplay->sceneObject().destroy();
    r.frames(1);
    EXPECT_EQ(event.subscribers(), 0u);
    r.net->completeRewarded(Network::B);
    EXPECT_EQ(r.stored("coinsvalue"), 100);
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
