// The load cycle of each ad format loader, driven directly over the scripted ad SDK: the unit
// that delivered is kept, each format's progress lines, and when each starts its next load.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/app_open.hpp"
#include "ads/banner_ad.hpp"
#include "ads/interstitial.hpp"
#include "ads/rewarded.hpp"
#include "ads/rewarded_interstitial.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "services/ad_sdk_scripted.hpp"
#include "support/frames.hpp"
#include "support/serviced_engine.hpp"

namespace qm {
namespace {

// One loader of each format on one object, every one with the units "a" and "b".
class LoaderCycle : public ::testing::Test {
public:  // the case table reaches the loaders
    LoaderCycle() : engine({.ads = sdk}) {
        engine.buildScope([&] {
            SceneObject& o = engine.create("Loaders");
            inter = &o.add<Interstitial>();
            rewarded = &o.add<Rewarded>();
            rewardInter = &o.add<RewardedInterstitial>();
            banner = &o.add<BannerAd>();
            appOpen = &o.add<AppOpen>();
            inter->AdUnitID = rewarded->AdUnitID = rewardInter->AdUnitID = banner->AdUnitID =
                appOpen->AdUnitID = {"a", "b"};
        });
    }
    void frame() { test::frames(engine, 1); }
    // Every load fails until each loader rests at the end of its pass.
    void rest() {
        for (int i = 0; i < 4 && !sdk->pendingLoads().empty(); ++i) {
            for (auto& ad : sdk->pendingLoads()) sdk->failLoad(*ad);
            frame();
        }
        ASSERT_TRUE(sdk->pendingLoads().empty());
    }
    // The loads asked of the SDK since the last call.
    int loadsAsked() {
        int n = 0;
        for (const AdCall& c : sdk->takeCalls()) n += c.call.rfind("Load", 0) == 0;
        return n;
    }
    std::shared_ptr<AdObject> pending(AdFormat format) const {
        for (auto& ad : sdk->pendingLoads())
            if (ad->format() == format) return ad;
        return nullptr;
    }

