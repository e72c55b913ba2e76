// The ad manager and its five format loaders, driven through the scripted ad SDK with the
// engine's fixed 1/60 s ticks: start-up, the gate, unit-id fallback, rewards, banners,
// the app-open rule and consent in every request.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "progress/prefmanager.hpp"
#include "services/ad_sdk_scripted.hpp"
#include "support/ad_manager.hpp"
#include "support/frames.hpp"
#include "support/serviced_engine.hpp"

namespace qm {
namespace {

using test::kStep;
using Clock = AppOpen::Clock;

// A configuration that differs from the default in its clock alone, built in a function so that it
// can be used in the fixture's initialiser list.
EngineConfig withClock(std::shared_ptr<UtcClock> clock) {
    EngineConfig cfg;
    cfg.clock = std::move(clock);
    return cfg;
}

// One engine with one manager, whose loaders ask the scripted SDK for ads. A load stays pending
// until a test fills or fails it, and a frame then carries the result to the loader, which is why
// most answers here are followed by frames(1).
class Ads : public ::testing::Test {
protected:
    Ads() : engine({.ads = sdk, .crossNetwork = net}, withClock(clock)) {
        // A static that outlives the engine; a time left by an earlier test would otherwise decide
        // the first resume in this one.
        AppOpen::Time1ForAds = Clock::time_point::min();
        engine.buildScope([&] {
            SceneObject& o = engine.create("AdsManager");
            panel = &o.createChild("RewardPanel");
            panel->setActive(false);
            // Several units for each listed format, so falling back to the next unit can be seen.
            // The ids "cp0" and "rect0" that tests expect are not listed and come from the
            // helper's defaults.
            m = &test::addAdsManager(o, {.inter = {"inter0", "inter1", "inter2"},
                                         .rewarded = {"rew0", "rew1"},
                                         .banner = {"banner0", "banner1"},
                                         .appOpen = {"open0", "open1"},
                                         .rewardInter = {"ri0", "ri1"}});
            m->RewardPanel = panel;
            // The manager's on-screen text; the unit walk below reads the last message from it.
            m->_log = &o.createChild("Log").add<Text>();
        });
    }
    void frames(int n) { test::frames(engine, n); }
    // Start-up through to InitSucceded, every full-screen load filled.
    void startUp() { ASSERT_TRUE(test::startAdsFilled(engine, *m, *sdk)); }
    // Fills every load pending now and runs the frame that delivers the results. A load first
    // requested during that frame stays pending.
    void fillAll() {
        sdk->answerPending(true);
        frames(1);
    }
    // Calls whose name starts with `prefix`, as copies in log order: "Load" collects the loads of
    // all formats, "LoadBanner" those of banners. The log itself is left as it was.
    std::vector<AdCall> callsNamed(const std::string& prefix) const {
        std::vector<AdCall> out;
        for (const AdCall& c : sdk->calls())
            if (c.call.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // The first unanswered load of the format, or null if there is none, so tests check for null
    // where a missing load is the thing being tested.
    std::shared_ptr<AdObject> pending(AdFormat format) const {
        for (auto& ad : sdk->pendingLoads())
            if (ad->format() == format) return ad;
        return nullptr;
    }

    std::shared_ptr<ScriptedAdSdk> sdk = std::make_shared<ScriptedAdSdk>();
    std::shared_ptr<ScriptedCrossNetworkAds> net = std::make_shared<ScriptedCrossNetworkAds>();
    // A fixed date, 50 years of 365 days after the clock's epoch, so the time rules do not depend
    // on when the tests run.
    std::shared_ptr<ManualUtcClock> clock =
        std::make_shared<ManualUtcClock>(Clock::time_point{} + std::chrono::hours(24 * 365 * 50));
    test::ServicedEngine engine;
    LogCapture log;
    // A reference into `clock`, so adding to it moves the engine's time. It has to be declared
    // after `clock`.
    Clock::time_point& now = clock->at;  // what the engine's clock reads
    AdsManagerWrapper* m = nullptr;
    SceneObject* panel = nullptr;
};

TEST_F(Ads, TheFirstManagerWinsAndIsKeptAcrossLoads) {
    engine.scenes().add("MainMenu", [](Engine&) {});
    SceneObject* copy = nullptr;
    engine.buildScope([&] {
        copy = &engine.create("AdsManagerAgain");
        copy->add<AdsManagerWrapper>();
    });
    // A Ref can be asked whether its object still exists; the raw pointer could not be used for
    // that once the object is gone.
    Ref<SceneObject> copyRef(copy);
    engine.scenes().load("MainMenu");
    frames(2);
    EXPECT_FALSE(copyRef) << "a later duplicate removes its own object";
    // The scene load in between has left the first manager in place, and the duplicate has not
    // taken over Instance.
    EXPECT_EQ(AdsManagerWrapper::Instance, m);
}

TEST_F(Ads, WithoutTestDevicesNoRequestConfigurationIsSet) {
    m->initialize(true);
    // The fixture sets no test device ids, so the configuration call is left out and Initialize
    // stands alone.
    ASSERT_EQ(sdk->calls().size(), 1u);
    EXPECT_EQ(sdk->calls()[0].call, "Initialize");
}

TEST_F(Ads, StartUpConfiguresTestDevicesFirstThenLoadsInTurnPointTwoSecondsApart) {
    m->testDeviceIds = {"dev-1", "dev-2"};
    m->initialize(false);
    ASSERT_EQ(sdk->calls().size(), 2u);
    EXPECT_EQ(sdk->calls()[0].call, "SetRequestConfiguration");
    EXPECT_EQ(sdk->calls()[0].extras.at("testDeviceIds"), "dev-1,dev-2");
    EXPECT_EQ(sdk->calls()[1].call, "Initialize");
    EXPECT_TRUE(log.contains("Init Called"));
    // Half a second at 1/60 s a tick, longer than the 0.2 s between loads, so a sequence that
    // started before the SDK was ready would show up here.
    frames(30);
    EXPECT_EQ(sdk->calls().size(), 2u) << "no load before the SDK is ready";

    sdk->completeInitialization({{"HouseAds", {AdapterStatus::State::Ready, "", 0}},
                                 {"Other", {AdapterStatus::State::NotReady, "", 0}}});
    std::vector<std::pair<std::string, double>> loads;  // unit, game time of its load
    std::size_t seen = sdk->calls().size();
    // One and a half seconds. Four gaps of 0.2 s plus up to a frame each end before 0.9 s, so the
    // remaining frames also show that no sixth load follows.
    for (int i = 0; i < 90; ++i) {
        frames(1);
        // Stepping one frame at a time lets each new call be stamped with the game time of the
        // frame it appeared in.
        for (; seen < sdk->calls().size(); ++seen)
            loads.push_back({sdk->calls()[seen].unit, engine.time().time});
        // The gate has to open on the very frame of the app-open load, the last in turn: shut on
        // every frame before it and open on every frame after.
        bool appOpenAsked = !loads.empty() && loads.back().first == "open0";
        EXPECT_EQ(m->InitSucceded, appOpenAsked) << "at frame " << i;
    }
    EXPECT_TRUE(log.contains("Adapter: HouseAds is initialized."));
    EXPECT_TRUE(log.contains("Adapter: Other not ready."));
    EXPECT_TRUE(log.contains("Init Success"));
    ASSERT_EQ(loads.size(), 5u);
    const char* order[] = {"inter0", "rew0", "cp0", "ri0", "open0"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(loads[i].first, order[i]);
        if (i == 0) continue;
        double gap = loads[i].second - loads[i - 1].second;
        // The wait ends on a whole frame, so a gap may exceed 0.2 s by up to one tick but must not
        // fall short; 1e-9 absorbs rounding in the summed times.
        EXPECT_GE(gap, 0.2 - 1e-9) << order[i];
        EXPECT_LE(gap, 0.2 + kStep + 1e-9) << order[i];
    }

    // A second initialize reloads every full-screen format.
    sdk->takeCalls();
    // The loads of the first round have not been answered, so this also shows that a load in
    // progress does not hold back the new sequence.
    m->initialize(false);
    sdk->completeInitialization();
    frames(60);
    std::vector<std::string> again;
    // The log also holds the configuration and Initialize calls, so only names that begin with
    // "Load" are compared.
    for (const AdCall& c : sdk->calls())
        if (c.call.rfind("Load", 0) == 0) again.push_back(c.unit);
    EXPECT_EQ(again, (std::vector<std::string>{"inter0", "rew0", "cp0", "ri0", "open0"}));
}

TEST_F(Ads, BeforeStartUpHasFinishedTheGatedOperationsDoNothing) {
    m->initialize(true);
    sdk->completeInitialization();
    frames(1);  // the first loads have begun, the gate is still shut
    ASSERT_FALSE(m->InitSucceded);
    // Fills what has been requested so far, so the interstitial calls below are turned away by the
    // gate and not for want of an ad.
    sdk->answerPending(true);
    frames(1);
    std::size_t before = sdk->calls().size();
    int paid = 0;
    // Set by hand so that a hide getting past the gate would be noticed, since hiding clears this
    // flag.
    m->TopBannerCalled = true;
    m->ShowInterstitial();
    m->ShowCpinterstitial();
    m->ShowRewardedVideo([&] { ++paid; });
    m->ShowRewardedInterStitial([&] { ++paid; });
    m->ShowBanner(AdPosition::Bottom, BannerSize::smartBanner());
    m->ShowRectBanner(AdPosition::Bottom, BannerSize::mediumRectangle());
    m->HideBanner();
    m->HideRectBanner();
    m->ShowAppOpen();
    EXPECT_FALSE(m->IsInterstitialAvailable());
    EXPECT_FALSE(m->IsRewardedVideoAvailable());
    EXPECT_FALSE(m->IsRewardedInterAvailable());
    // With no ad on screen this must not pay either of the actions passed above.
    sdk->earnReward();
    frames(2);
    // The log has not grown, which covers shows, loads and destroys together.
    EXPECT_EQ(sdk->calls().size(), before);
    EXPECT_EQ(sdk->onScreen(), nullptr);
    EXPECT_TRUE(m->TopBannerCalled);
    EXPECT_FALSE(m->AdShown);
    EXPECT_EQ(paid, 0);

    // Not gated: with no rewarded interstitial held, the interstitial path runs at once.
    m->ShowRewardedInterStitialHandler();
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_NE(sdk->onScreen(), nullptr);
    // The interstitial filled before the gate was tested, now on screen without any further frame.
    EXPECT_EQ(sdk->onScreen()->unitId(), "inter0");
}

TEST_F(Ads, EachFormatWalksItsUnitsInOrderAndRestartsFromTheFirst) {
    struct Case {
        const char* name;
        AdFormat format;
        // For each format but the banner, an availability check or a show is enough to start a
        // load when none is running.
        std::function<void(AdsManagerWrapper&)> ask;  // a request that starts a load when resting
        // Start of the log line for a load; the unit's index follows, so unit "b" gives the text
        // plus "1".
        const char* loading;
        const char* failed;
    } cases[] = {
        {"interstitial", AdFormat::Interstitial, [](AdsManagerWrapper& w) { w.IsInterstitialAvailable(); },
         "Inter Loading with ID Number", "Inter Failed to Load"},
        {"rewarded", AdFormat::Rewarded, [](AdsManagerWrapper& w) { w.IsRewardedVideoAvailable(); },
         "Rewarded Loading with ID Number", "Rewarded Failed to Load"},
        {"rewarded interstitial", AdFormat::RewardedInterstitial,
         [](AdsManagerWrapper& w) { w.IsRewardedInterAvailable(); }, "RewardInterStitial Loading ID Number",
         "RewardInterStitial Failed to Load"},
        {"banner", AdFormat::Banner,
         [](AdsManagerWrapper& w) {
             // Clears the manager's banner flag first; otherwise the second pass would be refused
             // before it reached the loader.
             w.HideBanner();
             w.ShowBanner(AdPosition::Bottom, BannerSize::smartBanner());
         },
         "Banner Loading with ID Number", "Banner Failed to Load"},
        {"app-open", AdFormat::AppOpen, [](AdsManagerWrapper& w) { w.ShowAppOpen(); },
         "Open Ad Loading ID Number", "App Open Failed to Load"},
    };
    m->_inter->AdUnitID = {"a", "b", "c"};
    m->_rewarded->AdUnitID = m->_rewardInter->AdUnitID = m->_banner->AdUnitID = m->_appOpen->AdUnitID =
        m->_inter->AdUnitID;
    m->initialize(true);
    sdk->completeInitialization();
    frames(60);
    sdk->answerPending(false);  // every start-up load fails through all its units
    // A failure leads to the next unit a frame later, so a few rounds are needed to use up three
    // units for every format. Afterwards no load is pending and each format rests.
    for (int i = 0; i < 4; ++i) sdk->answerPending(false), frames(1);
    ASSERT_TRUE(m->InitSucceded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int pass = 0; pass < 2; ++pass) {  // the second pass starts again at unit 0
            log.take();
            c.ask(*m);
            // Fails one unit at a time and expects the next after a single frame. After "c" the
            // walk stops by itself and leaves nothing pending until the next request.
            for (const char* unit : {"a", "b", "c"}) {
                auto ad = pending(c.format);
                ASSERT_NE(ad, nullptr);
                EXPECT_EQ(ad->unitId(), unit);
                sdk->failLoad(*ad);
                frames(1);
            }
            EXPECT_EQ(pending(c.format), nullptr);
            auto lines = log.take();
            // Other messages may be logged during the walk; only this format's loading lines and
            // its failure line are kept for the comparison.
            std::erase_if(lines,
                          [&](const std::string& l) { return l.rfind(c.loading, 0) != 0 && l != c.failed; });
            std::string L = c.loading;
            // The failure is logged once, after the last unit, and not once per unit.
            EXPECT_EQ(lines, (std::vector<std::string>{L + "0", L + "1", L + "2", c.failed}));
            EXPECT_EQ(m->_log->text, c.failed);
        }
    }
}

TEST_F(Ads, TheUnitThatDeliveredIsKeptAndTheReloadAfterUseStartsAtTheFirst) {
    startUp();
    m->ShowInterstitial();  // the start-up ad from inter0
    sdk->close();
    frames(1);
    // Closing the start-up ad has begun a load at inter0 again. Failing that moves on to inter1,
    // which is then filled, so the held ad comes from index 1.
    sdk->failLoad(*pending(AdFormat::Interstitial));
    frames(1);
    sdk->fill(*pending(AdFormat::Interstitial));
    frames(1);
    EXPECT_EQ(m->_inter->AdCount, 1);
    EXPECT_TRUE(log.contains("Inter Loaded with ID Number1"));
    ASSERT_TRUE(m->IsInterstitialAvailable());
    m->ShowInterstitial();
    EXPECT_TRUE(m->AdShown);
    // A shared reference, so destroyed() can still be asked after the loader has dropped the ad.
    auto shown = sdk->onScreen();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->unitId(), "inter1");
    sdk->close();
    frames(1);
    EXPECT_TRUE(shown->destroyed());
    // Filtered by unit, because the log also covers the inter0 ad that was shown before.
    EXPECT_EQ(
        std::count_if(sdk->calls().begin(), sdk->calls().end(),
                      [](const AdCall& c) { return c.call == "DestroyInterstitial" && c.unit == "inter1"; }),
        1)
        << "destroyed once";
    ASSERT_NE(pending(AdFormat::Interstitial), nullptr);
    // The search begins at index 0 again although inter1 was the unit that delivered.
    EXPECT_EQ(pending(AdFormat::Interstitial)->unitId(), "inter0");

