// AdScript against the scripted ad SDK, and the reward-code forwarding of showrewardedvideoad.
#include "ads/ad_script.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "ads/show_rewarded_video_ad.hpp"
#include "platform/engine.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"
#include "services/ad_sdk_scripted.hpp"
#include "support/frames.hpp"
#include "support/serviced_engine.hpp"

namespace qm {
namespace {

// Stands in for the gameplay panel: only its name and described operation matter here.
class GamePlayPanel_qm : public Component {
    QM_COMPONENT(GamePlayPanel_qm)
public:
    // Arguments in the order they arrived, so a test can compare the whole sequence and not just a
    // count.
    std::vector<int> codes;
    void OnClickRewardAd(int n) { codes.push_back(n); }
};
void GamePlayPanel_qm::describe(TypeBuilder<GamePlayPanel_qm>& t) {
    t.op(QM_MEMBER(GamePlayPanel_qm, OnClickRewardAd));
}

class AdScriptTest : public ::testing::Test {
protected:
    // `sdk` has to be declared before `engine`: members are initialised in declaration order, and
    // the engine is handed the pointer here.
    AdScriptTest() : engine({.ads = sdk}) {}

    void frames(int n) { test::frames(engine, n); }
    // Starts the script and fills both first loads.
    void startFilled() {
        engine.buildScope([&] { script = &engine.create("AdScript").add<AdScript>(); });
        // The first frame lets the script ask for both ads; the answers given after it take a
        // second frame before the script is checked for loaded ads.
        frames(1);
        sdk->answerPending(true);
        frames(1);
        ASSERT_TRUE(script->interstitial_Ad && script->interstitial_Ad->isLoaded());
        ASSERT_TRUE(script->rewardedAd && script->rewardedAd->isLoaded());
        // Drops the start-up calls, so count() sees just what the test itself causes.
        sdk->takeCalls();
    }
    // Exact match on the call name over what was logged since the last takeCalls(). The log is
    // read and not drained, so several counts can be taken from it.
    int count(const std::string& call) const {
        int n = 0;
        for (const AdCall& c : sdk->calls()) n += c.call == call;
        return n;
    }

