// Tests for qm::Store on a truly read-only medium (a read-only bind mount in a private mount
// namespace of a child process), and for what both front ends say about the store on stderr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>

#include "platform/log.hpp"
#include "platform/store.hpp"
#include "support/files.hpp"
#include "support/programs.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, Store::Value>;

constexpr int kUnavailable = 77;  // the child could not make a read-only view

fs::path freshDir() {
    std::random_device random;
    fs::path dir = fs::temp_directory_path() /
                   ("qm-store-ro-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "view");
    return dir;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fputs(text.c_str(), f);
    return std::fclose(f) == 0;
}

// Without root, a user namespace grants the right to mount in a namespace of our own.
bool enterMountNamespace() {
    if (unshare(CLONE_NEWNS) == 0) return true;
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    return writeFile("/proc/self/setgroups", "deny") &&
           writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

// Mounts `data` read-only at `view`, seen by this process only; false when not allowed here.
bool mountReadOnlyView(const fs::path& data, const fs::path& view) {
    if (!enterMountNamespace()) return false;
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (mount(data.c_str(), view.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    if (mount(nullptr, view.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) return false;
    // Proof that it is a read-only medium: not even root can make a file there.
    const int fd = open((view / "probe").c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) close(fd);
    return fd < 0 && errno == EROFS;
}

// Runs `check` in a child that sees dir/data read-only at dir/view. Returns the child's
// failure message ("" when all held), or nothing when no read-only view can be made here.
std::optional<std::string> inReadOnlyView(const fs::path& dir, const std::function<std::string()>& check) {
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(out[0]);
        if (!mountReadOnlyView(dir / "data", dir / "view")) _exit(kUnavailable);
        std::string message;
        try {
            message = check();
        } catch (const std::exception& e) {
            message = std::string("threw: ") + e.what();
        }
        if (!message.empty() && write(out[1], message.data(), message.size()) < 0) _exit(2);
        _exit(message.empty() ? 0 : 1);
    }
    close(out[1]);
    std::string message;
    char buffer[512];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0) message.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kUnavailable) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return message.empty() ? "the child ended with status " + std::to_string(status) : message;
    return std::string();
}

// Every file in the folder with its bytes: a read-only open must leave all of them alone.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = test::slurp(entry.path());
    return files;
}

// A store whose last writes are only in its journal, as a killed game leaves it.
void writeKilled(const fs::path& file, const Values& checkpointed, const Values& journalOnly) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = Store::open(file);
        for (const auto* values : {&checkpointed, &journalOnly}) {
            for (const auto& [key, value] : *values) {
                if (const int* i = std::get_if<int>(&value))
                    store->setInt(key, *i);
                else
                    store->setString(key, std::get<std::string>(value));
            }
            if (values == &checkpointed) store->save();
        }
        _exit(0);  // no close: the journal stays as a crash leaves it
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

struct ReadOnlyCase {
    const char* name;
    std::function<void(const fs::path& file)> prepare;  // made while still writable
    Values expected;
    const char* notice;  // a piece of the one line opening logs
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

class ReadOnlyMediumTest : public testing::TestWithParam<ReadOnlyCase> {};

std::string expect(bool ok, const std::string& what) { return ok ? "" : what; }

TEST_P(ReadOnlyMediumTest, OpensReadOnlyWarnsAndKeepsChangesInMemory) {
    const ReadOnlyCase& c = GetParam();
    const fs::path dir = freshDir();
    c.prepare(dir / "data/save.db");
    const auto before = snapshot(dir / "data");
    const fs::path file = dir / "view/save.db";

    auto result = inReadOnlyView(dir, [&]() -> std::string {
        LogCapture log;
        auto store = Store::open(file);
        const auto opened = log.take();
        if (opened.size() != 1 || opened[0].find(c.notice) == std::string::npos ||
            opened[0].find(file.string()) == std::string::npos)
            return "expected one line naming the file and '" + std::string(c.notice) + "', got " +
                   std::to_string(opened.size()) + (opened.empty() ? "" : ": " + opened[0]);
        if (store->notices() != opened) return "notices() differ from the logged line";
        if (!store->readOnly()) return "not marked read-only";
        if (store->all() != c.expected) return "values differ from the file's";
        // Play goes on: every change holds in memory, and only the first one is reported.
        store->setInt("coins", 99);
        store->setString("name", "Bo");
        store->deleteKey("level");
        store->save();
        if (store->getInt("coins") != 99 || store->getString("name") != "Bo" || store->hasKey("level"))
            return "changes did not hold in memory";
        const auto written = log.take();
        if (written.size() != 1 || written[0].find("kept in memory only") == std::string::npos)
            return "expected one line for all the changes, got " + std::to_string(written.size());
        store->deleteAll();
        if (!store->all().empty() || !log.take().empty()) return "deleteAll failed or was reported again";
        return "";
    });
    std::error_code ec;
    const auto after = snapshot(dir / "data");
    fs::remove_all(dir, ec);
    if (!result) GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_EQ(*result, "");
    EXPECT_EQ(after, before) << "a file was changed, moved or made";
}

const Values kSaved = {{"coins", 1200}, {"level", 7}, {"name", std::string("Ada")}};

INSTANTIATE_TEST_SUITE_P(
    StoreTest, ReadOnlyMediumTest,
    testing::Values(
        ReadOnlyCase{"ClosedCleanly",
                     [](const fs::path& f) {
                         auto store = Store::open(f);
                         store->setInt("coins", 1200);
                         store->setInt("level", 7);
                         store->setString("name", "Ada");
                     },
                     kSaved, "is read-only; progress will not be saved"},
        // The last writes are only in the journal: they must be read, not skipped.
        ReadOnlyCase{
            "KilledWithAJournal",
            [](const fs::path& f) {
                writeKilled(f, {{"coins", 5}, {"level", 7}}, {{"coins", 1200}, {"name", std::string("Ada")}});
            },
            kSaved, "is read-only; progress will not be saved"},
        ReadOnlyCase{"NotADatabase",
                     [](const fs::path& f) { std::ofstream(f) << "level=3\nthis was never SQLite\n"; },
                     {},
                     "cannot be moved aside; starting empty, progress will not be saved"}),
    [](const testing::TestParamInfo<ReadOnlyCase>& c) { return std::string(c.param.name); });

TEST(StoreTest, AMissingFileOnAReadOnlyMediumIsAnError) {
    const fs::path dir = freshDir();
    const fs::path file = dir / "view/save.db";
    auto result = inReadOnlyView(dir, [&]() -> std::string {
        try {
            Store::open(file);
            return "open() returned a store";
        } catch (const std::runtime_error& e) {
            return expect(std::string(e.what()).find(file.string()) != std::string::npos, e.what());
        }
    });
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (!result) GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_EQ(*result, "");
}

// Runs the game headless on `store` for one frame; returns its exit code and stderr.
std::pair<int, std::string> runHeadless(const fs::path& dir, const fs::path& store) {
    const fs::path script = dir / "one-frame.txt";
    std::ofstream(script) << "frames 1\n";
    const test::ProgramRun r =
        test::runCommand(test::gameCommand("--headless --scene MainMenu --store " + store.string() +
                                           " --script " + script.string()) +
                         " >/dev/null");
    return {r.code, r.output};
}

// The headless front end captures the debug log, so it must say these on stderr itself.
TEST(StoreTest, HeadlessTellsOfARepairOnStderr) {
    const fs::path dir = freshDir();
    const fs::path file = dir / "data/save.db";
    std::ofstream(file) << "this was never SQLite\n";
    const auto [code, err] = runHeadless(dir, file);
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(err.find("quillmere: store: " + file.string() + " was not a usable database"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("moved it to " + file.string() + ".corrupt-1"), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(file.string() + ".corrupt-1"));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(StoreTest, HeadlessPlaysOnAReadOnlyStoreAndSaysSo) {
    const fs::path dir = freshDir();
    Store::open(dir / "data/save.db")->setInt("coins", 5);
    const fs::path file = dir / "view/save.db";
    auto result = inReadOnlyView(dir, [&]() -> std::string {
        const auto [code, err] = runHeadless(dir, file);  // the script beside, not in, the view
        if (code != 0) return "exit " + std::to_string(code) + ": " + err;
        return expect(err.find("quillmere: store: " + file.string() +
                               " is read-only; progress will not be saved") != std::string::npos,
                      "no warning on stderr: " + err);
    });
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (!result) GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_EQ(*result, "");
}

}  // namespace
}  // namespace qm
