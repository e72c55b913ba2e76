// The load cycle of each ad format loader, driven directly over the scripted ad SDK: the unit
// that delivered is kept, each format's progress lines, and when each starts its next load.
#include <gtest/gtest.h>

#include <functional>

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
    // Builds the five loaders inside one build scope and hands each the same two units, so a unit
    // id of "a" or "b" tells which step of the cycle a load belongs to. No load is started here;
    // each case does that itself.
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
    // Returns the first unanswered load of the given format, or null when there is none. The
    // filter matters because every case leaves its loader's next load unanswered on the shared
    // SDK, where later cases would otherwise pick it up.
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

}  // namespace
}  // namespace qm
