// The simulated cross-network package's answers to shows: one full-screen ad at a time, a
// refusal through the show's failure callback, and the reward of the show that was watched.
#include <gtest/gtest.h>

#include "platform/engine.hpp"
#include "services/ad_sdk_scripted.hpp"
#include "services/services.hpp"
#include "support/frames.hpp"
#include "support/serviced_engine.hpp"

namespace qm {
namespace {

using Kind = CrossNetworkAds::Kind;
using Network = CrossNetworkAds::Network;

using test::frames;

// A show asked while an ad is on screen is refused: its failure callback runs, it is
// recorded as not shown, and the ad on screen keeps its own reward.
TEST(CrossNetworkTest, AShowWhileAnAdIsOnScreenAnswersWithItsFailureAndIsNotRecordedAsShown) {
    EngineConfig cfg;
    cfg.assets = QM_ASSETS_DIR;
    // The package alone puts ads on screen.
    test::ServicedEngine e({.ads = std::make_shared<ScriptedAdSdk>()}, std::move(cfg));
    CrossNetworkAds& net = Services::of(e).crossNetwork();
    std::vector<std::string> heard;
    auto note = [&](std::string what) { return [&heard, what] { heard.push_back(what); }; };
    int shownEvents = 0;
    net.shown.subscribe([&](Kind, Network) { ++shownEvents; });

    net.showRewarded(Network::B, {note("first rewarded"), note("first failed")});
    ASSERT_TRUE(Services::of(e).network().adOnScreen());
    net.showRewarded(Network::A, {note("second rewarded"), note("second failed")});
    net.show(Kind::Interstitial, Network::B, CrossNetworkAds::kDefaultPlacement, {{}, note("third failed")});
    EXPECT_TRUE(heard.empty()) << "the answers come on the main loop";
    frames(e, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"second failed", "third failed"}));
    EXPECT_EQ(shownEvents, 1);

    std::vector<std::string> shown;
    for (const AdCall& c : Services::of(e).network().takeCalls())
        if (c.call.rfind("NetShow", 0) == 0) shown.push_back(c.call + " " + c.extras.at("shown"));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"NetShowRewarded 1", "NetShowRewarded 0", "NetShowInterstitial 0"}));

    heard.clear();
    ASSERT_TRUE(Services::of(e).network().finishOnScreen());
    frames(e, 1);
    ASSERT_TRUE(Services::of(e).network().closeOnScreen());
    frames(e, 2);
    EXPECT_EQ(heard, std::vector<std::string>{"first rewarded"});

    // With nothing on screen any more, a show goes ahead; one that is not ready does nothing.
    Services::of(e).network().setNetworkReady('A', false);
    net.showRewarded(Network::A, {note("not ready rewarded"), note("not ready failed")});
    frames(e, 1);
    EXPECT_FALSE(Services::of(e).network().adOnScreen());
    net.showRewarded(Network::B, {{}, note("fourth failed")});
    EXPECT_TRUE(Services::of(e).network().adOnScreen());
    frames(e, 1);
    EXPECT_EQ(heard, std::vector<std::string>{"first rewarded"});
    EXPECT_EQ(shownEvents, 2);
}

}  // namespace
}  // namespace qm
