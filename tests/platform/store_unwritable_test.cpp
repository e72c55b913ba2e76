// Tests for qm::Store on a file that can be read but not written: a full disk, writes that
// fail. The faults come from a file layer of our own (every run, any machine) and, where the
// machine allows a mount of our own, from a real tiny filesystem filled up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>

#include "platform/log.hpp"
#include "platform/store.hpp"
#include "platform/store_fault_vfs.hpp"
#include "platform/store_kit.hpp"
#include "support/files.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;
using Values = test::StoreValues;
using test::setAll;
using test::withSuffix;

fs::path freshDir(const char* what) {
    std::random_device random;
    fs::path dir = fs::temp_directory_path() / (std::string("qm-store-") + what + "-" +
                                                std::to_string(getpid()) + "-" + std::to_string(random()));
    fs::create_directories(dir);
    return dir;
}

// A store whose last writes are only in its journal, as a killed game leaves it.
void writeKilled(const fs::path& file, const Values& checkpointed, const Values& journalOnly) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = Store::open(file);
        setAll(*store, checkpointed);
        store->save();
        setAll(*store, journalOnly);
        _exit(0);  // no close: the journal stays as a crash leaves it
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

const Values kSaved = {{"coinsvalue", 900}, {"unlock", 12}, {"bglockfile", std::string("11010000")}};

// What play on an unwritable store must do: every change holds in memory, the first one says
// so in the log, and nothing reaches the file. Returns what went wrong, "" when all held.
std::string playsFromMemory(Store& store) {
    LogCapture log;
    store.setInt("coinsvalue", 950);
    store.setString("bglockfile", "11110000");
    store.deleteKey("unlock");
    store.save();
    if (store.getInt("coinsvalue") != 950 || store.getString("bglockfile") != "11110000" ||
        store.hasKey("unlock"))
        return "changes did not hold in memory";
    const auto lines = log.take();
    if (lines.size() != 1 || lines[0].find("kept in memory only") == std::string::npos)
        return "expected one line for all the changes, got " + std::to_string(lines.size()) +
               (lines.empty() ? "" : ": " + lines[0]);
    return "";
}

struct Unwritable {
    const char* name;
    std::function<void(const fs::path&)> prepare;  // made while the disk still works
    test::Faults faults;
    Values expected;
};

void PrintTo(const Unwritable& c, std::ostream* out) { *out << c.name; }