    // Nothing loaded: the second network's interstitial is asked for instead.
    m->ShowInterstitial();
    ASSERT_FALSE(net->calls().empty());
    EXPECT_EQ(net->calls().back().call, "NetShowInterstitial");
    EXPECT_EQ(net->calls().back().extras.at("network"), "B");
}

TEST_F(Ads, AnEmptyUnitListStartsNoLoadAndAFailedShowCountsAsAClose) {
    // Emptied before start-up, so the loader meets the empty list when its turn in the load
    // sequence comes.
    m->_cp->AdUnitID.clear();
    startUp();
    EXPECT_TRUE(callsNamed("LoadInterstitial").size() == 1u);
    // The flag has to stay clear: nothing was requested, so no answer would come to reset it.
    EXPECT_FALSE(m->_cp->AdLoading);
    m->ShowInterstitial();
    sdk->failShow();
    frames(1);
    // The slot may already hold the object of the next load, so either an empty slot or an ad not
    // yet loaded is accepted.
    EXPECT_FALSE(m->_inter->AdView && m->_inter->AdView->isLoaded());
    ASSERT_NE(pending(AdFormat::Interstitial), nullptr) << "the next load started";
}

// Rewarded and rewarded interstitial pay the same way.
struct RewardCase {
    const char* name;
    std::function<void(AdsManagerWrapper&, RewardAction)> show;
    // Rewarded needs an explicit LoadAd() to have a second ad ready. The rewarded interstitial's
    // entry is empty because showing one already leaves the next load pending.
    std::function<void(AdsManagerWrapper&)> startNextLoad;  // while the first ad is on screen
    AdFormat format;
};
const RewardCase kRewardCases[] = {
    {"rewarded", [](AdsManagerWrapper& w, RewardAction a) { w.ShowRewardedVideo(std::move(a)); },
     [](AdsManagerWrapper& w) { w._rewarded->LoadAd(); }, AdFormat::Rewarded},
    {"rewarded interstitial",
     [](AdsManagerWrapper& w, RewardAction a) { w.ShowRewardedInterStitial(std::move(a)); },
     [](AdsManagerWrapper&) {}, AdFormat::RewardedInterstitial},
};

TEST_F(Ads, TheRewardRunsOnceOnTheFrameAfterTheReport) {
    startUp();
    for (const RewardCase& c : kRewardCases) {
        for (bool fromThread : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromThread ? ", report from another thread" : ""));
            if (c.format == AdFormat::Rewarded && !m->IsRewardedVideoAvailable()) fillAll();
            if (c.format == AdFormat::RewardedInterstitial && !m->IsRewardedInterAvailable()) fillAll();
            int paid = 0;
            c.show(*m, [&] { ++paid; });
            ASSERT_NE(sdk->onScreen(), nullptr);
            Component* loader = c.format == AdFormat::Rewarded ? static_cast<Component*>(m->_rewarded.get())
                                                               : m->_rewardInter.get();
            for (int i = 0; i < 2; ++i) loader->setEnabled(false), loader->setEnabled(true);  // double enable
            std::atomic<int> wakes{0};
            engine.mainLoopQueue()->onPost([&] { ++wakes; });
            if (fromThread)
                sdk->earnRewardOnThread().join();
            else
                sdk->earnReward();
            EXPECT_EQ(paid, 0) << "never on the SDK's call";
            EXPECT_EQ(wakes, 1) << "the report wakes a loop that sleeps while nothing is due";
            engine.mainLoopQueue()->onPost({});
            frames(1);
            EXPECT_EQ(paid, 1);
            frames(3);
            sdk->close();
            frames(2);
            EXPECT_EQ(paid, 1);
            fillAll();
        }
    }
}