    // Declared ahead of engine, because members are built in declaration order and the constructor
    // passes this pointer into the engine's services.
    std::shared_ptr<ScriptedAdSdk> sdk = std::make_shared<ScriptedAdSdk>();
    test::ServicedEngine engine;
    LogCapture log;
    Interstitial* inter = nullptr;
    Rewarded* rewarded = nullptr;
    RewardedInterstitial* rewardInter = nullptr;
    BannerAd* banner = nullptr;
    AppOpen* appOpen = nullptr;
};

// One row per format. The functions take the fixture as a parameter because the table is built
// before any fixture exists.
struct CycleCase {
    const char* name;
    AdFormat format;
    std::function<void(LoaderCycle&)> load;
    std::function<void(LoaderCycle&)> use;  // shows (or hides and shows again) the held ad
    std::function<int(LoaderCycle&)> adCount;
    std::vector<std::string> deliveredLines;  // after unit "a" fails and "b" delivers
    std::vector<std::string> useLines;        // from the use until the next load has started
    bool reloadsWithinUse;                    // else on the close of the shown ad
};

// The expected lines are compared whole and in order, so a changed word or an extra line fails the
// case. The rewarded interstitial has no "Loaded" line: after unit "b" delivers, its last line is
// still the one for loading number 1.
const CycleCase kCycleCases[] = {
    {"interstitial",
     AdFormat::Interstitial,
     [](LoaderCycle& t) { t.inter->LoadAd(); },
     [](LoaderCycle& t) { t.inter->ShowAd(); },
     [](LoaderCycle& t) { return t.inter->AdCount; },
     {"Inter Loading with ID Number0", "Inter Loading with ID Number1", "Inter Loaded with ID Number1"},
     {"Inter Show Called", "Inter Loading with ID Number0"},
     false},
    {"rewarded",
     AdFormat::Rewarded,
     [](LoaderCycle& t) { t.rewarded->LoadAd(); },
     [](LoaderCycle& t) { t.rewarded->ShowAd({}); },
     [](LoaderCycle& t) { return t.rewarded->AdCount; },
     {"Rewarded Loading with ID Number0", "Rewarded Loading with ID Number1",
      "Rewarded Loaded with ID Number1"},
     {"Rewarded Show Called", "Rewarded Loading with ID Number0"},
     false},
    {"rewarded interstitial",
     AdFormat::RewardedInterstitial,
     [](LoaderCycle& t) { t.rewardInter->LoadAd(); },
     [](LoaderCycle& t) { t.rewardInter->ShowAd({}); },
     [](LoaderCycle& t) { return t.rewardInter->AdCount; },
     {"RewardInterStitial Loading ID Number0", "RewardInterStitial Loading ID Number1"},
     {"RewardInterStitial Showed", "RewardInterStitial Loading ID Number0"},
     true},
    {"app-open",
     AdFormat::AppOpen,
     [](LoaderCycle& t) { t.appOpen->LoadAd(); },
     [](LoaderCycle& t) { t.appOpen->ShowAd(); },
     [](LoaderCycle& t) { return t.appOpen->AdCount; },
     {"Open Ad Loading ID Number0", "Open Ad Loading ID Number1", "Open Ad Loaded ID Number1"},
     {"Open Ad Showed", "Open Ad Loading ID Number0"},
     true},
    {"banner",
     AdFormat::Banner,
     [](LoaderCycle& t) { t.banner->ShowAd(AdPosition::Bottom, BannerSize::smartBanner()); },
     [](LoaderCycle& t) {
         // A banner's held ad is used up by hiding it, and the show that follows asks for a new
         // one, beginning at number 0 again.
         t.banner->HideAd();
         t.banner->ShowAd(AdPosition::Bottom, BannerSize::smartBanner());
     },
     [](LoaderCycle& t) { return t.banner->AdCount; },
     {"Banner Loading with ID Number0", "Banner Loading with ID Number1", "Banner Loaded with ID Number1"},
     {"Banner Loading with ID Number0"},
     true},
};

// For each format the count goes 0, 1, 0: unit "a" fails and the loader moves on to index 1, unit
// "b" delivers and the index stays at 1, then use of the ad sends it back to 0, where the next
// load asks for "a".
TEST_F(LoaderCycle, EachFormatKeepsTheUnitThatDeliveredAndStartsAgainAtTheFirstAfterUse) {
    for (const CycleCase& c : kCycleCases) {
        SCOPED_TRACE(c.name);
        // Drops lines left by earlier work, so that the next take holds just this case's load.
        log.take();
        c.load(*this);
        auto first = pending(c.format);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->unitId(), "a");
        sdk->failLoad(*first);
        frame();
        auto second = pending(c.format);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->unitId(), "b");
        sdk->fill(*second);
        frame();
        EXPECT_EQ(log.take(), c.deliveredLines);
        EXPECT_EQ(c.adCount(*this), 1) << "the unit that delivered";

        c.use(*this);
        // Looked at before any frame runs, so a true here means the new load was requested inside
        // the use call itself.
        EXPECT_EQ(pending(c.format) != nullptr, c.reloadsWithinUse);
        if (!c.reloadsWithinUse) {
            // For the interstitial and the rewarded ad the next load follows the close, and is
            // looked for one frame later.
            sdk->close();
            frame();
        }
        auto next = pending(c.format);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->unitId(), "a");
        EXPECT_EQ(c.adCount(*this), 0);
        EXPECT_EQ(log.take(), c.useLines);
        // The rewarded interstitial and the app-open ad have reloaded while still showing. Closing
        // here keeps the ad from staying on screen into the next case.
        if (c.reloadsWithinUse && sdk->onScreen()) sdk->close();
        frame();
    }
}

// What the tests below do with one format's loader.
struct LoaderCase {
    const char* name;
    AdFormat format;
    std::function<int&(LoaderCycle&)> adCount;
    std::function<void(LoaderCycle&)> loadAd;    // LoadAd itself
    std::function<void(LoaderCycle&)> askAgain;  // what asks for an ad of the format meanwhile
    std::function<bool(LoaderCycle&)> held;      // an ad was delivered and is kept
    std::string loading;                         // the loading line, before AdCount
};