class UnwritableStoreTest : public testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableStoreTest, OpensFromWhatItCanReadAndKeepsTheFileIntact) {
    const Unwritable& c = GetParam();
    const fs::path dir = freshDir("unwritable");
    const fs::path file = dir / "save.db";
    c.prepare(file);
    const std::string bytes = test::slurp(file), journal = test::slurp(withSuffix(file, "-wal"));
    {
        test::FaultyDisk disk(c.faults);
        LogCapture log;
        std::unique_ptr<Store> store;
        ASSERT_NO_THROW(store = Store::open(file));
        const auto opened = log.take();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_NE(opened[0].find("store: " + file.string() + " cannot be written ("), std::string::npos)
            << opened[0];
        EXPECT_NE(opened[0].find("; progress will not be saved"), std::string::npos) << opened[0];
        EXPECT_EQ(store->notices(), opened);
        EXPECT_TRUE(store->readOnly());
        EXPECT_EQ(store->all(), c.expected);
        EXPECT_EQ(playsFromMemory(*store), "");
    }
    // The disk works again: the file holds what it held, and the store writes as before.
    EXPECT_EQ(test::slurp(file), bytes);
    EXPECT_EQ(test::slurp(withSuffix(file, "-wal")), journal);
    {
        LogCapture log;
        auto store = Store::open(file);
        EXPECT_FALSE(store->readOnly());
        EXPECT_EQ(store->all(), c.expected);
        store->setInt("coinsvalue", 1000);
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    }
    EXPECT_EQ(Store::open(file)->getInt("coinsvalue"), 1000);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void closedCleanly(const fs::path& file) { setAll(*Store::open(file), kSaved); }
void killedWithAJournal(const fs::path& file) {
    writeKilled(file, {{"coinsvalue", 5}, {"unlock", 12}},
                {{"coinsvalue", 900}, {"bglockfile", std::string("11010000")}});
}

INSTANTIATE_TEST_SUITE_P(
    StoreTest, UnwritableStoreTest,
    testing::Values(
        // A full disk: no room for the journal's index, nor for a page.
        Unwritable{"FullDisk", closedCleanly, {SQLITE_FULL, SQLITE_IOERR_SHMSIZE, {}}, kSaved},
        // The same with the last writes only in the journal: they must be read, not dropped.
        Unwritable{
            "FullDiskWithAJournal", killedWithAJournal, {SQLITE_FULL, SQLITE_IOERR_SHMSIZE, {}}, kSaved},
        // The index is there from before: only the first real write shows the disk is full.
        Unwritable{"FullDiskWithItsIndex", killedWithAJournal, {SQLITE_FULL, SQLITE_OK, {}}, kSaved},
        Unwritable{"WritesFail", closedCleanly, {SQLITE_IOERR_WRITE, SQLITE_OK, {}}, kSaved},
        // A first start on a full disk plays with the defaults.
        Unwritable{
            "NewStoreOnAFullDisk", [](const fs::path&) {}, {SQLITE_FULL, SQLITE_IOERR_SHMSIZE, {}}, {}}),
    [](const testing::TestParamInfo<Unwritable>& c) { return std::string(c.param.name); });

// A disk that cannot even be read from is still an error naming the file.
TEST(StoreTest, AFileThatCannotBeOpenedAtAllIsAnError) {
    const fs::path dir = freshDir("unopenable");
    const fs::path file = dir / "save.db";
    closedCleanly(file);
    test::FaultyDisk disk({SQLITE_FULL, SQLITE_IOERR_SHMSIZE, "save.db"});
    try {
        Store::open(file);
        ADD_FAILURE() << "open() returned a store";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("store: cannot open database " + file.string()),
                  std::string::npos)
            << e.what();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// ---- A real tiny filesystem, in a mount namespace of a child process ----

constexpr int kUnavailable = 77;  // the child could not mount its own filesystem

bool writeFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fputs(text.c_str(), f);
    return std::fclose(f) == 0;
}

bool enterMountNamespace() {
    if (unshare(CLONE_NEWNS) == 0) return true;
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    return writeFile("/proc/self/setgroups", "deny") &&
           writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

// Fills the filesystem at dir until about `leave` bytes are free.
bool fillUpTo(const fs::path& dir, unsigned long leave) {
    struct statvfs fsInfo {};
    if (statvfs(dir.c_str(), &fsInfo) != 0) return false;
    const unsigned long free = fsInfo.f_bavail * fsInfo.f_frsize;
    if (free <= leave) return true;
    std::ofstream(dir / "filler", std::ios::binary) << std::string(free - leave, 'f');
    return statvfs(dir.c_str(), &fsInfo) == 0 && fsInfo.f_bavail * fsInfo.f_frsize <= leave + 4096;
}

// In a child: a 64 KB filesystem at dir holding a store, filled until `leave` bytes are free.
// Returns the child's failure message ("" when all held), or nothing when it cannot mount.
// With `journal`, the last writes are only in the journal; `dropIndex` removes its shared-memory
// index too (it is only a cache, which a restart of the machine may clear).
std::optional<std::string> onAFullFilesystem(const fs::path& dir, unsigned long leave, bool journal,
                                             bool dropIndex) {
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(out[0]);
        if (!enterMountNamespace() || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("qm-full", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(kUnavailable);
        auto check = [&]() -> std::string {
            const fs::path file = dir / "save.db";
            if (journal)
                killedWithAJournal(file);
            else
                closedCleanly(file);
            if (dropIndex) fs::remove(withSuffix(file, "-shm"));
            if (!fillUpTo(dir, leave)) return "could not fill the filesystem";
            const std::string bytes = test::slurp(file);
            {
                LogCapture log;
                auto store = Store::open(file);
                const auto opened = log.take();
                if (!store->readOnly() || opened.size() != 1 ||
                    opened[0].find("progress will not be saved") == std::string::npos)
                    return "expected the read-only way, got " + (opened.empty() ? "no notice" : opened[0]);
                if (store->all() != kSaved) return "values differ from the file's";
                if (auto played = playsFromMemory(*store); !played.empty()) return played;
            }
            if (test::slurp(file) != bytes) return "the file changed";
            fs::remove(dir / "filler");
            auto store = Store::open(file);
            if (store->readOnly() || store->all() != kSaved)
                return "the file is not intact once there is room";
            return "";
        };
        std::string message;
        try {
            message = check();
        } catch (const std::exception& e) {
            message = std::string("threw: ") + e.what();
        }
        umount2(dir.c_str(), MNT_DETACH);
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

TEST(StoreTest, ARealFullFilesystemOpensReadOnlyAndLosesNothing) {
    struct Case {
        const char* what;
        unsigned long leave;
        bool journal, dropIndex;
    };
    // 20 KB free: room for a page, not for the journal's 32 KB index. (With the index still
    // there, 20 KB is room enough to play on, and the store writes as usual.)
    for (const Case& c :
         {Case{"20 KB free", 20 * 1024, false, false},
          Case{"20 KB free, a journal without its index", 20 * 1024, true, true},
          Case{"nothing free", 0, false, false}, Case{"nothing free, a journal", 0, true, false},
          Case{"nothing free, a journal without its index", 0, true, true}}) {
        SCOPED_TRACE(c.what);
        const fs::path dir = freshDir("full");
        auto result = onAFullFilesystem(dir, c.leave, c.journal, c.dropIndex);
        std::error_code ec;
        fs::remove_all(dir, ec);
        if (!result) GTEST_SKIP() << "no filesystem of our own can be mounted here";
        EXPECT_EQ(*result, "");
    }
}

}  // namespace
}  // namespace qm