TEST_F(Ads, ASecondShowPaysAPendingReportToTheActionItBelongsTo) {
    startUp();
    for (const RewardCase& c : kRewardCases) {
        SCOPED_TRACE(c.name);
        int first = 0, second = 0;
        c.show(*m, [&] { ++first; });
        auto firstAd = sdk->onScreen();
        c.startNextLoad(*m);
        // The second ad is made ready while the first is still on screen, so the second show needs
        // no wait and can come before the pending reward is handed over.
        sdk->fill(*pending(c.format));
        frames(1);
        sdk->earnReward();
        sdk->close();
        c.show(*m, [&] { ++second; });  // before the frame that would hand the first report over
        ASSERT_NE(sdk->onScreen(), nullptr);
        EXPECT_NE(sdk->onScreen(), firstAd);
        // No frame has run since the report, so the second show has to settle it, with the first
        // action, before its own action takes the place.
        EXPECT_EQ(first, 1);
        frames(2);
        EXPECT_EQ(first, 1);
        // The second action waits for its own report; the earlier one must not count for both
        // views.
        EXPECT_EQ(second, 0);
        sdk->earnReward();
        frames(1);
        EXPECT_EQ(second, 1);
        EXPECT_EQ(first, 1);
        sdk->close();
        frames(1);
        fillAll();
    }
}

