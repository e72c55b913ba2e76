// The level loader over the engine's own loading screen: the interstitial before every
// second load (counted in "Ads_Show" across runs), its timing after the fade-in, and the
// rectangle banner cleared once a load has finished.
#include "ads/scene_loader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "services/ad_sdk_scripted.hpp"
#include "services/loading_screen.hpp"
#include "services/services.hpp"
#include "support/frames.hpp"
#include "support/serviced_engine.hpp"

namespace qm {
namespace {

using test::kStep;
using Phase = LoadingScreen::Phase;

// What one load looked like, in game seconds.
struct LoadTrace {
    std::optional<double> fadedIn;       // the fade-in ended
    std::optional<double> interstitial;  // the ad manager was asked for an interstitial
    std::optional<double> sceneLoad;     // the scene load began
    bool finished = false;
};

class Loader : public ::testing::Test {
protected:
    // Starts a new engine with the ad components wired by hand, then waits until the ads are
    // ready. The stored count goes in before any scene is built; nullopt leaves the key absent, as
    // on a first run. ASSERT_TRUE needs a function that returns void, which is why loadLevel()
    // below uses EXPECT instead.
    void launch(std::optional<int> storedAdsShow) {
        engine = std::make_unique<test::ServicedEngine>(
            ServiceSet{.ads = sdk, .crossNetwork = std::make_shared<ScriptedCrossNetworkAds>()});
        if (storedAdsShow) engine->store().setInt("Ads_Show", *storedAdsShow);
        // Each entry to this scene builds a new SceneLoader, so loader is valid only after the
        // scene has been loaded in the current launch.
        engine->scenes().add("LevelSelection",
                             [this](Engine& e) { loader = &e.create("Loader").add<SceneLoader>(); });
        engine->scenes().add("gameplay", [](Engine& e) { e.create("Board"); });
        engine->buildScope([&] {
            SceneObject& o = engine->create("AdsManager");
            ads = &o.add<AdsManagerWrapper>();
            ads->_inter = &o.add<Interstitial>();
            ads->_inter->AdUnitID = {"inter0"};
            ads->_rectBanner = &o.add<BannerAd>();
            ads->_rectBanner->AdUnitID = {"rect0"};
        });
        ads->initialize(true);
        sdk->completeInitialization();
        // A step is 1/60 s, so this allows two game seconds for the initialization to be noticed.
        for (int i = 0; i < 120 && !ads->InitSucceded; ++i) engine->tick(kStep);
        ASSERT_TRUE(ads->InitSucceded);
    }

    // From the level selection, with the rectangle banner up, one load of "gameplay".
    LoadTrace loadLevel() {
        engine->loadSceneNow("LevelSelection");
        ads->ShowRectBanner(AdPosition::Bottom, BannerSize::mediumRectangle());
        // The banner has to be loading first, or the later check that the load cleared it would
        // prove nothing.
        EXPECT_TRUE(ads->_rectBanner->AdLoading);
        LoadingScreen& screen = Services::of(*engine).loadingScreen();
        LoadTrace t;
        if (!loader->LoadScene("gameplay")) return t;
        // The log keeps the lines of earlier loads, so only a count above this one belongs to the
        // load being traced.
        std::size_t shows = showRequests();
        // Ten game seconds at most: a load that hangs comes back with finished false instead of
        // looping for ever.
        for (int i = 0; i < 60 * 10 && screen.phase() != Phase::Idle; ++i) {
            engine->tick(kStep);
            double now = engine->time().time;
            Phase p = screen.phase();
            if (!t.fadedIn && p != Phase::FadingIn) t.fadedIn = now;
            if (!t.interstitial && showRequests() > shows) t.interstitial = now;
            // The first frame that is in neither the fade-in nor the steps marks the scene load.
            // Phases are sampled after a tick, so each time is known only to the frame.
            if (!t.sceneLoad && p != Phase::FadingIn && p != Phase::Steps) t.sceneLoad = now;
        }
        t.finished = screen.phase() == Phase::Idle && engine->scenes().activeName() == "gameplay";
        return t;
    }
    std::size_t showRequests() const {
        std::vector<std::string> lines = log.lines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "Inter Show Called"));
    }
    // The default -999 tells a missing key from 0 and -1, which the cases really use.
    int adsShow() const { return engine->store().getInt("Ads_Show", -999); }

