// The app-open rule on the engine's clock, headless: trips to the background are timed in
// simulated seconds (the background included), so 40 s away bring an ad and 10 s do not, on
// any machine and in every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/app_open.hpp"
#include "app/headless/dump.hpp"
#include "app/headless/runner.hpp"
#include "app/headless/script.hpp"
#include "services/services.hpp"

namespace qm {
namespace {

using headless::HeadlessRunner;

struct Step {
    const char* script;  // run from the menu with no ad on screen
    bool shows;          // an app-open ad is on screen afterwards
};

// Seconds count from the last show made on resume, which records the time. Each step starts
// at most five frames after the previous step's resume.
const Step kSteps[] = {
    {"pause\nwait 40\nresume\n", true},  // the first resume: the earliest date is long past
    {"pause\nwait 10\nresume\n", false},
    {"pause\nwait 40\nresume\n", true},  // 40 simulated seconds, however fast the run
    {"wait 20\npause\nwait 5\nresume\n", false},
    {"wait 3\npause\nwait 3\nresume\n", true},  // 31 s, in the foreground and away
    {"pause\nwait 29\nresume\n", false},
};

// One run from launch: the launch's app-open ad is closed and consent given, then each step
// runs and its ad (if any) is closed. Returns, for each step, whether an app-open ad showed,
// and the ad calls of the whole run.
std::vector<bool> runSteps(std::vector<std::string>& adCalls) {
    AppOpen::Time1ForAds = AppOpen::Clock::time_point::min();  // as at a process's start
    headless::Options o;
    o.assets = QM_ASSETS_DIR;
    HeadlessRunner runner(o);
    Engine& e = runner.engine();
    runner.run(headless::parseScript(
        "wait 6\nad-close\nframes 2\nclick ConsentCanvas/Consent/GDPR/Card/Accept\nframes 2\nwait 2\n"));
    auto takeCalls = [&] {
        std::vector<std::string> shows;
        const nlohmann::json dump = headless::dumpState(e, runner.log());
        for (const auto& call : dump["ads"]) {
            adCalls.push_back(call.dump());
            if (call["call"] == "ShowAppOpen") shows.push_back(call.dump());
        }
        return shows;
    };
    EXPECT_EQ(takeCalls().size(), 1u) << "the launch's app-open ad";
    std::vector<bool> shown;
    for (const Step& s : kSteps) {
        runner.run(headless::parseScript(s.script));
        runner.frames(2);
        bool onScreen = Services::of(e).network().adOnScreen();
        shown.push_back(onScreen);
        EXPECT_EQ(takeCalls().size(), onScreen ? 1u : 0u) << s.script;
        if (onScreen) runner.run(headless::parseScript("ad-close\nframes 2\n"));
        EXPECT_FALSE(Services::of(e).network().adOnScreen()) << "its close brings no second one";
        EXPECT_EQ(takeCalls().size(), 0u) << s.script;
    }
    return shown;
}

TEST(AppOpenClockTest, TripsAwayAreTimedInSimulatedSecondsTheSameInEveryRun) {
    std::vector<std::string> firstCalls, secondCalls;
    std::vector<bool> first = runSteps(firstCalls);
    ASSERT_EQ(first.size(), std::size(kSteps));
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], kSteps[i].shows) << kSteps[i].script;
    std::vector<bool> second = runSteps(secondCalls);
    EXPECT_EQ(second, first);
    EXPECT_EQ(secondCalls, firstCalls);
}

}  // namespace
}  // namespace qm
