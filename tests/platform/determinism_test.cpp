// Headless runs are the same on every machine: the engine's UTC clock follows the frames, the
// analytics check answers in step with them, and two runs of the whole flow with one seed
// write the same dumps byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "app/headless/dump.hpp"
#include "app/headless/runner.hpp"
#include "platform/engine.hpp"
#include "services/services.hpp"
#include "support/files.hpp"
#include "support/frames.hpp"
#include "support/programs.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::kStep;

TEST(SimulatedClockTest, StartsAtAFixedDateAndRunsWithTheFramesInTheBackgroundToo) {
    Engine engine;  // the default clock: simulated
    const UtcClock::TimePoint start = std::chrono::sys_days{std::chrono::year{2025} / 1 / 1};
    EXPECT_EQ(engine.clock().now(), start);
    for (int i = 0; i < 90; ++i) engine.tick(kStep);
    EXPECT_EQ(engine.clock().now(), start + 1500ms);
    engine.setApplicationPaused(true);
    for (int i = 0; i < 60 * 40; ++i) engine.tick(kStep);
    EXPECT_EQ(engine.clock().now(), start + 41500ms) << "time in the background counts";
    engine.setApplicationPaused(false);
    Time::setTimeScale(0);  // a stopped game clock does not stop the date
    engine.tick(0.5);
    EXPECT_EQ(engine.clock().now(), start + 42s);
}

TEST(SimulatedClockTest, ASuppliedClockIsTheOneTheEngineReads) {
    auto manual = std::make_shared<ManualUtcClock>();
    EngineConfig cfg;
    cfg.clock = manual;
    Engine engine(std::move(cfg));
    manual->at += 3h;
    engine.tick(kStep);
    EXPECT_EQ(engine.clock().now(), SimulatedUtcClock::defaultStart() + 3h);
}

// The default analytics answers its check from a worker thread that the caller waits for, so
// the answer is queued before the next frame whatever the machine's load; the window's kind
// answers whenever its worker runs.
TEST(AnalyticsTimingTest, TheDefaultCheckAnswersOffTheMainThreadBeforeTheNextFrame) {
    Engine engine;
    const std::thread::id main = std::this_thread::get_id();
    for (int round = 0; round < 50; ++round) {
        std::atomic<bool> answered{false};
        std::thread::id from;
        bool ranOnMainLoop = false;
        Services::of(engine).analytics().checkAndFixDependencies([&](DependencyStatus s) {
            from = std::this_thread::get_id();
            EXPECT_EQ(s, DependencyStatus::Available);
            engine.postToMainLoop([&] { ranOnMainLoop = true; });
            answered = true;
        });
        ASSERT_TRUE(answered) << "round " << round;
        EXPECT_NE(from, main);
        engine.tick(kStep);
        EXPECT_TRUE(ranOnMainLoop);
    }

    SimulatedAnalytics threaded(DependencyStatus::UnavailableMissing, SimulatedAnalytics::Timing::Threaded);
    std::thread::id from;
    DependencyStatus found = DependencyStatus::Available;
    threaded.checkAndFixDependencies(
        [&](DependencyStatus s) { from = std::this_thread::get_id(), found = s; });
    threaded.waitForChecks();
    EXPECT_NE(from, main);
    EXPECT_EQ(found, DependencyStatus::UnavailableMissing);
}

using test::slurp;

// The demo flow with a dump after every command (a `frames N` is split so that its first
// frame gets one too), then a trip to the background that brings an app-open ad.
std::string flowWithDumps(const fs::path& out) {
    std::istringstream in(slurp(fs::path(QM_ASSETS_DIR).parent_path() / "scripts/demo-flow.txt"));
    std::ostringstream script;
    int dumps = 0;
    auto dump = [&] {
        script << "dump " << (out / ("d" + std::to_string(++dumps) + ".json")).string() << "\n";
    };
    dump();
    std::string line;
    while (std::getline(in, line)) {
        for (std::size_t at; (at = line.find("@OUT@")) != std::string::npos;)
            line.replace(at, 5, out.string());
        if (line.empty() || line[0] == '#') continue;
        if (long n = 0; std::sscanf(line.c_str(), "frames %ld", &n) == 1 && n > 1) {
            script << "frames 1\n";
            dump();
            line = "frames " + std::to_string(n - 1);
        }
        script << line << "\n";
        dump();
    }
    script << "pause\nwait 40\nresume\nframes 2\n";
    dump();
    script << "ad-close\nframes 2\n";
    dump();
    return script.str();
}