    // Members are destroyed in reverse order, so the engine goes before the log and this reference
    // to the SDK. The raw pointers below belong to the engine's scenes and dangle once it is
    // reset.
    std::shared_ptr<ScriptedAdSdk> sdk = std::make_shared<ScriptedAdSdk>();
    LogCapture log;
    std::unique_ptr<Engine> engine;
    AdsManagerWrapper* ads = nullptr;
    SceneLoader* loader = nullptr;
};

TEST_F(Loader, EverySecondLoadShowsAnInterstitialCountedAcrossRuns) {
    // The rule behind the table: a stored 1 brings the ad and becomes 0, another value goes up by
    // one without an ad, and a missing key counts as 0. So -1 gives 0, then 1, then the ad and 0,
    // while 7 climbs to 8, 9 and 10 and never meets 1.
    struct Case {
        const char* what;
        std::optional<int> stored;
        std::vector<bool> interstitials;
        std::vector<int> storedAfter;
    } cases[] = {
        {"fresh install", std::nullopt, {false, true, false}, {1, 0, 1}},
        {"relaunch after a load that stored 1", 1, {true, false, true}, {0, 1, 0}},
        {"a value the game never writes", 7, {false, false, false}, {8, 9, 10}},
        {"a negative value", -1, {false, false, true}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        launch(c.stored);
        for (std::size_t i = 0; i < c.interstitials.size(); ++i) {
            SCOPED_TRACE(std::string(c.what) + ", load " + std::to_string(i + 1));
            LoadTrace t = loadLevel();
            // Stops here on an incomplete trace, because the optionals are dereferenced below.
            ASSERT_TRUE(t.finished && t.fadedIn && t.sceneLoad);
            EXPECT_EQ(t.interstitial.has_value(), c.interstitials[i]);
            if (t.interstitial) {
                // With an ad the scene load starts 1.5 + 2.0 = 3.5 seconds after the fade-in.
                EXPECT_NEAR(*t.interstitial - *t.fadedIn, 1.5, 2 * kStep);
                EXPECT_NEAR(*t.sceneLoad - *t.interstitial, 2.0, 2 * kStep);
            } else {
                EXPECT_NEAR(*t.sceneLoad, *t.fadedIn, 1.5 * kStep) << "no wait without the ad";
            }
            EXPECT_EQ(adsShow(), c.storedAfter[i]);
            EXPECT_FALSE(ads->_rectBanner->AdLoading) << "the rectangle banner is hidden after the load";
            EXPECT_TRUE(ads->_rectBanner->AdHideCalled);
        }
        // Without this, launch() would construct the next engine while the old one is still alive.
        engine.reset();
    }
}

TEST_F(Loader, ASecondRequestDuringALoadIsRefusedAndTheLoadCarriesOn) {
    launch(std::nullopt);
    engine->loadSceneNow("LevelSelection");
    ASSERT_TRUE(loader->LoadScene("gameplay"));
    EXPECT_FALSE(loader->LoadScene("gameplay"));
    EXPECT_TRUE(loader->loading()) << "the running load still counts as loading";
    // Two seconds are enough because a first load has no ad to wait for.
    for (int i = 0; i < 120; ++i) engine->tick(kStep);
    EXPECT_EQ(engine->scenes().activeName(), "gameplay");
    // Had the refused request been counted too, the stored 1 would have turned into 0.
    EXPECT_EQ(adsShow(), 1) << "one load, one count";
}

}  // namespace
}  // namespace qm
