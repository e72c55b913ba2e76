// AdShower's switches against the calls they cause, in order: the scripted SDK's calls and
// the cross-network shows are merged into one trace as they happen.
#include "ads/ad_shower.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "services/ad_sdk_scripted.hpp"
#include "support/ad_manager.hpp"
#include "support/frames.hpp"
#include "support/serviced_engine.hpp"

namespace qm {
namespace {

using test::kStep;

// One trace entry: call and unit, then the network if the call has one. A cross-network show with
// unit "Default" and network "B" reads "NetShowInterstitial Default B".
std::string line(const AdCall& c) {
    std::string s = c.call + " " + c.unit;
    if (auto n = c.extras.find("network"); n != c.extras.end()) s += " " + n->second;
    return s;
}

// Drains the trace before and after each package show, so the two lists keep one order.
class TracingNet : public ScriptedCrossNetworkAds {
public:
    // Empty until the Rig sets it, hence the checks before each call.
    std::function<void()> traced;

protected:
    void doShow(Kind kind, Network network, std::string_view placement, ShowCallbacks callbacks) override {
        if (traced) traced();
        ScriptedCrossNetworkAds::doShow(kind, network, placement, std::move(callbacks));
        // Without this drain, an SDK call made after the show would be collected together with it,
        // and drain() writes SDK calls first, so the two would swap places.
        if (traced) traced();
    }
};

// Describes the banner a loader holds, as "<position> <size>". It reads the ad object and not the
// screen, so a banner that was requested but not yet filled already counts.
std::string slot(const BannerAd& b) {
    if (!b.AdView) return "none";
    std::string where;
    switch (b.AdView->position()) {
        case AdPosition::Top:
            where = "top";
            break;
        case AdPosition::Bottom:
            where = "bottom";
            break;
        case AdPosition::TopLeft:
            where = "top-left";
            break;
        case AdPosition::BottomLeft:
            where = "bottom-left";
            break;
        default:
            where = "other";
            break;
    }
    BannerSize s = b.AdView->size();
    // Sizes are told apart by comparing with the named ones; one that matches none becomes "other"
    // and fails the comparison with a readable text.
    std::string size = s == BannerSize::smartBanner()       ? "smart"
                       : s == BannerSize::banner()          ? "standard"
                       : s == BannerSize::mediumRectangle() ? "rect"
                                                            : "other";
    return where + " " + size;
}

// One engine with a started-up manager's loaders and an inactive panel; one per case, since
// the first manager of a run is the only one.
struct Rig {
    Rig() : engine({.ads = sdk, .crossNetwork = net}) {
        // The callback captures `this`, so a Rig has to stay where it was built; the tests keep
        // each one as a local.
        net->traced = [this] { drain(); };
        // A static shared by all rigs, put back so that no case depends on the time an earlier one
        // left.
        AppOpen::Time1ForAds = AppOpen::Clock::time_point::min();
        engine.buildScope([&] {
            SceneObject& o = engine.create("AdsManager");
            m = &test::addAdsManager(o);
            panelObject = &engine.create("Panel");
            // Deactivated before the AdShower is added, so a test can set its switches first and
            // then trigger the enable steps itself.
            panelObject->setActive(false);
            panel = &panelObject->add<AdShower>();
        });
    }
    void frames(int n) { test::frames(engine, n); }
    // Start-up through to InitSucceded with every full-screen format filled; its calls are
    // not part of any trace.
    void startUp() {
        ASSERT_TRUE(test::startAdsFilled(engine, *m, *sdk));
        sdk->takeCalls();
    }
    // The SDK's log is emptied as it is read, while the cross-network log stays whole, so
    // `netSeen` marks how far that one has been copied.
    void drain() {
        for (const AdCall& c : sdk->takeCalls()) trace.push_back(line(c));
        for (; netSeen < net->calls().size(); ++netSeen) trace.push_back(line(net->calls()[netSeen]));
    }
    // Returns what happened since the last take() and leaves an empty trace. `netSeen` is kept, so
    // earlier cross-network shows don't come back.
    std::vector<std::string> take() {
        drain();
        return std::exchange(trace, {});
    }
    void enable() {
        panelObject->setActive(true);
        frames(1);  // start runs on the next frame
    }

