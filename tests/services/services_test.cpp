// The engine's services: the simulated ad SDK (latency, fill, rewards from another thread,
// banners), the cross-network package, the loading screen and analytics, driven through
// fixed-step ticks and the same controls the headless driver uses.
#include "services/services.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"
#include "services/ad_sdk_scripted.hpp"
#include "services/ad_sdk_simulated.hpp"
#include "support/files.hpp"
#include "support/frames.hpp"
#include "support/serviced_engine.hpp"

namespace qm {
namespace {

using test::kStep;

using test::frames;

// A small network of our own, so the tests don't hang on the shipped file's numbers.
AdNetworkConfig testNetwork() {
    // The tests below repeat these numbers, so change both together: latencies 0.5, 0.3 and 0.25
    // in the load cases, the 2 second countdown and the amount of 100 in the reward test. A unit
    // not listed here, such as "other", takes defaultUnit.
    AdNetworkConfig c = AdNetworkConfig::parse(R"({
        "defaultUnit": {"fill": true, "latency": 0.25},
        "units": {"fast": {"fill": true, "latency": 0.5}, "dry": {"fill": false, "latency": 0.3}},
        "countdown": {"Rewarded": 2},
        "reward": {"type": "coins", "amount": 100},
        "houseAds": [{"title": "Desert Dusk", "text": "Warm dunes", "picture": "@landscape"}]})");
    return c;
}

EngineConfig shippedAssets() {
    EngineConfig cfg;
    cfg.assets = QM_ASSETS_DIR;
    return cfg;
}

// How the game's loaders hand a reward over: the SDK thread raises the flag, the main loop
// takes it down once per report.
struct RewardFlag {
    // report() may run on an SDK thread while poll() runs on the main one, so the two fields they
    // meet over are atomic. paid is a plain int because only poll() changes it.
    std::atomic<bool> raised{false};
    std::atomic<std::thread::id> reporter{};
    int paid = 0;
    void report() {
        reporter = std::this_thread::get_id();
        // Raised last, so a thread that sees the flag also sees which thread reported.
        raised = true;
    }
    // exchange reads and clears in one step, so a report landing between the two cannot be lost.
    // Two reports before the same poll count as one.
    void poll() { paid += raised.exchange(false) ? 1 : 0; }
};

// The simulated date before an engine drives it stands at its start, whatever start it was given;
// bound, it runs on from that start with the engine's time, the frames before the binding too.
TEST(ServicesTest, TheSimulatedClockStandsAtItsStartUntilBound) {
    using namespace std::chrono_literals;
    const UtcClock::TimePoint start = std::chrono::sys_days{std::chrono::year{2031} / 6 / 15} + 7h;
    Engine engine;
    for (int i = 0; i < 90; ++i) engine.tick(kStep);
    SimulatedUtcClock clock(start);
    EXPECT_EQ(clock.now(), start);
    EXPECT_EQ(SimulatedUtcClock().now(), SimulatedUtcClock::defaultStart());
    clock.bind(engine);
    EXPECT_EQ(clock.now(), start + 1500ms);
    engine.tick(kStep * 6);
    EXPECT_EQ(clock.now(), start + 1600ms);
}

TEST(ServicesTest, TheShippedAdConfigReads) {
    AdNetworkConfig c = AdNetworkConfig::parse(test::slurp(std::string(QM_ASSETS_DIR) + "/ads.json"));
    EXPECT_FALSE(c.houseAds.empty());
    EXPECT_TRUE(c.unit(TestAdUnits::kRewarded).fill);
    EXPECT_FALSE(c.unit("house-nofill").fill);
}

// The loading screen and analytics tests further down static_cast to two of these types, which is
// only valid while these checks hold.
TEST(ServicesTest, EveryServiceIsThereWithoutConfiguration) {
    Engine e;
    EXPECT_NE(dynamic_cast<SimulatedAdSdk*>(&Services::of(e).ads()), nullptr);
    EXPECT_NE(dynamic_cast<SimulatedCrossNetworkAds*>(&Services::of(e).crossNetwork()), nullptr);
    EXPECT_NE(dynamic_cast<OverlayLoadingScreen*>(&Services::of(e).loadingScreen()), nullptr);
    EXPECT_NE(dynamic_cast<SimulatedAnalytics*>(&Services::of(e).analytics()), nullptr);
}

TEST(ServicesTest, LoadsAnswerAfterTheirLatencyAndAreRecorded) {
    struct Case {
        const char* unit;
        const char* driverFill;  // the headless driver's ad-fill, or none
        double latency;
        bool loads;
        float timeScale = 1;
    } cases[] = {
        {"fast", nullptr, 0.5, true},        // the config's unit
        {"dry", nullptr, 0.3, false},        // a config no-fill
        {"fast", "off", 0.5, false},         // ad-fill fast off
        {"dry", "on", 0.3, true},            // ad-fill dry on beats the config
        {"other", nullptr, 0.25, true},      // unknown units fill after the default latency
        {"fast", nullptr, 0.5, true, 0.0f},  // latency is real time: a paused game still gets ads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + (c.driverFill ? std::string(" ad-fill ") + c.driverFill : "") +
                     " time scale " + std::to_string(c.timeScale));
        test::ServicedEngine e({.ads = std::make_shared<SimulatedAdSdk>(testNetwork())}, shippedAssets());
        e.time().timeScale = c.timeScale;
        // Set before load(), so the driver's answer is in place when the request is made; without
        // it the config decides.
        if (c.driverFill) Services::of(e).network().setFill(c.unit, std::string(c.driverFill) == "on");
        auto ad = Services::of(e).ads().createInterstitial();
        int loaded = 0, failed = 0;
        std::string error;
        ad->loaded.subscribe([&] { ++loaded; });
        ad->failedToLoad.subscribe([&](const AdError& err) { ++failed, error = err.message; });
        ad->load(c.unit, AdRequest::withExtra("npa", "1"));

        // The tick the answer is due on: 0.5 s at 1/60 s a tick gives 30. Nothing may arrive in
        // the first 29, and the answer must be there after 31, which leaves one spare tick in case
        // the summed steps fall just short of the latency.
        int due = static_cast<int>(std::ceil(c.latency / kStep));
        frames(e, due - 1);
        EXPECT_EQ(loaded + failed, 0) << "answered before its latency";
        frames(e, 2);
        EXPECT_EQ(loaded, c.loads ? 1 : 0);
        EXPECT_EQ(failed, c.loads ? 0 : 1);
        EXPECT_EQ(ad->isLoaded(), c.loads);
        if (!c.loads) {
            EXPECT_NE(error.find(c.unit), std::string::npos) << error;
        }

        auto calls = Services::of(e).network().takeCalls();
        // One record for each load whether it fills or fails, with the request's extras passed on
        // unchanged.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].call, "LoadInterstitial");
        EXPECT_EQ(calls[0].unit, c.unit);
        EXPECT_EQ(calls[0].extras, (std::map<std::string, std::string>{{"npa", "1"}}));
    }
}