const LoaderCase kLoaderCases[] = {
    {"interstitial", AdFormat::Interstitial, [](LoaderCycle& t) -> int& { return t.inter->AdCount; },
     [](LoaderCycle& t) { t.inter->LoadAd(); }, [](LoaderCycle& t) { t.inter->isAdAvailable(); },
     [](LoaderCycle& t) { return t.inter->AdView && t.inter->AdView->isLoaded(); },
     "Inter Loading with ID Number"},
    {"rewarded", AdFormat::Rewarded, [](LoaderCycle& t) -> int& { return t.rewarded->AdCount; },
     [](LoaderCycle& t) { t.rewarded->LoadAd(); }, [](LoaderCycle& t) { t.rewarded->ShowAd({}); },
     [](LoaderCycle& t) { return t.rewarded->AdView && t.rewarded->AdView->isLoaded(); },
     "Rewarded Loading with ID Number"},
    {"rewarded interstitial", AdFormat::RewardedInterstitial,
     [](LoaderCycle& t) -> int& { return t.rewardInter->AdCount; },
     [](LoaderCycle& t) { t.rewardInter->LoadAd(); },
     [](LoaderCycle& t) {
         t.rewardInter->IsAdAvailable();
         t.rewardInter->ShowAd({});
     },
     [](LoaderCycle& t) { return t.rewardInter->AdView != nullptr; }, "RewardInterStitial Loading ID Number"},
    {"app-open", AdFormat::AppOpen, [](LoaderCycle& t) -> int& { return t.appOpen->AdCount; },
     [](LoaderCycle& t) { t.appOpen->LoadAd(); }, [](LoaderCycle& t) { t.appOpen->ShowAd(); },
     [](LoaderCycle& t) { return t.appOpen->AdView != nullptr; }, "Open Ad Loading ID Number"},
    {"banner", AdFormat::Banner, [](LoaderCycle& t) -> int& { return t.banner->AdCount; },
     [](LoaderCycle& t) { t.banner->LoadAd(); },
     [](LoaderCycle& t) { t.banner->ShowAd(AdPosition::Top, BannerSize::mediumRectangle()); },
     [](LoaderCycle& t) { return t.banner->AdView && t.banner->AdView->isLoaded(); },
     "Banner Loading with ID Number"},
};

// An index outside the unit list (a script may set any) starts the pass at the first unit.
TEST_F(LoaderCycle, AUnitIndexOutsideTheListLoadsTheFirstUnit) {
    const struct {
        int index;
        const char* unit;
        int after;
    } indices[] = {{-1, "a", 0}, {-40, "a", 0}, {2, "a", 0}, {99, "a", 0}, {1, "b", 1}};
    for (const LoaderCase& c : kLoaderCases) {
        for (const auto& at : indices) {
            SCOPED_TRACE(std::string(c.name) + ", index " + std::to_string(at.index));
            rest();
            log.take();
            loadsAsked();
            c.adCount(*this) = at.index;
            c.loadAd(*this);
            auto ad = pending(c.format);
            ASSERT_NE(ad, nullptr);
            EXPECT_EQ(ad->unitId(), at.unit);
            EXPECT_EQ(c.adCount(*this), at.after);
            EXPECT_EQ(loadsAsked(), 1);
            EXPECT_EQ(log.take(), std::vector<std::string>{c.loading + std::to_string(at.after)});
        }
    }
}

// While a load runs, asking for the format again (availability, a show with nothing held)
// starts no second load, and the running one still delivers.
TEST_F(LoaderCycle, AnAskWhileALoadRunsStartsNoSecondLoad) {
    for (const LoaderCase& c : kLoaderCases) {
        SCOPED_TRACE(c.name);
        c.loadAd(*this);
        auto first = pending(c.format);
        ASSERT_NE(first, nullptr);
        loadsAsked();
        c.askAgain(*this);
        c.askAgain(*this);
        EXPECT_EQ(loadsAsked(), 0);
        EXPECT_EQ(pending(c.format), first);
        EXPECT_FALSE(c.held(*this));
        sdk->fill(*first);
        frame();
        EXPECT_TRUE(c.held(*this));
        EXPECT_EQ(c.adCount(*this), 0);
    }
}

