// The rewarded-interstitial countdown panel, the consent dialog and the analytics start-up,
// driven through the scripted ad SDK and the scripted analytics service at 1/60 s ticks.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/ads_manager_wrapper.hpp"
#include "ads/rewarded_inter_panel.hpp"
#include "consent/analytics_starter.hpp"
#include "consent/gdpr_script.hpp"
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

// Each call makes new scripted SDK objects, so engines built one after another in a loop share no
// ad state. Analytics stays null unless the test passes its own, which it keeps a pointer to for
// answering checks and reading the record.
ServiceSet scriptedServices(std::shared_ptr<Analytics> analytics = nullptr) {
    return {.ads = std::make_shared<ScriptedAdSdk>(),
            .crossNetwork = std::make_shared<ScriptedCrossNetworkAds>(),
            .analytics = std::move(analytics)};
}

using test::frames;

// --- the countdown panel

struct PanelScene {
    // Wires the manager by hand to loaders on its own object. The units named here, "inter0",
    // "rew0" and "ri0", differ by format, so the unit id of the ad on screen shows which loader
    // the manager chose. The panel ends the scope inactive, and a test opens it by activating it.
    PanelScene() : engine({.ads = sdk, .crossNetwork = std::make_shared<ScriptedCrossNetworkAds>()}) {
        engine.buildScope([&] {
            SceneObject& o = engine.create("AdsManager");
            o.add<prefmanager>();
            m = &o.add<AdsManagerWrapper>();
            m->_inter = &o.add<Interstitial>();
            m->_inter->AdUnitID = {"inter0"};
            m->_rewarded = &o.add<Rewarded>();
            m->_rewarded->AdUnitID = {"rew0"};
            m->_cp = &o.add<Interstitial>();
            m->_appOpen = &o.add<AppOpen>();
            m->_rewardInter = &o.add<RewardedInterstitial>();
            m->_rewardInter->AdUnitID = {"ri0"};
            panelObject = &o.createChild("RewardPanel");
            panel = &panelObject->add<RewardedInterPanel>();
            panel->msg = &panelObject->createChild("msg").add<Text>();
            panelObject->setActive(false);
            m->RewardPanel = panelObject;
        });
    }
    // Start-up through to InitSucceded with every load filled.
    void startUp() { ASSERT_TRUE(test::startAdsFilled(engine, *m, *sdk)); }
    // Runs frames until the panel closes, collecting each label it showed, in order.
    std::vector<std::string> labelsUntilClosed() {
        // Starts from the label already on the panel, so it must be called after opening; later
        // labels are added only when the text changes. The limit of 600 frames is 10 s at 1/60 s,
        // twice the countdown, so a panel that never closes fails the check below instead of
        // hanging the test. The ad may appear in the frame that closes the panel, since the loop
        // ends before looking at the screen again.
        std::vector<std::string> labels{panel->msg->text};
        for (int k = 0; k < 600 && panelObject->activeSelf(); ++k) {
            EXPECT_EQ(sdk->onScreen(), nullptr) << "no ad while counting";
            frames(engine, 1);
            if (panel->msg->text != labels.back()) labels.push_back(panel->msg->text);
        }
        EXPECT_FALSE(panelObject->activeSelf());
        return labels;
    }
    // Reads the stored balance, with 0 for a store that has no such key yet.
    int coins() { return engine.store().getInt("coinsvalue", 0); }

    // Must stay ahead of engine, whose services are given this pointer during construction.
    std::shared_ptr<ScriptedAdSdk> sdk = std::make_shared<ScriptedAdSdk>();
    test::ServicedEngine engine;
    AdsManagerWrapper* m = nullptr;
    SceneObject* panelObject = nullptr;
    RewardedInterPanel* panel = nullptr;
};

class Panel : public ::testing::Test, protected PanelScene {};

// The label after n whole seconds is at index n, which the declining test relies on. The two
// spaces are part of the text.
const std::vector<std::string> kCountdown = {"5  sec", "4  sec", "3  sec", "2  sec", "1  sec"};