TEST(ServicesTest, ARewardIsPaidOnceOnlyWhenTheAdRunsToItsEnd) {
    enum class Play { FinishThenClose, CountdownRunsOut, CloseAtOnce };
    struct Case {
        const char* name;
        Play play;
        int rewards;
    } cases[] = {
        {"ad-finish, then ad-close", Play::FinishThenClose, 1},
        {"the countdown runs out", Play::CountdownRunsOut, 1},
        {"ad-close before the end", Play::CloseAtOnce, 0},
    };
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ServicedEngine e({.ads = std::make_shared<SimulatedAdSdk>(testNetwork())}, shippedAssets());
        auto ad = Services::of(e).ads().createRewarded();
        RewardFlag flag;
        std::vector<std::string> events;
        // Puts the thread into the recorded name, so the single comparison of events at the end
        // checks order, number and thread together: a "closed" raised elsewhere would read "closed
        // off main" and fail.
        auto onMain = [&](const char* what) {
            events.push_back(std::string(what) +
                             (std::this_thread::get_id() == mainThread ? "" : " off main"));
        };
        ad->loaded.subscribe([&] { onMain("loaded"); });
        ad->opened.subscribe([&] { onMain("opened"); });
        ad->closed.subscribe([&] { onMain("closed"); });
        // This handler runs on an SDK thread, so it only raises the flag and leaves the unguarded
        // events vector alone. Another amount than the config's 100 raises nothing and fails the
        // paid count.
        ad->earnedReward.subscribe([&](const AdReward& r) {
            if (r.amount == 100) flag.report();
        });
        auto run = [&](int n) {
            // Polling after each tick rather than once at the end means a second report in a later
            // tick would be counted, so paid also catches a reward given twice.
            for (int i = 0; i < n; ++i) e.tick(kStep), flag.poll();
        };
        ad->load("fast", {});
        // 40 ticks are about 0.67 s, past the 0.5 s (30 ticks) that "fast" takes to load, so
        // show() has an ad.
        run(40);
        ad->show();
        run(1);
        EXPECT_TRUE(Services::of(e).network().adOnScreen());
        EXPECT_TRUE(e.applicationPaused()) << "a full-screen ad sends the game to the background";

        if (c.play == Play::FinishThenClose) {
            EXPECT_TRUE(Services::of(e).network().finishOnScreen());
        }
        // The 2 second countdown is 120 ticks; two more give it room to end. The CloseAtOnce case
        // skips this and the finish above, leaving only the few ticks below before the close.
        if (c.play == Play::CountdownRunsOut) run(2 * 60 + 2);
        run(3);
        EXPECT_TRUE(Services::of(e).network().closeOnScreen());
        run(3 * 60);  // long past where the countdown would have ended

        EXPECT_EQ(flag.paid, c.rewards);
        if (c.rewards) {
            EXPECT_NE(flag.reporter.load(), mainThread) << "the report comes from an SDK thread";
        }
        EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opened", "closed"}));
        EXPECT_FALSE(e.applicationPaused());
        EXPECT_EQ(e.find("AdFullScreen"), nullptr);
        EXPECT_FALSE(Services::of(e).network().adOnScreen());
    }
}

