// Tests for qm::Store: typed values and defaults, persistence across reopen and kill -9,
// unreadable files moved aside, failed writes, and text that looks like SQL.
#include "platform/store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>

#include "platform/log.hpp"
#include "platform/store_kit.hpp"
#include "support/files.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;
using Values = test::StoreValues;
using test::setAll;
using test::withSuffix;

// A fresh folder per test, removed with everything in it afterwards.
struct TempDir : test::TempDir {
    TempDir() : test::TempDir("qm-store-test") {}
};

// A file that can't be opened yields an empty string, the same result as an empty file. Callers
// that must tell the two apart check fs::exists as well.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are flushed before the next line runs. The parent folder must already exist.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(StoreTest, TypedReadsDefaultsAndDeletes) {
    auto store = Store::inMemory();
    EXPECT_TRUE(store->path().empty());
    store->setInt("coins", 250);
    store->setString("name", "Ada");

    EXPECT_EQ(store->getInt("coins", -1), 250);
    EXPECT_EQ(store->getString("name", "?"), "Ada");
    // The other type reads as the caller's default unless it converts (store_rows_test.cpp).
    EXPECT_EQ(store->getInt("name", -1), -1);
    EXPECT_EQ(store->getString("coins", "?"), "250");
    EXPECT_EQ(store->getString("coins", "?", 8), "?");
    EXPECT_EQ(store->getInt("missing", 7), 7);
    EXPECT_EQ(store->getInt("missing"), 0);
    EXPECT_EQ(store->getString("missing"), "");
    EXPECT_TRUE(store->hasKey("coins"));
    EXPECT_TRUE(store->hasKey("name"));
    EXPECT_FALSE(store->hasKey("missing"));
    EXPECT_EQ(store->find("coins"), std::optional<Store::Value>(250));
    EXPECT_EQ(store->find("missing"), std::nullopt);

    // Setting the other type replaces both value and type.
    store->setString("coins", "many");
    store->setInt("name", 3);
    EXPECT_EQ(store->getInt("coins", -1), -1);
    EXPECT_EQ(store->getString("coins"), "many");
    EXPECT_EQ(store->getString("name", "?", 2), "?");
    EXPECT_EQ(store->getInt("name"), 3);

    store->setInt("gone", 1);
    store->deleteKey("gone");
    store->deleteKey("never-set");
    EXPECT_FALSE(store->hasKey("gone"));
    EXPECT_EQ(store->getInt("gone", 9), 9);
    EXPECT_EQ(store->all(), (Values{{"coins", std::string("many")}, {"name", 3}}));

    store->deleteAll();
    EXPECT_TRUE(store->all().empty());
    EXPECT_FALSE(store->hasKey("coins"));
}

TEST(StoreTest, ReopenKeepsEveryKindOfWrite) {
    TempDir tmp;
    const fs::path file = tmp / "nested/folders/save.db";  // folders made by open()
    // Covers both ends of the int range, an empty key, an empty value and UTF-8 text. An empty
    // string must come back as a stored value, not as a missing key.
    const Values expected = {{"coins", INT_MIN},       {"best", INT_MAX}, {"", std::string("empty key")},
                             {"empty", std::string()}, {"level", 4},      {"city", std::string("Café ☕")}};
    {
        // Declared before the store, so lines logged while opening and writing are both captured.
        LogCapture log;
        auto store = Store::open(file);
        EXPECT_EQ(store->path(), file);
        store->setInt("coins", 10);
        store->setString("level", "3");  // replaced by an int below
        store->setInt("gone", 1);
        // Overwrites the earlier writes: "coins" goes from 10 to INT_MIN, and "level" from the
        // string "3" to the int 4. The reopened store must show the later value and type.
        setAll(*store, expected);
        store->deleteKey("gone");
        EXPECT_TRUE(log.lines().empty());
    }
    {
        // The first store went out of scope with its block, so these values come from disk and not
        // from a live object.
        auto store = Store::open(file);
        EXPECT_EQ(store->all(), expected);
        store->deleteAll();
    }
    EXPECT_TRUE(Store::open(file)->all().empty());
}

TEST(StoreTest, SaveLeavesEverythingInTheMainFile) {
    TempDir tmp;
    const fs::path file = tmp / "save.db";
    const Values expected = {{"coins", 30}, {"name", std::string("Ada")}};
    auto store = Store::open(file);
    setAll(*store, expected);
    // The store is still open when the file is copied, so it is save() that has to bring the
    // values into the main file, not the closing of the store.
    store->save();
    // A copy of the main file alone, without its journal, must already hold every value.
    const fs::path copy = tmp / "copy.db";
    fs::copy_file(file, copy);
    // The copy has its own name, so SQLite would look for "copy.db-wal", which doesn't exist, and
    // can't pick up the original's journal.
    EXPECT_EQ(Store::open(copy)->all(), expected);
}

