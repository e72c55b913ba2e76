// The "AdTest" scene opened on its own, as a developer does: its log line, the consent dialog
// over its buttons, and that every full-screen ad the game shows keeps the app-open ad away
// from the return that follows it.
#include <chrono>

#include "ads/ads_manager_wrapper.hpp"
#include "ads/app_open.hpp"
#include "scene_fixture.hpp"
#include "services/services.hpp"

namespace qm::testing {
namespace {

class AdTestScene : public SceneTest {
protected:
    // The scene with the consent answered and the ads started and loaded.
    void openWithAds() {
        prepare = [](Store& s) { s.setInt("GDPR", 1); };
        open("AdTest");
        ASSERT_TRUE(press("Canvas/Init"));
        seconds(3);
        manager = AdsManagerWrapper::Instance.get();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->InitSucceded);
        ASSERT_NE(manager->_appOpen->AdView, nullptr) << "an app-open ad is on hand";
    }
    int appOpenShows() {
        int n = 0;
        for (const AdCall& c : Services::of(*engine).network().takeCalls()) n += c.call == "ShowAppOpen";
        return n;
    }
    static bool overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }

    AdsManagerWrapper* manager = nullptr;
};

TEST_F(AdTestScene, TheLogLineShowsTheLoadersProgressWhenTheSceneIsOpenedOnItsOwn) {
    openWithAds();
    std::vector<std::string> lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(text("Canvas/Log"), lines.back());
}

TEST_F(AdTestScene, TheConsentDialogLeavesEveryButtonAndTheLogLineInSight) {
    open("AdTest");
    ASSERT_TRUE(shown("Canvas/Consent/GDPR")) << "a fresh install has not answered";
    Rect dialog = part<Image>("Canvas/Consent/GDPR").screenRect();
    int buttons = 0;
    for (const auto& child : object("Canvas").children()) {
        Button* b = child->get<Button>();
        if (!b) continue;
        ++buttons;
        EXPECT_FALSE(overlap(child->get<Image>()->screenRect(), dialog)) << child->name;
    }
    EXPECT_EQ(buttons, 12);
    EXPECT_FALSE(overlap(part<Text>("Canvas/Log").screenRect(), dialog));
}

// The second network's ads and the direct ad script's ads are the game's own
// full-screen ads too: the return after them shows no app-open ad.
TEST_F(AdTestScene, NoAppOpenAdFollowsAFullScreenAdOfTheGame) {
    using Kind = CrossNetworkAds::Kind;
    using Network = CrossNetworkAds::Network;
    struct Case {
        const char* name;
        std::function<void()> show;  // empty: no ad, the app only leaves and returns
    } cases[] = {
        {"no ad first: the app-open ad greets the return", {}},
        {"the second network's interstitial",
         [this] { Services::of(*engine).crossNetwork().show(Kind::Interstitial, Network::B); }},
        {"the second network's rewarded ad",
         [this] { Services::of(*engine).crossNetwork().showRewarded(Network::B); }},
        {"the first network's rewarded ad",
         [this] { Services::of(*engine).crossNetwork().showRewarded(Network::A); }},
        {"the manager's interstitial, served by the second network",
         [this] {
             manager->_inter->AdUnitID = {"house-nofill"};
             manager->_inter->AdView.reset();
             manager->_inter->AdLoading = true;  // nothing held and no load: the package serves
             manager->ShowInterstitial();
         }},
        {"the direct interstitial", [this] { ASSERT_TRUE(press("Canvas/DirectInterstitial")); }},
        {"the direct rewarded ad", [this] { ASSERT_TRUE(press("Canvas/DirectRewarded")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWithAds();
        AppOpen::Time1ForAds = AppOpen::Clock::time_point::min();  // the 30 s rule is met
        manager->AdShown = false;
        appOpenShows();
        if (c.show) {
            c.show();
            frames(2);
            ASSERT_TRUE(Services::of(*engine).network().adOnScreen()) << "the ad went on screen";
            ASSERT_TRUE(engine->applicationPaused()) << "the ad sends the game to the background";
            ASSERT_TRUE(Services::of(*engine).network().closeOnScreen());
        } else {
            engine->setApplicationPaused(true);
            frames(1);
            engine->setApplicationPaused(false);
        }
        frames(3);
        EXPECT_EQ(appOpenShows(), c.show ? 0 : 1);
    }
}

}  // namespace
}  // namespace qm::testing
