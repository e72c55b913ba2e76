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

#include "platform/engine.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kStep = 1.0 / 60.0;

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
        engine.services().analytics().checkAndFixDependencies([&](DependencyStatus s) {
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

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    std::string cmd = "cd " + dir.string() + " && " + QM_GAME_BINARY + " --headless --seed " +
                      std::to_string(seed) + " --script flow.txt > run.log 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir / "run.log");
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

}  // namespace
}  // namespace qm