TEST(StoreTest, OpenThrowsWhenNoDatabaseCanBeMade) {
    TempDir tmp;
    // An ordinary file stands where the first path needs a parent folder, so that folder can't be
    // created. The second path is itself a folder.
    writeBytes(tmp / "plain-file", "not a folder");
    fs::create_directories(tmp / "a-folder");
    // Permission tests would pass as root, so use paths no one can make a database at.
    for (const fs::path& path : {tmp / "plain-file/save.db", tmp / "a-folder"}) {
        SCOPED_TRACE(path);
        try {
            Store::open(path);
            ADD_FAILURE() << "open() returned a store";
        } catch (const std::runtime_error& e) {
            // The message must name the path, so that whoever reads the error knows which file
            // could not be opened.
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(fs::is_directory(tmp / "a-folder"));  // not mistaken for a corrupt file
}

TEST(StoreTest, ReturnedSetsSurviveKillDashNine) {
    TempDir tmp;
    const fs::path file = tmp / "save.db";
    const Values expected = {
        {"coins", 1200}, {"level", 42}, {"name", std::string("Ada")}, {"note", std::string("a; 'b'")}};

    // The child sends one byte through this pipe once its writes have returned. The parent blocks
    // on the read until then, so the kill can't come before the writes under test.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        try {
            auto store = Store::open(file);
            store->setString("coins", "overwritten below");
            store->setInt("temp", 1);
            setAll(*store, expected);
            store->deleteKey("temp");
            const char done = 'k';
            if (write(ready[1], &done, 1) != 1) _exit(1);
            for (;;) pause();  // the store stays open: only SIGKILL ends this
        } catch (...) {
        }
        // _exit skips destructors, so the child's copy of tmp doesn't delete the folder the parent
        // is still using, and the child never goes on to run the remaining tests.
        _exit(1);
    }
    // The parent must drop its own write end. While it stayed open, a child that died early would
    // never cause end of file, and the read below would hang.
    close(ready[1]);
    char done = 0;
    ssize_t got;
    // Only an interrupted read is retried. A result of 1 means the writes returned, and 0 means
    // the child exited without sending its byte.
    while ((got = read(ready[0], &done, 1)) < 0 && errno == EINTR) {
    }
    close(ready[0]);
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting until the child is gone means its file locks are released before the file is opened
    // again here.
    waitpid(pid, &status, 0);
    // The check comes after the kill and the wait, because a failed ASSERT returns at once and
    // would otherwise leave the child paused for good.
    ASSERT_EQ(got, 1) << "the child failed before its writes returned";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Nothing was checkpointed, so the values can only come back from the journal.
    ASSERT_GT(fs::file_size(withSuffix(file, "-wal")), 0u);

    LogCapture log;
    EXPECT_EQ(Store::open(file)->all(), expected);
    EXPECT_TRUE(log.lines().empty());
}

// A real database with enough rows to span several pages, closed cleanly.
void writeRealDatabase(const fs::path& file) {
    // The values alone take 300 x 100 = 30,000 bytes. The store closes on return, so callers can
    // damage the file with no connection open on it.
    auto store = Store::open(file);
    for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(100, 'q'));
}