TEST(ServicesTest, BannersSitInTheirSlotAtTheirSize) {
    // The expected sizes take 2.7 reference pixels to a dp on a 1080 by 1920 screen. The medium
    // rectangle's 300 by 250 dp become 810 by 675, centred at x = (1080 - 810) / 2 = 135 with its
    // top at 1920 - 675 = 1245. BottomLeft starts at x = 0 instead.
    struct Case {
        BannerSize size;
        AdPosition position;
        Rect expected;  // reference pixels, y down
    } cases[] = {
        {BannerSize::smartBanner(), AdPosition::Top, {0, 0, 1080, 63 * 2.7f}},
        {BannerSize::mediumRectangle(), AdPosition::Bottom, {135, 1920 - 675, 810, 675}},
        {BannerSize::banner(), AdPosition::BottomLeft, {0, 1920 - 135, 864, 135}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.widthDp);
        test::ServicedEngine e({.ads = std::make_shared<SimulatedAdSdk>(testNetwork())}, shippedAssets());
        auto banner = Services::of(e).ads().createBanner(c.size, c.position);
        banner->load("other", {});
        // "other" is not in the config, so it answers after the default 0.25 s, 15 ticks; 20 are
        // enough. The banner appears from load() alone, with no show call.
        frames(e, 20);
        SceneObject* view = e.find("AdBanner");
        ASSERT_NE(view, nullptr);
        Rect r = view->get<Image>()->screenRect();
        EXPECT_NEAR(r.x, c.expected.x, 0.5);
        EXPECT_NEAR(r.y, c.expected.y, 0.5);
        EXPECT_NEAR(r.w, c.expected.w, 0.5);
        EXPECT_NEAR(r.h, c.expected.h, 0.5);

        // hide() only deactivates the object, so view can still be read on the next line. After
        // destroy() and a tick the object is gone, and view must not be used again.
        banner->hide();
        EXPECT_FALSE(view->activeSelf());
        banner->destroy();
        frames(e, 1);
        EXPECT_EQ(e.find("AdBanner"), nullptr);
        std::vector<std::string> calls;
        for (const AdCall& call : Services::of(e).network().takeCalls()) calls.push_back(call.call);
        EXPECT_EQ(calls, (std::vector<std::string>{"LoadBanner", "HideBanner", "DestroyBanner"}));
    }
}