    // Both services stand before `engine`, whose initialiser copies the pointers.
    std::shared_ptr<ScriptedAdSdk> sdk = std::make_shared<ScriptedAdSdk>();
    std::shared_ptr<TracingNet> net = std::make_shared<TracingNet>();
    test::ServicedEngine engine;
    AdsManagerWrapper* m = nullptr;
    SceneObject* panelObject = nullptr;
    AdShower* panel = nullptr;
    std::vector<std::string> trace;
    std::size_t netSeen = 0;
};

using Vs = std::vector<std::string>;
struct Case {
    const char* name;
    // Sets the switches under test: before the panel is enabled in the enable test, but only after
    // that in the disable test.
    std::function<void(AdShower&)> set;
    // The complete trace expected, in order; one extra call fails the case just as a missing one
    // does.
    Vs calls;
    std::string banner;  // the _banner slot afterwards
    std::string rect;    // the _rectBanner slot afterwards
};

TEST(AdShower, EnableAndStartStepsRunInTheirOrder) {
    // A step that replaces a banner leaves three entries: top then bottom gives load, destroy,
    // load and ends at "bottom standard". A refused step leaves none, so the two smart banners on
    // start give a single load and the slot stays "top smart".
    const std::vector<Case> cases = {
        {"nothing set", [](AdShower&) {}, {}, "none", "none"},
        {"top then bottom: ends at the bottom",
         [](AdShower& a) { a.ShowTopBanner = a.ShowBottomBanner = true; },
         {"LoadBanner banner0", "DestroyBanner banner0", "LoadBanner banner0"},
         "bottom standard",
         "none"},
        {"top left after the top smart banner moves it",
         [](AdShower& a) { a.ShowTopSmartBanner = a.Show_Start_Top_Left = true; },
         {"LoadBanner banner0", "DestroyBanner banner0", "LoadBanner banner0"},
         "top-left standard",
         "none"},
        {"rectangle bottom left takes the banner down",
         [](AdShower& a) { a.ShowTopBanner = a.ShowRectBottomLeftBanner = true; },
         {"LoadBanner banner0", "DestroyBanner banner0", "LoadBanner rect0"},
         "none",
         "bottom-left rect"},
        {"the last enable step's rectangle is refused while the first one stands",
         [](AdShower& a) { a.ShowRectBottomLeftBanner = a.ShowRectBottom_onenable = true; },
         {"LoadBanner rect0"},
         "none",
         "bottom-left rect"},
        {"hide the rectangle on enable, then a rectangle at the bottom",
         [](AdShower& a) { a.HideRectBanner = a.ShowRectBottom_onenable = true; },
         {"LoadBanner rect0", "DestroyBanner rect0"},  // start's hide comes after the enable
         "none",
         "none"},
        {"interstitial first, then the second network's",
         [](AdShower& a) { a.ShowIntestitial = a.ShowNetBAds = true; },
         {"ShowInterstitial inter0", "NetShowInterstitial Default B"},
         "none",
         "none"},
        {"smart banners on start: the bottom one is refused by the top one",
         [](AdShower& a) { a.ShowtopSmartBannerOnStart = a.ShowBottomSmartBannerOnStart = true; },
         {"LoadBanner banner0"},
         "top smart",
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig fresh;
        fresh.startUp();
        c.set(*fresh.panel);
        // Covers both groups of steps, those of the enable and those of the start on the following
        // frame, so the expected calls list them in that order.
        fresh.enable();
        EXPECT_EQ(fresh.take(), c.calls);
        EXPECT_EQ(slot(*fresh.m->_banner), c.banner);
        EXPECT_EQ(slot(*fresh.m->_rectBanner), c.rect);
    }
}

TEST(AdShower, DisableStepsEndByHidingTheRectangle) {
    const std::vector<Case> cases = {
        {"nothing set still hides the rectangle", [](AdShower&) {}, {"DestroyBanner rect0"}, "none", "none"},
        {"bottom 'smart' switch gives a standard banner",
         [](AdShower& a) { a.Show_Disable_Bottom_Smart_Banner = true; },
         {"LoadBanner banner0", "DestroyBanner rect0"},
         "bottom standard",
         "none"},
        {"smart, then top, then top left; the smart one took the rectangle down",
         [](AdShower& a) { a.ShowSmartOnDisBanner = a.ShowTopOnDisBanner = a.Show_Disable_Top_Left = true; },
         {"DestroyBanner rect0", "LoadBanner banner0", "DestroyBanner banner0", "LoadBanner banner0",
          "DestroyBanner banner0", "LoadBanner banner0"},
         "top-left standard",
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig fresh;
        fresh.startUp();
        // Enabled with no switch set, so the enable and start steps add nothing and what follows
        // belongs to the disable.
        fresh.enable();
        // A rectangle from elsewhere, so the hide that takes it down shows in the trace (once).
        fresh.m->ShowRectBanner(AdPosition::Bottom, BannerSize::mediumRectangle());
        // Discards the load of the rectangle just shown; the expected calls begin with the disable
        // steps.
        fresh.take();
        c.set(*fresh.panel);
        fresh.panelObject->setActive(false);
        // Taken without running a frame, so the disable steps have to make their calls during
        // setActive(false). In the smart banner case the rectangle goes first, and the closing
        // hide finds nothing left to destroy, so "DestroyBanner rect0" appears once.
        EXPECT_EQ(fresh.take(), c.calls);
        EXPECT_EQ(slot(*fresh.m->_banner), c.banner);
        EXPECT_EQ(slot(*fresh.m->_rectBanner), c.rect);
    }
}

TEST(AdShower, TopSmartBannerLeavesABannerAlreadyOnScreen) {
    Rig r;
    r.startUp();
    r.m->ShowBanner(AdPosition::Bottom, BannerSize::banner());
    // Fills the banner and gives the result a frame to arrive, so the switch meets a loaded banner
    // and not one still loading.
    r.sdk->answerPending(true);
    r.frames(1);
    r.take();
    r.panel->ShowTopSmartBanner = true;
    r.enable();
    // An empty trace means the banner was neither destroyed nor requested again.
    EXPECT_EQ(r.take(), Vs{});
    EXPECT_EQ(slot(*r.m->_banner), "bottom standard");
}

TEST(AdShower, BeforeStartUpOnlyTheSecondNetworkIsAsked) {
    Rig r;
    // There is no startUp() here, so the manager's gate is still shut when these switches ask for
    // banners, a rectangle and an interstitial.
    for (bool* s :
         {&r.panel->ShowtopSmartBannerOnStart, &r.panel->ShowTopBanner, &r.panel->ShowRectBottom_onenable,
          &r.panel->HideRectBanner, &r.panel->ShowIntestitial, &r.panel->ShowNetBAds})
        *s = true;
    // Network B reports nothing ready, yet the show is still expected below.
    r.net->setReady(CrossNetworkAds::Kind::Interstitial, CrossNetworkAds::Network::B, false);
    r.enable();
    r.panelObject->setActive(false);
    // Covers the disable as well: its closing hide of the rectangle, which runs even with no
    // switch set, reaches no SDK call before start-up.
    EXPECT_EQ(r.take(), Vs{"NetShowInterstitial Default B"}) << "asked without a readiness check";
    EXPECT_EQ(slot(*r.m->_banner), "none");
}

}  // namespace
}  // namespace qm