// One way to spoil a database, with what lies around it. The test runs apply first, then adds the
// journal and the earlier asides, and only then opens the store.
struct Damage {
    // Also used as the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<void(const fs::path&)> apply;
    int earlierAsides;                    // ".corrupt-<n>" files already there from before
    std::optional<std::string> staleWal;  // a journal left beside the file (it may be empty)
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of dumping
// the struct's bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

// Overwrites bytes in place, keeping the file's length.
void overwrite(const fs::path& file, std::streamoff at, const std::string& bytes) {
    // Opening for both reading and writing keeps the existing contents; std::ios::out alone would
    // truncate the file first.
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(at);
    io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class CorruptFileTest : public testing::TestWithParam<Damage> {};

TEST_P(CorruptFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
    const Damage& damage = GetParam();
    TempDir tmp;
    const fs::path file = tmp / "save.db";
    damage.apply(file);
    if (damage.staleWal) writeBytes(withSuffix(file, "-wal"), *damage.staleWal);
    for (int n = 1; n <= damage.earlierAsides; ++n)
        writeBytes(withSuffix(file, ".corrupt-" + std::to_string(n)), "earlier " + std::to_string(n));
    // Read after the damage but before open(), which moves the file away. These are the bytes the
    // set-aside copy must match.
    const std::string original = readBytes(file);
    // The next free number is expected: with two earlier asides the file must become
    // "save.db.corrupt-3".
    const fs::path aside = withSuffix(file, ".corrupt-" + std::to_string(damage.earlierAsides + 1));
    {
        LogCapture log;
        auto store = Store::open(file);
        EXPECT_TRUE(store->all().empty());
        EXPECT_EQ(readBytes(aside), original);
        if (damage.staleWal) {
            // Existence is checked separately because readBytes gives an empty string for a
            // missing file, so the empty-journal case would pass the comparison below even if the
            // journal had been lost.
            EXPECT_TRUE(fs::exists(withSuffix(aside, "-wal")));
            EXPECT_EQ(readBytes(withSuffix(aside, "-wal")), *damage.staleWal);
        }
        for (int n = 1; n <= damage.earlierAsides; ++n)
            EXPECT_EQ(readBytes(withSuffix(file, ".corrupt-" + std::to_string(n))),
                      "earlier " + std::to_string(n));
        const auto lines = log.lines();
        // An ASSERT, because lines[0] is read next and must exist.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(aside.string()), std::string::npos) << lines[0];
        store->setInt("coins", 5);
    }
    // The fresh database is healthy: it reopens with its value and is not moved again.
    LogCapture log;
    EXPECT_EQ(Store::open(file)->all(), (Values{{"coins", 5}}));
    EXPECT_TRUE(log.lines().empty());
    // With two earlier asides this looks for ".corrupt-4", which would appear if the second open
    // had set the fresh file aside too.
    EXPECT_FALSE(fs::exists(withSuffix(file, ".corrupt-" + std::to_string(damage.earlierAsides + 2))));
}

INSTANTIATE_TEST_SUITE_P(
    StoreTest, CorruptFileTest,
    testing::Values(
        Damage{"GarbageText",
               [](const fs::path& f) { writeBytes(f, "level=3\ncoins=1200\nthis was never SQLite\n"); }, 0,
               "a journal that belongs to nothing"},
        Damage{"GarbageWithEarlierAsides", [](const fs::path& f) { writeBytes(f, "junk"); }, 2, {}},
        Damage{"TornMidFile",
               [](const fs::path& f) {
                   writeRealDatabase(f);
                   // The first half stays as written, so the file still begins like a real
                   // database, but pages it refers to are gone.
                   fs::resize_file(f, fs::file_size(f) / 2);
               },
               0,
               {}},
        // A checkpoint that truncated the journal leaves it empty beside the file.
        Damage{"TornWithAnEmptyJournal",
               [](const fs::path& f) {
                   writeRealDatabase(f);
                   fs::resize_file(f, fs::file_size(f) / 2);
               },
               0, ""},
        Damage{"CorruptedPage",
               [](const fs::path& f) {
                   writeRealDatabase(f);
                   // Starts halfway through, so the header and the file's length stay intact and
                   // the damage shows only when the pages themselves are examined.
                   overwrite(f, static_cast<std::streamoff>(fs::file_size(f) / 2), std::string(4096, '\xa5'));
               },
               0,
               {}},
        // Reading every row never visits the free list; only the integrity check sees this.
        Damage{"BrokenFreeList",
               [](const fs::path& f) {
                   writeRealDatabase(f);
                   // The length 8 is given explicitly because the literal begins with a NUL;
                   // without it the string would be empty and nothing would be overwritten. Offset
                   // 32 lies in SQLite's file header, where it records the free list.
                   overwrite(f, 32, std::string("\x00\x00\x7f\x00\x00\x00\x00\x01", 8));
               },
               0,
               {}}),
    [](const testing::TestParamInfo<Damage>& c) { return std::string(c.param.name); });

// A journal set aside earlier whose file is gone (removed by hand) is not overwritten.
TEST(StoreTest, SettingAsideNeverOverwritesAnEarlierJournal) {
    TempDir tmp;
    const fs::path file = tmp / "save.db";
    // Number 1 is free for the database file but taken for its journal. File and journal must keep
    // the same number, so both have to move on to 2.
    writeBytes(file, "junk");
    writeBytes(withSuffix(file, "-wal"), "this file's journal");
    writeBytes(withSuffix(file, ".corrupt-1-wal"), "an earlier journal");
    LogCapture log;
    EXPECT_TRUE(Store::open(file)->all().empty());
    EXPECT_EQ(readBytes(withSuffix(file, ".corrupt-1-wal")), "an earlier journal");
    EXPECT_EQ(readBytes(withSuffix(file, ".corrupt-2")), "junk");
    EXPECT_EQ(readBytes(withSuffix(file, ".corrupt-2-wal")), "this file's journal");
}

// Rows of kinds the game never writes stay in the file and in the store, unread until asked.
TEST(StoreTest, RowsOfOtherKindsAreKeptAsTheyAre) {
    TempDir tmp;
    const fs::path file = tmp / "save.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(
        db,
        "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
        "INSERT INTO kv VALUES ('coins', 'int', 5), ('name', 'string', 'Ada'),"
        " ('ratio', 'float', 0.5), ('word-as-int', 'int', 'abc'),"
        " ('too-big', 'int', 1099511627776), ('null-string', 'string', NULL),"
        " ('blob-string', 'string', x'00ff');",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);

    LogCapture log;
    {
        auto store = Store::open(file);
        EXPECT_EQ(store->all(),
                  (Values{{"coins", 5}, {"name", std::string("Ada")}, {"word-as-int", std::string("abc")}}));
        for (const char* key : {"ratio", "too-big", "null-string", "blob-string"})
            EXPECT_TRUE(store->hasKey(key)) << key;
        EXPECT_TRUE(log.lines().empty());
    }
    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &check), SQLITE_OK);
    std::string count;
    sqlite3_exec(
        check, "SELECT count(*) FROM kv",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &count, nullptr);
    sqlite3_close(check);
    EXPECT_EQ(count, "7");
    EXPECT_FALSE(fs::exists(withSuffix(file, ".corrupt-1")));  // kept, not moved aside
}