TEST_F(Ads, BannerShowAndHideSequences) {
    startUp();
    auto bannerLoads = [&] { return callsNamed("LoadBanner").size(); };
    m->ShowBanner(AdPosition::Bottom, BannerSize::smartBanner());
    m->ShowBanner(AdPosition::Top, BannerSize::banner());  // refused by the manager
    EXPECT_EQ(bannerLoads(), 1u);
    // The flag is shared by the two slots, so hiding the rectangle lets the next ShowBanner()
    // through the manager although the banner itself is still there.
    m->HideRectBanner();                                   // clears the flag of this slot too
    m->ShowBanner(AdPosition::Top, BannerSize::banner());  // reaches the loader, which is loading
    EXPECT_EQ(bannerLoads(), 1u);
    auto first = m->_banner->AdView;
    ASSERT_NE(first, nullptr);
    // Still the first request's position and size: a request made during loading is dropped and
    // not stored for later.
    EXPECT_EQ(first->position(), AdPosition::Bottom);
    EXPECT_EQ(first->size(), BannerSize::smartBanner());

    // Hidden while loading, then asked for again at once: the new request is served and the
    // hidden banner never comes back.
    m->HideBanner();
    EXPECT_TRUE(first->destroyed());
    m->ShowBanner(AdPosition::Top, BannerSize::banner());
    ASSERT_EQ(bannerLoads(), 2u);
    // The hidden banner's failure arrives late. If the loader took it for the current request, it
    // would move on to the next unit, but AdCount is still 0 below.
    sdk->failLoad(*first);
    sdk->fill(*pending(AdFormat::Banner));
    frames(1);
    ASSERT_NE(m->_banner->AdView, nullptr);
    EXPECT_TRUE(m->_banner->AdView->onScreen());
    EXPECT_EQ(m->_banner->AdView->position(), AdPosition::Top);
    EXPECT_EQ(m->_banner->AdCount, 0);
    EXPECT_TRUE(log.contains("Banner Loaded with ID Number0"));
    EXPECT_EQ(callsNamed("DestroyBanner").size(), 1u);

    // The rectangle slot ignores the flag and keeps its own banner.
    m->ShowRectBanner(AdPosition::Bottom, BannerSize::mediumRectangle());
    m->ShowRectBanner(AdPosition::Top, BannerSize::mediumRectangle());
    // Two banner loads from above plus one rectangle; the second rectangle request adds none while
    // the first is in place.
    EXPECT_EQ(bannerLoads(), 3u);
    EXPECT_EQ(callsNamed("LoadBanner").back().unit, "rect0");
}