TEST(ServicesTest, ScriptedSdkAnswersOnlyWhenTold) {
    auto sdk = std::make_shared<ScriptedAdSdk>();
    test::ServicedEngine e({.ads = sdk}, shippedAssets());
    auto ad = sdk->createRewarded();
    int loaded = 0, closed = 0;
    RewardFlag flag;
    ad->loaded.subscribe([&] { ++loaded; });
    ad->closed.subscribe([&] { ++closed; });
    ad->earnedReward.subscribe([&](const AdReward&) { flag.report(); });
    ad->load("any", AdRequest::withExtra("npa", "0"));
    // Two seconds of ticks, far beyond the simulated latencies, show that no timer answers here:
    // the load stays pending until the test fills it.
    frames(e, 120);
    EXPECT_EQ(loaded, 0);
    ASSERT_EQ(sdk->pendingLoads().size(), 1u);

    // The scripted answer arrives inside the call, so loaded is checked without a tick.
    sdk->fill(*ad);
    EXPECT_EQ(loaded, 1);
    ad->show();
    EXPECT_EQ(sdk->onScreen(), ad);
    std::thread report = sdk->earnRewardOnThread();
    // Joined before polling, so the report has certainly been made; a std::thread destroyed while
    // still joinable would also end the program.
    report.join();
    flag.poll();
    // The second poll must add nothing, since the first took the flag down.
    flag.poll();
    sdk->close();
    EXPECT_EQ(flag.paid, 1);
    EXPECT_EQ(closed, 1);
    // The record holds what the game's side asked for, the load and the show, and not the fill,
    // reward and close that the test scripted.
    ASSERT_EQ(sdk->calls().size(), 2u);
    EXPECT_EQ(sdk->calls()[0].extras.at("npa"), "0");
    EXPECT_EQ(sdk->calls()[1].call, "ShowRewarded");

    // The app-open format loads with one completion: the ad, or none and the error.
    std::vector<std::string> delivered;
    // Each load is answered before the next is made, so one completion is delivered per round: the
    // error first, then the ad.
    for (bool fills : {false, true}) {
        sdk->loadAppOpen("open", ScreenOrientation::Portrait, {},
                         [&](std::shared_ptr<AppOpenAd> a, const std::optional<AdError>& err) {
                             // "?" stands for an answer with neither a loaded ad nor an error, so
                             // such a completion shows up in the comparison instead of passing
                             // unnoticed.
                             delivered.push_back(a && a->isLoaded() ? "ad" : err ? err->message : "?");
                         });
        sdk->answerPending(fills);
    }
    EXPECT_EQ(delivered, (std::vector<std::string>{"No fill", "ad"}));
}