    std::shared_ptr<ScriptedAdSdk> sdk = std::make_shared<ScriptedAdSdk>();
    test::ServicedEngine engine;
    AdScript* script = nullptr;
};

TEST_F(AdScriptTest, StartInitialisesThenLoadsBothTestUnitsWithTheConsentExtra) {
    struct Case {
        const char* name;
        int gdpr, npaValue;  // -1: never written
        const char* npa;
    } cases[] = {{"no answer", -1, -1, "1"}, {"accepted", 1, 1, "0"}, {"refused", 1, 0, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's answers; a value left behind would turn a -1 row into an
        // answered one.
        engine.store().deleteAll();
        if (c.gdpr >= 0) writeInt(keys::GDPR.name, c.gdpr);
        if (c.npaValue >= 0) writeInt(keys::NPAValue, c.npaValue);
        sdk->takeCalls();
        engine.buildScope([&] { engine.create("AdScript").add<AdScript>(); });
        frames(1);
        std::vector<AdCall> calls = sdk->takeCalls();
        // Scripts from earlier cases are still in the engine with their loads unanswered, so
        // exactly three calls also shows that they ask for nothing on this frame.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].call, "Initialize");
        EXPECT_EQ(calls[1].call, "LoadInterstitial");
        EXPECT_EQ(calls[1].unit, TestAdUnits::kInterstitial);
        EXPECT_EQ(calls[2].call, "LoadRewarded");
        EXPECT_EQ(calls[2].unit, TestAdUnits::kRewarded);
        for (std::size_t i = 1; i < calls.size(); ++i)
            EXPECT_EQ(calls[i].extras, (std::map<std::string, std::string>{{"npa", c.npa}}));
    }
}

TEST_F(AdScriptTest, ShowsWithNothingLoadedDoNothing) {
    engine.buildScope([&] { script = &engine.create("AdScript").add<AdScript>(); });
    frames(1);
    // Both loads are still unanswered at this point. With the log emptied, a show or a repeated
    // request would be the first thing in it.
    sdk->takeCalls();
    script->ShowInterstitial();
    script->ShowRewardedVideo();
    EXPECT_TRUE(sdk->calls().empty());
    EXPECT_EQ(sdk->onScreen(), nullptr);
}

// A completed view asks once, at the close, not also at the reward; a failed show
// counts as a close.
TEST_F(AdScriptTest, TheRewardedAdIsRequestedOncePerViewAndTheOldOneDestroyedOnce) {
    enum class End { EarnedThenClosed, Closed, FailedToShow };
    for (End end : {End::EarnedThenClosed, End::Closed, End::FailedToShow}) {
        SCOPED_TRACE(static_cast<int>(end));
        startFilled();
        // Holding a reference keeps the old ad alive after the script lets go of it, so
        // destroyed() and the pointer comparison below can still be read.
        std::shared_ptr<RewardedAd> shown = script->rewardedAd;
        script->ShowRewardedVideo();
        ASSERT_EQ(sdk->onScreen(), shown);
        if (end == End::FailedToShow) {
            sdk->failShow();
        } else {
            sdk->open();
            // The join puts the report before the two frames, so they would reveal a load caused
            // by the reward alone.
            if (end == End::EarnedThenClosed) sdk->earnRewardOnThread().join();
            frames(2);
            EXPECT_EQ(count("LoadRewarded"), 0) << "nothing asked before the close";
            sdk->close();
        }
        // More than one frame, so that a second request or destroy arriving late would be counted
        // too.
        frames(3);
        EXPECT_EQ(count("LoadRewarded"), 1);
        EXPECT_EQ(count("DestroyRewarded"), 1);
        EXPECT_TRUE(shown->destroyed());
        EXPECT_NE(script->rewardedAd, shown);
        // Takes this round's script away before startFilled() builds the next one, so the counts
        // of a round come from a single script.
        script->sceneObject().destroy();
        frames(1);
    }
}

TEST_F(AdScriptTest, AnInterstitialShowRequestsAtOnceAndKeepsTheShownAdUntilItCloses) {
    startFilled();
    std::shared_ptr<InterstitialAd> shown = script->interstitial_Ad;
    script->ShowInterstitial();
    // No frame has run since the show, so the next load is requested inside ShowInterstitial()
    // itself, unlike the rewarded ad's, which waits for the close.
    EXPECT_EQ(count("ShowInterstitial"), 1);
    EXPECT_EQ(count("LoadInterstitial"), 1);
    EXPECT_NE(script->interstitial_Ad, shown);
    sdk->open();
    frames(3);
    EXPECT_FALSE(shown->destroyed()) << "still on screen";
    sdk->close();
    frames(1);
    EXPECT_TRUE(shown->destroyed());
    EXPECT_EQ(count("DestroyInterstitial"), 1);
    EXPECT_FALSE(script->interstitial_Ad->destroyed());
    EXPECT_EQ(count("LoadInterstitial"), 1) << "the close asks nothing more";
}

TEST_F(AdScriptTest, ShowrewardedvideoadHandsItsCodeToTheActiveGameplayPanel) {
    showrewardedvideoad* button = nullptr;
    GamePlayPanel_qm* hidden = nullptr;
    engine.buildScope([&] {
        button = &engine.create("Button").add<showrewardedvideoad>();
        hidden = &engine.create("HiddenPanel").add<GamePlayPanel_qm>();
        hidden->sceneObject().setActive(false);
    });
    button->OnShowrewardedad(3);  // only an inactive panel: nothing to call
    EXPECT_TRUE(hidden->codes.empty());

    GamePlayPanel_qm* panel = nullptr;
    engine.buildScope([&] { panel = &engine.create("Panel").add<GamePlayPanel_qm>(); });
    for (int n : {2, 5}) button->OnShowrewardedad(n);
    EXPECT_EQ(panel->codes, (std::vector<int>{2, 5}));
    // The inactive panel is still there beside the active one, so this shows that it is passed
    // over and not merely called last.
    EXPECT_TRUE(hidden->codes.empty());
}

}  // namespace
}  // namespace qm
