// Crash test for qm::Store: a child process writes through the store and reports each write
// that returned; it is killed with SIGKILL at random points, and every reported write must
// read back. Set QM_STORE_CRASH_SEED to replay a failing run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/log.hpp"
#include "platform/store.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 20;

// Each write has a key of its own; "last" is overwritten by every one.
std::string keyOf(std::uint32_t write) { return "w" + std::to_string(write); }
// Even writes are integers, odd ones strings of many lengths.
Store::Value valueOf(std::uint32_t write) {
    if (write % 2 == 0) return static_cast<int>(write);
    return "v" + std::to_string(write) + std::string(write % 200, 'x');
}

// The child: writes from `first` on and reports each write once it returned. A checkpoint
// now and then lets some kills land in one.
[[noreturn]] void writeUntilKilled(const fs::path& file, std::uint32_t first, int report) {
    try {
        auto store = Store::open(file);
        for (std::uint32_t w = first;; ++w) {
            const Store::Value v = valueOf(w);
            if (const int* i = std::get_if<int>(&v))
                store->setInt(keyOf(w), *i);
            else
                store->setString(keyOf(w), std::get<std::string>(v));
            store->setInt("last", static_cast<int>(w));
            if (w % 50 == 49) store->save();
            if (write(report, &w, sizeof w) != sizeof w) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
}

std::uint32_t seedOfRun() {
    if (const char* s = std::getenv("QM_STORE_CRASH_SEED")) return static_cast<std::uint32_t>(std::stoul(s));
    return std::random_device()();
}

TEST(StoreCrashTest, EveryReportedWriteSurvivesSigkill) {
    const std::uint32_t seed = seedOfRun();
    SCOPED_TRACE("QM_STORE_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    const fs::path dir = fs::temp_directory_path() /
                         ("qm-store-crash-" + std::to_string(getpid()) + "-" + std::to_string(seed));
    fs::create_directories(dir);
    const fs::path file = dir / "save.db";

    std::uint32_t next = 0;        // the first write the next child makes
    long checked = 0, writes = 0;  // reads on reopen, reported writes
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(report[0]);
            writeUntilKilled(file, next, report[1]);
        }
        close(report[1]);
        // Let it run a random while after its first report: kills land in any step of a write.
        std::uint32_t w = 0, last = 0;
        long reports = 0;
        ssize_t got;
        while ((got = read(report[0], &w, sizeof w)) < 0 && errno == EINTR) {
        }
        if (got == sizeof w) last = w, ++reports;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while ((got = read(report[0], &w, sizeof w)) == sizeof w || (got < 0 && errno == EINTR))
            if (got == sizeof w) last = w, ++reports;
        close(report[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed: " << status;
        ASSERT_GT(reports, 0) << "the child reported no write";
        ASSERT_EQ(last + 1 - next, static_cast<std::uint32_t>(reports)) << "reports out of order";

        LogCapture log;
        auto store = Store::open(file);
        EXPECT_TRUE(log.lines().empty()) << "the file needed a repair: " << log.lines().front();
        // Every write reported so far, in this run or an earlier one, must read back.
        const int stored = store->getInt("last", -1);
        ASSERT_GE(stored, static_cast<int>(last));
        for (std::uint32_t wrote = 0; wrote <= last; ++wrote) {
            const auto found = store->find(keyOf(wrote));
            if (found != std::optional<Store::Value>(valueOf(wrote))) {
                ADD_FAILURE() << "write " << wrote << " of " << last << " did not read back";
                break;
            }
        }
        checked += last + 1;
        next = static_cast<std::uint32_t>(stored) + 1;
        writes += reports;
    }
    std::printf("[ store crash ] seed %u: %d kills, %ld reported writes, %ld checked on reopen\n", seed,
                kKills, writes, checked);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace qm