TEST(StoreTest, TextThatLooksLikeSqlRoundTrips) {
    // The last entry gives its length, 10, so the NUL and the text after it are part of the
    // string; code that stopped at the NUL would bring back just "nul".
    const std::vector<std::string> texts = {
        "it's",
        "\"double\"",
        "a;b;",
        "'; DROP TABLE kv; --",
        "x' OR '1'='1",
        "Robert'); DELETE FROM kv WHERE ('1'='1",
        "?1 :key @v $x",
        "%_*[]",
        "line\nbreak\ttab",
        std::string("nul\0inside", 10),
    };
    TempDir tmp;
    const fs::path file = tmp / "save.db";
    Values expected;
    {
        auto store = Store::open(file);
        for (const auto& text : texts) {
            store->setString(text, text);
            // Each text also starts a second key holding its length, so "it's" gives "it's#n" with
            // 4. Awkward keys are thus tried with both types.
            store->setInt(text + "#n", static_cast<int>(text.size()));
            expected[text] = text;
            expected[text + "#n"] = static_cast<int>(text.size());
        }
        // Had the key been pasted into SQL, this would match every row.
        store->deleteKey("x' OR '1'='1");
        // Only the exact key goes: "x' OR '1'='1#n" must survive with its value 12, as must the
        // other texts.
        expected.erase("x' OR '1'='1");
    }
    EXPECT_EQ(Store::open(file)->all(), expected);
}

TEST(StoreTest, FailedWriteKeepsTheValueAndLogsOnce) {
    TempDir tmp;
    const fs::path file = tmp / "save.db";
    // A file-size limit makes the disk refuse writes; it is set in a child so this process
    // keeps its own limits.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A GoogleTest failure recorded in the child would be lost with it, so the child reports
        // through stderr and its exit status, which the parent checks.
        auto fail = [](const char* why) {
            std::fprintf(stderr, "child: %s\n", why);
            _exit(1);
        };
        try {
            auto store = Store::open(file);
            store->setInt("before", 1);
            LogCapture log;
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit tight = old;
            // Only the soft limit is lowered. The hard limit stays, so the process may raise the
            // soft one again without privileges.
            tight.rlim_cur = 1;
            // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it
            // lets the write fail with an error the store can handle.
            signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &tight);
            const std::string big(50000, 'x');
            store->setString("big", big);
            // Read while the limit still holds, but reported after it is lifted: if stderr goes to
            // a file, the limit would block the message too.
            const bool kept = store->getString("big") == big;
            setrlimit(RLIMIT_FSIZE, &old);
            if (!kept) fail("the value was not kept in memory");
            // take() also empties the capture, so the check after the next write sees new lines
            // only.
            const auto lines = log.take();
            if (lines.size() != 1 || lines[0].find("big") == std::string::npos)
                fail("expected one log line naming the key");
            // Once the disk has room again, writes go through as before.
            store->setInt("after", 2);
            if (!log.take().empty()) fail("a later write failed");
            // Closes the store first, so the reopened one reads what reached the disk.
            store.reset();
            // "big" is absent here: its value lived on in memory alone, and the later successful
            // write did not bring it to disk.
            if (Store::open(file)->all() != Values{{"after", 2}, {"before", 1}})
                fail("reopened values differ");
        } catch (const std::exception& e) {
            fail(e.what());
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Separates a child killed by a signal, which has no exit status, from one that reported a
    // failure itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's message above";
}

}  // namespace
}  // namespace qm
