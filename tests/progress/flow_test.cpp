// The splash and loading controllers and the kept object, in small scenes built here: when
// the next scene loads, what the bar and label show, the ad manager calls, and the kept copy.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "platform/later_files.hpp"
#include "platform/log.hpp"
#include "progress/do_not_destroy_on_load.hpp"
#include "progress/flow/qm_loading.hpp"
#include "progress/flow/splash_script.hpp"
#include "services/ad_sdk_scripted.hpp"
#include "support/frames.hpp"
#include "support/serviced_engine.hpp"

namespace qm {
namespace {

using test::kStep;

// Runs the controllers frame by frame against a scripted ad service and checks what they draw,
// call and load. A Flow builds its engine, scenes and optional ad manager first; enter then loads
// "Start", whose builder creates the controller, and tick advances one step and records the label
// and the fill. What a test sets between construction and enter is therefore in place before the
// controller exists. The kept-object test needs none of this and loads one scene twice on a bare
// engine.
ServiceSet scriptedAds(std::shared_ptr<ScriptedAdSdk> sdk) {
    return {.ads = std::move(sdk), .crossNetwork = std::make_shared<ScriptedCrossNetworkAds>()};
}

enum class Variant { Splash, SplashWithConsent, Loading };
const char* nameOf(Variant v) {
    switch (v) {
        case Variant::Splash:
            return "SplashScript_qm";
        case Variant::SplashWithConsent:
            return "SplashScript_qms";
        case Variant::Loading:
            return "qm_Loading";
    }
    return "";
}

// A launch-like scene "Start" holding one controller that leads to "Next".
class Flow {
public:
    Flow(Variant variant, float waitTime, bool withAdManager = true, bool consent = false)
        : engine(scriptedAds(sdk)) {
        engine.scenes().add("Next", [](Engine&) {});
        if (withAdManager) {
            // The ad manager is made before "Start" is loaded, so it already exists when the
            // controller starts.
            engine.buildScope([&] {
                SceneObject& o = engine.create("AdsManager");
                ads = &o.add<AdsManagerWrapper>();
                ads->_rectBanner = &o.add<BannerAd>();
                ads->_rectBanner->AdUnitID = {"rect0"};
            });
        }
        // This builder runs at enter, after the constructor has returned, so it captures the
        // parameters by copy. It also holds this, which means the Flow must stay at the same
        // address.
        engine.scenes().add("Start", [=, this](Engine& e) {
            SceneObject& o = e.create("Controller");
            // Takes the shared base type, so the three controllers get the same wiring and the
            // tests can read them all through one pointer.
            auto setUp = [&](ProgressBarScene& c) {
                c.NextScene = "Next";
                c.WaitTime = waitTime;
                c.percentTxt = &o.createChild("Percent").add<Text>();
                // "--" here and the fill of 0.5 below are marker values: if they are still there
                // after a frame, the controller drew nothing.
                c.percentTxt->text = "--";
                c.fillImg = &o.createChild("Bar").add<Image>();
                c.fillImg->type = Image::Type::Filled;
                c.fillImg->fillAmount = 0.5f;
                controller = &c;
            };
            if (variant == Variant::Splash) setUp(o.add<SplashScript_qm>());
            if (variant == Variant::Loading) setUp(o.add<qm_Loading>());
            if (variant == Variant::SplashWithConsent) {
                auto& c = o.add<SplashScript_qms>();
                c.AdsInitilized = consent;
                setUp(c);
            }
        });
    }

    void enter() { engine.loadSceneNow("Start"); }
    // Ticks until "Next" is the active scene; the seconds of game time it took, or -1.
    double untilNextScene(double limit = 10) {
        // Measured from the call, so a test that has already ticked for a while gets only the time
        // since then.
        double from = engine.time().time;
        // The limit is in seconds at 60 ticks each, so the default of 10 gives up after 600 ticks.
        for (int i = 0; i < limit * 60; ++i) {
            tick();
            if (engine.scenes().activeName() == "Next") return engine.time().time - from;
        }
        return -1;
    }
    void tick() {
        engine.tick(kStep);
        // The controller and its widgets belong to "Start", so recording stops before the raw
        // pointers are used in another scene.
        if (engine.scenes().activeName() != "Start") return;
        labels.push_back(controller->percentTxt->text);
        fills.push_back(controller->fillImg->fillAmount);
    }
    int initializeCalls() const {
        int n = 0;
        for (const AdCall& c : sdk->calls()) n += c.call == "Initialize";
        return n;
    }