TEST(ServicesTest, CrossNetworkReadinessFollowsNetReady) {
    Engine e(shippedAssets());
    CrossNetworkAds& net = Services::of(e).crossNetwork();
    using N = CrossNetworkAds::Network;
    struct Case {
        bool readyA, readyB;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    // One engine serves all the cases; each sets both networks, so nothing carries over from the
    // case before.
    for (const Case& c : cases) {
        Services::of(e).network().setNetworkReady('A', c.readyA);
        Services::of(e).network().setNetworkReady('B', c.readyB);
        for (auto kind : {CrossNetworkAds::Kind::Interstitial, CrossNetworkAds::Kind::Rewarded,
                          CrossNetworkAds::Kind::RewardedInterstitial}) {
            EXPECT_EQ(net.isReady(kind, N::A), c.readyA);
            EXPECT_EQ(net.isReady(kind, N::B), c.readyB);
            // Without a network argument only the default one counts: with A not ready and B ready
            // the answer is still false, so there is no falling back to the other.
            EXPECT_EQ(net.isReady(kind), c.readyA) << "the shipped default network is the first";
        }
    }
}

TEST(ServicesTest, RewardedCompletedReachesOnlyTheSubscribersStillThere) {
    Engine e(shippedAssets());
    CrossNetworkAds& net = Services::of(e).crossNetwork();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> heard;
    // Declared ahead of the handlers because the first one captures second by reference and reads
    // it when the event fires, by which time it has been assigned.
    Subscription first, second, gone;
    first = net.rewardedCompleted.subscribe([&](CrossNetworkAds::Network n, const std::string& placement) {
        heard.push_back(std::string("first ") + networkLetter(n) + " " + placement);
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        // The second handler is subscribed after this one, so its turn has not come yet when it is
        // removed; it must be skipped in this same firing.
        net.rewardedCompleted.unsubscribe(second);  // removed while the event fires
    });
    second = net.rewardedCompleted.subscribe(
        [&](CrossNetworkAds::Network, const std::string&) { heard.push_back("second"); });
    gone = net.rewardedCompleted.subscribe(
        [&](CrossNetworkAds::Network, const std::string&) { heard.push_back("gone"); });
    net.rewardedCompleted.unsubscribe(gone);

    net.showRewarded(CrossNetworkAds::Network::B);
    ASSERT_TRUE(Services::of(e).network().finishOnScreen());
    EXPECT_TRUE(heard.empty()) << "the event is posted to the main loop";
    frames(e, 1);
    ASSERT_TRUE(Services::of(e).network().closeOnScreen());
    frames(e, 2);
    // "Default" is the placement reported when showRewarded() is given none. Neither "second" nor
    // "gone" may appear.
    EXPECT_EQ(heard, (std::vector<std::string>{"first B Default"}));
    EXPECT_EQ(e.find("AdFullScreen"), nullptr);

    auto calls = Services::of(e).network().takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call, "NetShowRewarded");
    EXPECT_EQ(calls[0].extras.at("network"), "B");
}

TEST(ServicesTest, LoadingScreenRunsFadeStepsLoadAndFinishedInOrder) {
    Engine e;
    e.scenes().add("Old", [](Engine& en) { en.create("OldThing"); });
    e.scenes().add("Next", [](Engine& en) { en.create("NextThing"); });
    e.loadSceneNow("Old");
    auto& screen = static_cast<OverlayLoadingScreen&>(Services::of(e).loadingScreen());
    std::vector<std::string> order;
    auto opacity = [&] { return e.find("LoadingScreen")->get<LoadingScreenView>()->opacity; };
    double stepAt = 0;

    LoadRequest req{"next"};  // scene names don't depend on letter case
    req.steps.push_back(LoadStep::run([&] {
        order.push_back("call, opacity " + std::to_string(opacity()));
        stepAt = e.time().time;
    }));
    req.steps.push_back(LoadStep::wait(1.5));
    float progressAfterWait = -1;
    req.steps.push_back(LoadStep::await([&]() -> Routine {
        progressAfterWait = screen.progress();
        bool waited = e.time().time - stepAt >= 1.5 - 1e-6;
        order.push_back(waited ? "routine after the wait" : "routine before the wait was over");
        co_await nextFrame();
        order.push_back(std::string("routine, old scene ") + (e.find("OldThing") ? "there" : "gone"));
    }));
    req.finished.push_back([&] {
        order.push_back("finished in " + e.scenes().activeName() + ", progress " +
                        std::to_string(static_cast<int>(screen.progress())));
    });
    ASSERT_TRUE(screen.load(std::move(req)));
    LogCapture log;
    EXPECT_FALSE(screen.load({"Next"})) << "one load at a time";
    EXPECT_EQ(log.take().size(), 1u);

    for (int i = 0; i < 600 && screen.phase() != LoadingScreen::Phase::Idle; ++i) frames(e, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"call, opacity 1.000000", "routine after the wait",
                                               "routine, old scene there", "finished in Next, progress 1"}));
    // The bar's plan: the 1.5 s wait, then the 0.5 s of streaming; the routine step has no
    // expected length and takes no share.
    EXPECT_NEAR(progressAfterWait, 1.5 / 2.0, 1.0 / 60);
    EXPECT_EQ(e.find("OldThing"), nullptr);
    EXPECT_NE(e.find("NextThing"), nullptr);
    frames(e, 1);
    EXPECT_EQ(e.find("LoadingScreen"), nullptr);
    EXPECT_FALSE(screen.isLoading());
}