// The first case has both formats loaded and expects "ri0", which fixes the order of choice: the
// rewarded interstitial first, the rewarded ad when there is none, and no ad or coins when neither
// is on hand.
TEST(PanelCountdown, AFullCountdownShowsTheRewardedFormatOnHandAndPaysOnceOnTheFrameAfterTheReport) {
    struct Case {
        const char* name;
        bool rewardedInterUnits, rewardedUnits;
        std::optional<std::string> shown;  // unit of the ad put on screen
    } cases[] = {
        {"rewarded interstitial on hand", true, true, "ri0"},
        {"only a rewarded ad", false, true, "rew0"},
        {"neither", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelScene s;                                                    // each case on a fresh install
        if (!c.rewardedInterUnits) s.m->_rewardInter->AdUnitID.clear();  // an empty list loads nothing
        if (!c.rewardedUnits) s.m->_rewarded->AdUnitID.clear();
        s.startUp();
        if (c.rewardedInterUnits) {
            s.m->ShowRewardedInterStitialHandler();  // how the game opens the panel
        } else {
            // Activated directly, so the countdown runs although no rewarded interstitial is
            // loaded.
            s.panelObject->setActive(true);
        }
        ASSERT_TRUE(s.panelObject->activeSelf());
        EXPECT_EQ(s.labelsUntilClosed(), kCountdown);
        // The count is back at 5 once the panel has closed, ready for the next opening.
        EXPECT_EQ(s.panel->i, 5);
        if (!c.shown) {
            EXPECT_EQ(s.sdk->onScreen(), nullptr);
            EXPECT_EQ(s.coins(), 0);
            continue;
        }
        ASSERT_NE(s.sdk->onScreen(), nullptr);
        EXPECT_EQ(s.sdk->onScreen()->unitId(), *c.shown);
        // The report alone must leave the balance alone; the 100 coins come with the next frame.
        // Closing the ad and running three more frames then shows that the close does not pay a
        // second time.
        s.sdk->earnReward();
        EXPECT_EQ(s.coins(), 0) << "never on the SDK's call";
        frames(s.engine, 1);
        EXPECT_EQ(s.coins(), 100);
        s.sdk->close();
        frames(s.engine, 3);
        EXPECT_EQ(s.coins(), 100);
    }
}

TEST_F(Panel, DecliningAtAnySecondStopsTheCountdownAndShowsAnInterstitial) {
    startUp();
    for (int second : {0, 2, 4}) {
        SCOPED_TRACE("declined after " + std::to_string(second) + " s");
        // Clears the flag from the pass before, so the 1 read below was written by this decline.
        engine.store().deleteKey("NotReward");
        panelObject->setActive(true);
        // The extra 30 frames stop the count half a second into a label, away from the moment it
        // changes: 30, 150 and 270 frames are 0.5, 2.5 and 4.5 s, which give "5  sec", "3  sec"
        // and "1  sec".
        frames(engine, second * 60 + 30);
        panel->Nothanks();
        EXPECT_FALSE(panelObject->activeSelf());
        EXPECT_EQ(panel->i, 5);
        EXPECT_EQ(engine.store().getInt("NotReward", 0), 1);
        ASSERT_NE(sdk->onScreen(), nullptr);
        EXPECT_EQ(sdk->onScreen()->unitId(), "inter0");
        std::string label = panel->msg->text;
        EXPECT_EQ(label, kCountdown[second]);
        frames(engine, 7 * 60);  // long past where the countdown would have asked for its ad
        // An unchanged label and the same interstitial after 7 s show that the countdown stopped
        // for good, and did not go on behind the closed panel to ask for a rewarded ad.
        EXPECT_EQ(panel->msg->text, label);
        EXPECT_EQ(sdk->onScreen()->unitId(), "inter0");
        sdk->close();
        frames(engine, 2);
        EXPECT_EQ(coins(), 0);
        sdk->answerPending(true);  // the interstitial's next load
        frames(engine, 1);
    }
}

// The count lives in the panel's i and survives deactivation. Just the two exits, declining and
// running out, put it back to 5.
TEST_F(Panel, ReopeningStartsAtFiveAfterAnExitAndKeepsTheCountAfterAnyOtherClose) {
    startUp();
    panelObject->setActive(true);
    // 150 frames are 2.5 s, so two seconds have been counted off and i is 3.
    frames(engine, 150);
    ASSERT_EQ(panel->msg->text, "3  sec");
    panelObject->setActive(false);  // closed by something else: the count stays
    panelObject->setActive(true);
    EXPECT_EQ(panel->msg->text, "3  sec");
    EXPECT_EQ(panel->i, 3);

    // Declining puts an interstitial on screen, which is closed before the panel is opened again.
    panel->Nothanks();
    sdk->close();
    frames(engine, 1);
    panelObject->setActive(true);
    EXPECT_EQ(panel->msg->text, "5  sec");

    // The second exit: the count runs out and brings up an ad, closed here without a reward.
    labelsUntilClosed();
    sdk->close();
    frames(engine, 1);
    // Emptied so that the text checked next can only have been written by the reopening.
    panel->msg->text.clear();
    panelObject->setActive(true);
    EXPECT_EQ(panel->msg->text, "5  sec");
}

// --- the consent dialog

// Stands in for the main menu's manager, which the privacy button reads by type name.
class MainMenuManager_qm : public Component {
    QM_COMPONENT(MainMenuManager_qm)
public:
    std::string privacypolicy;
};
void MainMenuManager_qm::describe(TypeBuilder<MainMenuManager_qm>& t) {
    t.field(QM_MEMBER(MainMenuManager_qm, privacypolicy));
}

struct ConsentScene {
    GDPRScript* script = nullptr;
    SceneObject* dialog = nullptr;
};
// May be called again on the same engine: each call adds another script with its own dialog, over
// the same store. The frame at the end lets the script start, so the dialog's active state already
// reflects the stored answer when this returns.
ConsentScene addConsent(Engine& engine) {
    ConsentScene s;
    engine.buildScope([&] {
        SceneObject& o = engine.create("Consent");
        s.script = &o.add<GDPRScript>();
        s.dialog = &o.createChild("GDPR");
        s.script->GDPR = s.dialog;
    });
    frames(engine, 1);
    return s;
}

TEST(Consent, ShowsUntilAnsweredAndStoresTheAnswer) {
    struct Case {
        const char* name;
        // Null stands for a player who leaves the dialog unanswered.
        void (GDPRScript::*answer)();
        int npa;  // stored "NPAValue"; -1 absent
    } cases[] = {
        {"no answer", nullptr, -1},
        {"accept", &GDPRScript::OnAcceptclick, 1},
        {"refuse", &GDPRScript::OnRejectclick, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ServicedEngine engine(scriptedServices());
        ConsentScene first = addConsent(engine);
        EXPECT_TRUE(first.dialog->activeSelf()) << "an empty store shows the dialog";
        if (c.answer) (first.script->*c.answer)();
        bool answered = c.answer != nullptr;
        EXPECT_EQ(first.dialog->activeSelf(), !answered);
        // GDPR becomes 1 for accept and refuse alike, as it records that an answer was given. The
        // default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(engine.store().getInt("GDPR", -1), answered ? 1 : -1);
        EXPECT_EQ(engine.store().getInt("NPAValue", -1), c.npa);
        ConsentScene later = addConsent(engine);  // the next time the screen starts
        EXPECT_EQ(later.dialog->activeSelf(), !answered);

        engine.store().deleteAll();  // a fresh install asks again
        EXPECT_TRUE(addConsent(engine).dialog->activeSelf());
    }
}

// Each refused address breaks one rule: a scheme other than https, a space inside, or nothing
// after the scheme. With no manager loaded there is no address to read, and the click opens
// nothing.
TEST(Consent, ThePrivacyButtonOpensOnlyAPlainHttpsAddressAndLeavesTheDialogOpen) {
    struct Case {
        std::optional<std::string> address;  // none: no main menu manager loaded
        bool opened;
    } cases[] = {
        {"https://quillmere.example/privacy", true}, {std::nullopt, false},
        {"http://quillmere.example/privacy", false}, {"javascript:alert(1)", false},
        {"https://quillmere.example/a b", false},    {"https://", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.value_or("no manager"));
        test::ServicedEngine engine(scriptedServices());
        if (c.address)
            engine.buildScope(
                [&] { engine.create("MainMenu").add<MainMenuManager_qm>().privacypolicy = *c.address; });
        ConsentScene s = addConsent(engine);
        s.script->OnPrivacyClick();
        std::vector<std::string> expected;
        if (c.opened) expected.push_back(*c.address);
        EXPECT_EQ(engine.device().takeOpened(), expected);
        EXPECT_TRUE(s.dialog->activeSelf());
        // Reading the policy is not an answer, so the dialog would still be shown at the next
        // start.
        EXPECT_EQ(engine.store().getInt("GDPR", 0), 0);
    }
}

// --- analytics start-up

TEST(Analytics, TheCheckResultArrivesOnTheMainLoopAndSwitchesCollectionOnOnlyWhenAvailable) {
    // The switches field lists the values passed to the collection switch, in order. An empty list
    // means it was not called at all, which is stricter than expecting a false.
    struct Case {
        DependencyStatus status;
        std::vector<bool> switches;
    } cases[] = {
        {DependencyStatus::Available, {true}},
        {DependencyStatus::UnavailableMissing, {}},
        {DependencyStatus::UnavailableUpdaterequired, {}},
    };
    for (const Case& c : cases) {
        std::string name(dependencyStatusName(c.status));
        SCOPED_TRACE(name);
        auto analytics = std::make_shared<ScriptedAnalytics>();
        test::ServicedEngine engine(scriptedServices(analytics));
        LogCapture log;
        AnalyticsStarter* starter = nullptr;
        engine.buildScope([&] { starter = &engine.create("Analytics").add<AnalyticsStarter>(); });
        frames(engine, 1);
        // One frame is enough for the starter to ask for its check, which then waits until the
        // test answers it.
        ASSERT_EQ(analytics->pendingChecks(), 1u);
        analytics->complete(c.status);
        EXPECT_TRUE(analytics->record().switches().empty()) << "not on the worker";
        // UnavailableOther is what the starter holds until a result reaches it. None of the cases
        // uses that status, so the change after the next frame is visible in each.
        EXPECT_EQ(starter->dependencyStatus, DependencyStatus::UnavailableOther);
        frames(engine, 1);
        EXPECT_EQ(starter->dependencyStatus, c.status);
        EXPECT_EQ(analytics->record().switches(), c.switches);
        EXPECT_EQ(analytics->collectionEnabled(), !c.switches.empty());
        bool logged = false;
        for (const std::string& line : log.lines()) logged |= line.find(name) != std::string::npos;
        // An unavailable status must be named in some log line, while an available one is not
        // named in the log.
        EXPECT_EQ(logged, c.status != DependencyStatus::Available);
    }
}

TEST(Analytics, AStarterDestroyedBeforeTheCheckCompletesIsNotCalled) {
    auto analytics = std::make_shared<ScriptedAnalytics>();
    test::ServicedEngine engine(scriptedServices(analytics));
    SceneObject* object = nullptr;
    engine.buildScope([&] {
        object = &engine.create("Analytics");
        object->add<AnalyticsStarter>();
    });
    frames(engine, 1);
    ASSERT_EQ(analytics->pendingChecks(), 1u);
    // The frame after this lets the destruction take effect before the check is answered.
    object->destroy();
    frames(engine, 1);
    // Available is the status that would switch collection on if the starter still heard it. The
    // two frames that follow give the main loop time to deliver the result, so an empty record is
    // not just a late one.
    analytics->complete(DependencyStatus::Available);
    frames(engine, 2);
    EXPECT_TRUE(analytics->record().switches().empty());
    EXPECT_FALSE(analytics->collectionEnabled());
}

}  // namespace
}  // namespace qm