// Runs the game binary headless with the seed, in a folder of its own; returns the dumps.
std::vector<std::string> runFlow(const fs::path& dir, unsigned seed) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "flow.txt") << flowWithDumps(dir);
    const test::ProgramRun run = test::runCommand(
        "cd " + dir.string() + " && " +
        test::gameCommand("--headless --seed " + std::to_string(seed) + " --script flow.txt"));
    EXPECT_EQ(run.code, 0) << run.output;
    std::vector<std::string> dumps;
    for (int i = 1; fs::exists(dir / ("d" + std::to_string(i) + ".json")); ++i)
        dumps.push_back(slurp(dir / ("d" + std::to_string(i) + ".json")));
    return dumps;
}

TEST(DeterminismTest, TwoRunsOfTheDemoFlowWithOneSeedGiveTheSameDumps) {
    fs::path root = fs::temp_directory_path() / ("qm-determinism-" + std::to_string(::getpid()));
    // At the same time, so each runs on a machine the other keeps busy.
    auto other = std::async(std::launch::async, [&] { return runFlow(root / "second-run", 7); });
    std::vector<std::string> first = runFlow(root / "first", 7);
    std::vector<std::string> second = other.get();
    ASSERT_GT(first.size(), 100u);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (first[i] == second[i]) continue;
        auto at = std::mismatch(first[i].begin(), first[i].end(), second[i].begin(), second[i].end());
        std::size_t from = std::max<std::ptrdiff_t>(0, at.first - first[i].begin() - 200);
        ADD_FAILURE() << "dump d" << i + 1 << " differs:\n"
                      << first[i].substr(from, 400) << "\n----\n"
                      << second[i].substr(from, 400);
    }
    EXPECT_NE(first[first.size() - 2].find("\"ShowAppOpen\""), std::string::npos)
        << "forty seconds in the background bring an app-open ad";
    fs::remove_all(root);
}

// A recorded script played twice in one process ends in the same final dump: nothing a run
// leaves behind in the process (statics, singletons, the time scale) reaches the next one.
TEST(DeterminismTest, ARecordedScriptPlayedTwiceInOneProcessGivesTheSameFinalDump) {
    const fs::path out = test::processTempDir("qm-replay");
    std::string flow = slurp(fs::path(QM_ASSETS_DIR).parent_path() / "scripts/demo-flow.txt");
    for (std::size_t at; (at = flow.find("@OUT@")) != std::string::npos;) flow.replace(at, 5, out.string());
    const std::string small = std::string(QM_TEST_DATA) + "/gameplay/small.json";
    const struct {
        const char* name;
        std::string levels, scene, script, endScene;
        bool soundsAtTheEnd = true;  // the flow's own last dump took its sounds
    } cases[] = {
        {"the demo flow", "", "", flow, "MainMenu", false},
        {"pours by object, a hint and an extra tube", small, "gameplay",
         "set-int levelvalue1 2\nload gameplay\nframes 20\n"
         "tap-object Board/Grid1/Slot1/Bottle\nframes 3\ntap-object Board/Grid2/Slot1/Bottle\nframes 30\n"
         "tap-object Board/Grid2/Slot0/Bottle\ntap-object Board/Grid1/Slot0/Bottle\n"
         "call LevelContainer LevelContainer_qm.OnHintClick\ncall LevelContainer LevelContainer_qm.Addcube\n"
         "wait 4\n",
         "gameplay"},
        {"the HUD's hint and pours by screen taps", small, "gameplay",
         "frames 10\ncall Canvas/UIManager UIManager_qm.HintClick\nframes 5\n"
         "tap 540 1120\nframes 3\ntap 540 1520\nframes 60\n",
         "gameplay"},
    };
    for (const auto& c : cases) {
        auto play = [&] {
            headless::Options o;
            o.assets = QM_ASSETS_DIR;
            o.levels = c.levels;
            o.scene = c.scene;
            headless::HeadlessRunner runner(o);
            runner.run(headless::parseScript(c.script));
            return headless::dumpState(runner.engine(), runner.log());
        };
        const nlohmann::json first = play(), second = play();
        EXPECT_EQ(first, second) << c.name;
        EXPECT_EQ(first["scene"], c.endScene) << c.name;
        if (c.soundsAtTheEnd) {
            EXPECT_FALSE(first["sounds"].empty()) << c.name << ": the run really played";
        }
    }
    fs::remove_all(out);
}

}  // namespace
}  // namespace qm