// Receives the analytics status the way the game's starter does: through the main loop.
class StatusReceiver : public Component {
    QM_COMPONENT(StatusReceiver)
public:
    std::vector<DependencyStatus> got;
    bool onMainThread = true;
    // Taken when the component is constructed, so it must be added on the thread that ticks the
    // engine.
    std::thread::id mainThread = std::this_thread::get_id();

    void check(Analytics& analytics) {
        auto queue = engine().mainLoopQueue();
        Ref<StatusReceiver> self(this);  // taken here, on the main thread
        // The answer can come on a worker thread after the receiver is destroyed, so the callback
        // holds the queue and a Ref rather than this. The posted function gets the receiver as its
        // argument.
        analytics.checkAndFixDependencies([queue, self](DependencyStatus s) {
            queue->postTo<StatusReceiver>(self, [s](StatusReceiver& r) {
                // Once false it stays false, so one delivery on a wrong thread is not hidden by
                // later good ones.
                r.onMainThread = r.onMainThread && std::this_thread::get_id() == r.mainThread;
                r.got.push_back(s);
            });
        });
    }
};
void StatusReceiver::describe(TypeBuilder<StatusReceiver>&) {}

TEST(ServicesTest, AnalyticsCheckCompletesThroughTheMainLoop) {
    struct Case {
        DependencyStatus status;
        bool receiverGone;
    } cases[] = {
        {DependencyStatus::Available, false},
        {DependencyStatus::UnavailableMissing, false},
        {DependencyStatus::Available, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(dependencyStatusName(c.status)) + (c.receiverGone ? ", receiver gone" : ""));
        auto analytics = std::make_shared<ScriptedAnalytics>();
        test::ServicedEngine e({.analytics = analytics});
        Ref<StatusReceiver> receiver(e.create("Starter").add<StatusReceiver>());
        receiver->check(Services::of(e).analytics());
        // Destroyed, and a tick run, before the answer is given, so the completion meets a
        // receiver that is already gone.
        if (c.receiverGone) receiver->sceneObject().destroy();
        frames(e, 1);
        analytics->complete(c.status);  // answers from a worker thread
        if (!c.receiverGone) {
            EXPECT_TRUE(receiver->got.empty()) << "not before the main loop runs it";
        }
        frames(e, 1);
        // The Ref turns false once its object is destroyed; this check also guards the uses of
        // receiver below.
        ASSERT_EQ(static_cast<bool>(receiver), !c.receiverGone);
        if (c.receiverGone) continue;
        EXPECT_EQ(receiver->got, std::vector<DependencyStatus>{c.status});
        EXPECT_TRUE(receiver->onMainThread);
    }
}

TEST(ServicesTest, SimulatedAnalyticsAnswersOnAWorkerThread) {
    Engine e;
    auto& analytics = static_cast<SimulatedAnalytics&>(Services::of(e).analytics());
    std::atomic<std::thread::id> answeredOn{};
    analytics.setDependencyStatus(DependencyStatus::UnavailableUpdating);
    // Starts at a value other than the one set above, so the final check passes only if the answer
    // was delivered.
    DependencyStatus got = DependencyStatus::Available;
    analytics.checkAndFixDependencies([&](DependencyStatus s) {
        answeredOn = std::this_thread::get_id();
        // Only the posted function writes got, on the main loop, so it needs no atomic; answeredOn
        // is written by the worker and does.
        e.mainLoopQueue()->post([&got, s] { got = s; });
    });
    // Without this wait the tick below could run before the worker has posted, and got would still
    // hold its starting value.
    analytics.waitForChecks();
    EXPECT_NE(answeredOn.load(), std::this_thread::get_id());
    frames(e, 1);
    EXPECT_EQ(got, DependencyStatus::UnavailableUpdating);
    analytics.setCollectionEnabled(true);
    EXPECT_TRUE(analytics.collectionEnabled());
    EXPECT_EQ(analytics.record().checks(), 1);
    EXPECT_EQ(analytics.record().switches(), std::vector<bool>{true});
}

}  // namespace
}  // namespace qm