// A load started again before the earlier one answered (a script's LoadAd): the earlier answer,
// a fill or a failure, arriving late changes nothing; the latest load's answer counts.
TEST_F(LoaderCycle, TheLateAnswerOfAnEarlierLoadIsIgnored) {
    for (const LoaderCase& c : kLoaderCases) {
        if (c.format == AdFormat::Interstitial || c.format == AdFormat::Banner)
            continue;  // destroyed, unanswered
        for (bool fills : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fills ? ", earlier load fills" : ", earlier load fails"));
            rest();
            c.loadAd(*this);
            auto earlier = pending(c.format);
            ASSERT_NE(earlier, nullptr);
            c.loadAd(*this);
            std::shared_ptr<AdObject> latest;
            for (auto& ad : sdk->pendingLoads())
                if (ad->format() == c.format && ad != earlier) latest = ad;
            ASSERT_NE(latest, nullptr);
            log.take();
            loadsAsked();
            fills ? sdk->fill(*earlier) : sdk->failLoad(*earlier);
            frame();
            EXPECT_FALSE(c.held(*this)) << "the earlier load's ad is not kept";
            EXPECT_EQ(c.adCount(*this), 0);
            EXPECT_EQ(loadsAsked(), 0) << "no next unit for a failure that is not the latest";
            EXPECT_EQ(log.take(), std::vector<std::string>{});
            sdk->fill(*latest);
            frame();
            EXPECT_TRUE(c.held(*this));
        }
    }
}

// The interstitial on screen is destroyed on its own close only: a load started while it shows
// keeps it, and the close of an earlier ad does not let go of a later one on screen.
TEST_F(LoaderCycle, TheInterstitialOnScreenIsReleasedOnlyByItsOwnClose) {
    inter->LoadAd();
    auto first = pending(AdFormat::Interstitial);
    sdk->fill(*first);
    frame();
    inter->ShowAd();
    ASSERT_EQ(sdk->onScreen(), first);
    inter->LoadAd();  // asked for while the first is on screen
    EXPECT_FALSE(first->destroyed());
    auto second = pending(AdFormat::Interstitial);
    ASSERT_NE(second, nullptr);
    sdk->fill(*second);
    frame();
    loadsAsked();
    sdk->close();
    frame();
    EXPECT_TRUE(first->destroyed());
    EXPECT_EQ(inter->AdView, second) << "the first's close leaves the newer ad held";
    EXPECT_EQ(loadsAsked(), 0);

    inter->ShowAd();
    ASSERT_EQ(sdk->onScreen(), second);
    inter->LoadAd();
    auto third = pending(AdFormat::Interstitial);
    ASSERT_NE(third, nullptr);
    sdk->fill(*third);
    frame();
    sdk->close();     // the second closes; the loader hears of it at the next frame
    inter->ShowAd();  // the third goes on screen before that
    ASSERT_EQ(sdk->onScreen(), third);
    frame();
    EXPECT_TRUE(second->destroyed());
    EXPECT_FALSE(third->destroyed());
    loadsAsked();
    inter->LoadAd();
    EXPECT_FALSE(third->destroyed()) << "a load while the third is on screen keeps it";
    EXPECT_EQ(loadsAsked(), 1);
    sdk->close();
    frame();
    EXPECT_TRUE(third->destroyed());
}

// The app-open loader keeps the ad it put on screen until that ad's own close reaches it, though
// its next load has started and an earlier ad's close arrives in between.
TEST_F(LoaderCycle, TheAppOpenAdOnScreenIsKeptUntilItsOwnClose) {
    appOpen->LoadAd();
    sdk->fill(*pending(AdFormat::AppOpen));
    frame();
    appOpen->ShowAd();  // the first on screen; the next load starts
    ASSERT_NE(sdk->onScreen(), nullptr);
    sdk->fill(*pending(AdFormat::AppOpen));
    frame();
    sdk->close();       // the first closes; the loader hears of it at the next frame
    appOpen->ShowAd();  // the second goes on screen before that
    std::weak_ptr<FullScreenAd> second = sdk->onScreen();
    ASSERT_FALSE(second.expired());
    frame();
    sdk->close();  // the SDK lets go of the second
    EXPECT_FALSE(second.expired()) << "the loader holds it until its close arrives";
    frame();
    EXPECT_TRUE(second.expired());
}

}  // namespace
}  // namespace qm