TEST_F(Ads, AppOpenOnResumeFollowsTheThirtySecondRule) {
    startUp();
    auto appOpenShows = [&] { return callsNamed("ShowAppOpen").size(); };
    // Leaves the application and comes back; the rule is applied during the call, so the checks
    // need no frame after it.
    auto resume = [&] {
        engine.setApplicationPaused(true);
        engine.setApplicationPaused(false);
    };
    resume();  // the first resume passes: the time starts at the earliest date
    EXPECT_EQ(appOpenShows(), 1u);
    EXPECT_TRUE(m->AdShown) << "the shown mark is kept";
    sdk->close();
    // Well past thirty seconds, so it is the mark left by the previous show, not the time, that
    // holds the ad back.
    now += std::chrono::seconds(60);
    resume();  // the resume after that ad closed shows none, and clears the mark
    EXPECT_EQ(appOpenShows(), 1u);
    EXPECT_FALSE(m->AdShown);

    struct Case {
        double after;  // seconds since the last show on resume
        bool adShown;  // one of the game's full-screen ads was shown before the trip away
        bool shows;
    } cases[] = {{29.0, false, false}, {30.0, false, false}, {30.5, false, true}, {45.0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("after " + std::to_string(c.after) + (c.adShown ? " with AdShown" : ""));
        fillAll();
        ASSERT_NE(m->_appOpen->AdView, nullptr);
        // Sets the last show directly, so each row's time counts from here whatever the rows
        // before it did.
        AppOpen::Time1ForAds = now;
        now += std::chrono::milliseconds(static_cast<int>(c.after * 1000));
        m->AdShown = c.adShown;
        std::size_t before = appOpenShows();
        resume();
        EXPECT_EQ(appOpenShows(), before + (c.shows ? 1 : 0));
        // The mark ends up true only if this resume showed an ad. In the last row it goes from
        // true to false, so that resume uses it up.
        EXPECT_EQ(m->AdShown, c.shows);
        sdk->close();
        frames(1);
    }
}

TEST_F(Ads, AppOpenBeforeStartUpDoesNothingAndShowAppOpenMarksEvenWithoutAnAd) {
    m->AdShown = true;
    engine.setApplicationPaused(true);
    engine.setApplicationPaused(false);
    // Still true, so the resume neither showed an ad nor cleared the mark.
    EXPECT_TRUE(m->AdShown) << "unchanged before start-up";
    EXPECT_TRUE(callsNamed("ShowAppOpen").empty());

    m->AdShown = false;
    startUp();
    m->_appOpen->AdView.reset();  // nothing on hand, and nothing loading
    // Cleared along with the ad, so the loader counts as resting and ShowAppOpen() can start a new
    // load.
    m->_appOpen->AdLoading = false;
    std::size_t loads = callsNamed("LoadAppOpen").size();
    m->ShowAppOpen();
    EXPECT_TRUE(callsNamed("ShowAppOpen").empty());
    // Compared with the count taken just before, since start-up has already logged a load of its
    // own.
    EXPECT_EQ(callsNamed("LoadAppOpen").size(), loads + 1);
    EXPECT_TRUE(m->AdShown);
}

// "npa" = "0" (personalised) only after an accept; every format asks the same.
TEST_F(Ads, ConsentDecidesTheNpaExtraOfAllFiveFormats) {
    struct Case {
        const char* name;
        int gdpr, npaValue;  // -1: never written
        const char* npa;
    } cases[] = {{"no answer", -1, -1, "1"}, {"accepted", 1, 1, "0"}, {"refused", 1, 0, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store; the refused one then differs from the accepted one
        // only in its second value, which shows that an answer alone is not consent.
        engine.store().deleteAll();
        if (c.gdpr >= 0) writeInt(keys::GDPR.name, c.gdpr);
        if (c.npaValue >= 0) writeInt(keys::NPAValue, c.npaValue);
        sdk->takeCalls();
        // Frees the banner slot from the previous case, so the ShowBanner() below makes a new
        // request with the new consent.
        m->HideBanner();
        m->initialize(true);
        sdk->completeInitialization();
        // One second covers the whole load sequence and opens the gate, which the banner request
        // needs.
        frames(60);
        m->ShowBanner(AdPosition::Bottom, BannerSize::smartBanner());
        std::set<std::string> formats;
        for (const AdCall& call : callsNamed("Load")) {
            formats.insert(call.call);
            // Compares the whole map, so an additional extra would fail as well as a wrong "npa".
            EXPECT_EQ(call.extras, (std::map<std::string, std::string>{{"npa", c.npa}})) << call.call;
        }
        // Counts distinct call names; the loads of inter0 and cp0 share one, so six loads give
        // five names.
        EXPECT_EQ(formats.size(), 5u);
        // Answers this case's loads, so none is still pending when the next case starts.
        fillAll();
    }
}

}  // namespace
}  // namespace qm