    // Must stay declared before engine: members are initialised in declaration order, and the
    // constructor passes sdk to the engine. Sharing the pointer also lets initializeCalls read the
    // calls afterwards.
    std::shared_ptr<ScriptedAdSdk> sdk = std::make_shared<ScriptedAdSdk>();
    test::ServicedEngine engine;
    LogCapture log;
    AdsManagerWrapper* ads = nullptr;
    ProgressBarScene* controller = nullptr;
    std::vector<std::string> labels;  // after each frame in the start scene
    std::vector<float> fills;
};

TEST(Flow, EachControllerLoadsItsNextSceneAfterFillingAndItsDelay) {
    // The splashes need WaitTime plus a fixed 2 s, the loading scene WaitTime alone, so 3 gives 5
    // and 3. A WaitTime of -1 counts as no wait and gives 2, the same as 0.
    struct Case {
        Variant variant;
        float waitTime;
        bool adManager;
        double seconds;
    } cases[] = {
        {Variant::Splash, 3, true, 5},  {Variant::SplashWithConsent, 3, true, 5},
        {Variant::Loading, 3, true, 3}, {Variant::Splash, 0, true, 2},
        {Variant::Loading, 0, true, 0}, {Variant::Splash, 3, false, 5},  // no ad manager: skipped
        {Variant::Splash, -1, true, 2},
    };
    for (const Case& c : cases) {
        Flow f(c.variant, c.waitTime, c.adManager);
        f.enter();
        SCOPED_TRACE(std::string(nameOf(c.variant)) + " WaitTime " + std::to_string(c.waitTime));
        // The tolerance of two and a half steps leaves room for the frames spent on starting and
        // on changing scene.
        EXPECT_NEAR(f.untilNextScene(), c.seconds, 2.5 * kStep);
    }
}

TEST(Flow, TheLabelClimbsFromZeroAndNothingIsDrawnOnTheLastFrameOrWithoutAWait) {
    {
        Flow f(Variant::Splash, 3);
        f.enter();
        f.untilNextScene();
        // Also guards the fixed indices below. Filling for 3 s takes about 180 frames, so frame 60
        // is a third of the way and reads 33%.
        ASSERT_GT(f.labels.size(), 180u);
        EXPECT_EQ(f.labels[0], "0%");
        EXPECT_EQ(f.fills[0], 0.0f);
        EXPECT_EQ(f.labels[60], "33%") << "about one step every two frames";
        for (std::size_t i = 1; i < f.fills.size(); ++i) ASSERT_GE(f.fills[i], f.fills[i - 1]) << i;
        // The last value drawn is from before the last increment, so the bar never shows
        // full; the 2 s delay keeps it, and the label with it.
        EXPECT_LT(f.fills.back(), 1.0f);
        EXPECT_GT(f.fills.back(), 0.99f);
        EXPECT_EQ(f.labels.back(),
                  std::to_string(static_cast<int>(std::nearbyint(f.fills.back() * 100))) + "%");
        // The delay lasts about 120 frames, so 100 entries before the end already lies inside it
        // and the label must have stopped changing.
        EXPECT_EQ(f.labels[f.labels.size() - 100], f.labels.back());
    }
    Flow none(Variant::Splash, 0);
    none.ads->InitSucceded = true;
    none.enter();
    none.tick();
    EXPECT_EQ(none.labels, std::vector<std::string>{"--"});
    EXPECT_EQ(none.fills, std::vector<float>{0.5f});
    EXPECT_TRUE(none.ads->AdShown) << "the app-open ad is asked for at once";
}

TEST(Flow, PercentagesRoundHalfToEven) {
    // The percentage is elapsed / 200 * 100: 25 gives 12.5 and goes down to 12, 27 gives 13.5 and
    // goes up to 14, 199 gives 99.5 and becomes 100. Values that are not ties round to the
    // nearest, so 26.9 gives 13.45 and then 13.
    struct Case {
        float elapsed;
        int percent;
    } cases[] = {{25, 12}, {27, 14}, {1, 0}, {3, 2}, {199, 100}, {26.2f, 13}, {26.9f, 13}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(percentOf(c.elapsed, 200), c.percent) << c.elapsed;
}

TEST(Flow, EnteringResetsTheTimeScaleTheAudioPauseAndTheSleepTimeout) {
    for (Variant v : {Variant::Splash, Variant::SplashWithConsent, Variant::Loading}) {
        Flow f(v, 1);
        // Both are set after the Flow is built and before enter, so only the controller's start
        // can have put them back.
        Time::setTimeScale(0);
        Audio::setPaused(true);
        f.enter();
        f.tick();
        EXPECT_EQ(Time::timeScale(), 1.0f) << nameOf(v);
        EXPECT_FALSE(Audio::paused());
        EXPECT_EQ(f.engine.device().sleepTimeout(), Device::kSleepNever);
        // untilNextScene gives -1 when the scene never changes, so this fails if the bar stands
        // still.
        EXPECT_GT(f.untilNextScene(), 0) << "the bar fills normally";
    }
}

TEST(Flow, TheSplashesStartTheAdManagerAndOnlyTheConsentVariantRepeatsIt) {
    for (bool consent : {true, false}) {
        Flow f(Variant::SplashWithConsent, 5, true, consent);
        f.enter();
        f.tick();
        EXPECT_EQ(f.initializeCalls(), 1) << "at start";
        // With the tick above this makes 119 frames, just short of 2 s. The two ticks after the
        // check cross the mark with one frame to spare.
        for (int i = 0; i < 118; ++i) f.tick();
        EXPECT_EQ(f.initializeCalls(), 1) << "not before 2 s";
        f.tick();
        f.tick();
        EXPECT_EQ(f.initializeCalls(), 2);
        // The second Initialize comes with or without consent; only the log line depends on
        // AdsInitilized.
        EXPECT_EQ(f.log.contains("AdsInitilaized"), consent);
    }
    Flow plain(Variant::Splash, 5);
    plain.enter();
    for (int i = 0; i < 200; ++i) plain.tick();
    EXPECT_EQ(plain.initializeCalls(), 1);
}

TEST(Flow, TheSplashesWaitWithAFullBarForFilesStillOnTheirWay) {
    for (Variant v : {Variant::Splash, Variant::SplashWithConsent}) {
        SCOPED_TRACE(nameOf(v));
        Flow f(v, 1);
        f.ads->InitSucceded = true;
        auto& later = f.engine.attach(std::make_unique<LaterFiles>());
        f.enter();
        // Ten seconds is far past the 3 s this scene would take otherwise, so still being in
        // "Start" shows that it waits.
        for (int i = 0; i < 10 * 60; ++i) f.tick();
        EXPECT_EQ(f.engine.scenes().activeName(), "Start");
        EXPECT_FALSE(f.ads->AdShown) << "the app-open ad draws pictures that are not there yet";
        later.arrived = true;
        // The 2 s delay starts when the files arrive. Time already spent waiting with a full bar
        // does not count towards it.
        EXPECT_NEAR(f.untilNextScene(), 2, 2.5 * kStep) << "then on as after the bar";
        EXPECT_TRUE(f.ads->AdShown);
    }
}

TEST(Flow, TheLoadingSceneAsksForTheRectangleBannerAtTheBottom) {
    Flow f(Variant::Loading, 1);
    f.ads->InitSucceded = true;  // started up earlier in the run
    f.enter();
    f.tick();
    BannerAd& rect = *f.ads->_rectBanner;
    EXPECT_TRUE(rect.AdLoading);
    EXPECT_EQ(rect.BannerPos, AdPosition::Bottom);
    EXPECT_EQ(rect.BannerSize, BannerSize::mediumRectangle());
}

TEST(KeptObject, ACopyMetWhenItsSceneLoadsAgainLogsOccurAndRemovesItself) {
    Engine engine;
    LogCapture log;
    engine.scenes().add("Launch", [](Engine& e) { e.create("Keeper").add<donotdestroyonload>(); });
    engine.scenes().add("MainMenu", [](Engine&) {});
    engine.loadSceneNow("Launch");
    Ref<donotdestroyonload> first = donotdestroyonload::d;
    ASSERT_TRUE(first);
    EXPECT_FALSE(log.contains("Occur"));
    // Leaving for "MainMenu" and coming back makes the "Launch" builder run a second time while
    // the first object is still registered.
    for (const char* scene : {"MainMenu", "Launch"}) {
        engine.scenes().load(scene);
        engine.tick(kStep);
        engine.tick(kStep);
    }
    EXPECT_TRUE(log.contains("Occur"));
    EXPECT_EQ(donotdestroyonload::d, first);
    EXPECT_EQ(engine.findObjectsOfType<donotdestroyonload>().size(), 1u);
    EXPECT_EQ(engine.findObjectOfType<donotdestroyonload>(), first.get());
}

}  // namespace
}  // namespace qm
