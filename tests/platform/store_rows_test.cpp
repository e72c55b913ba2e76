// Tests for qm::Store on rows that another build or a hand edit left in a form the game does
// not write: what reads as its value, and what is refused without being lost.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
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
using test::withSuffix;

// A fresh folder per test, removed with everything in it afterwards.
struct TempDir : test::TempDir {
    TempDir() : test::TempDir("qm-store-rows-test") {}
};

// A store file with the game's table, its rows given as SQL: "('key', 'type', value), ...".
void writeRows(const fs::path& file, const std::string& rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
        "INSERT INTO kv VALUES " +
        rows + ";";
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "");
}

// The row under key as SQLite holds it: "<typeof>:<value as text>", or "" when absent.
std::string rawRow(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT typeof(value), quote(value) FROM kv WHERE key = ?1", -1, &stmt,
                           nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + ":" +
                  reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

struct Conversion {
    const char* row;  // the type column and value as SQL, e.g. "'int', '900'"
    enum Ask { Int, String } ask;
    std::size_t digits;                  // for a String read
    std::optional<Store::Value> result;  // nothing: refused, the default is read
};

void PrintTo(const Conversion& c, std::ostream* out) {
    *out << c.row << (c.ask == Conversion::Int ? " as int" : " as string");
}

constexpr int kIntDefault = -7;
const char* const kStringDefault = "10000000";

class ConversionTest : public testing::TestWithParam<Conversion> {};

TEST_P(ConversionTest, ReadsWhatConvertsWithoutLossAndNamesWhatDoesNot) {
    const Conversion& c = GetParam();
    TempDir tmp;
    const fs::path file = tmp / "save.db";
    writeRows(file, "('k', " + std::string(c.row) + ")");
    LogCapture log;
    auto store = Store::open(file);
    EXPECT_TRUE(log.take().empty()) << "opening is silent about rows it keeps";
    EXPECT_TRUE(store->hasKey("k"));
    auto read = [&]() -> Store::Value {
        if (c.ask == Conversion::Int) return store->getInt("k", kIntDefault);
        return store->getString("k", kStringDefault, c.digits);
    };
    const Store::Value fallback =
        c.ask == Conversion::Int ? Store::Value(kIntDefault) : Store::Value(std::string(kStringDefault));
    EXPECT_EQ(read(), c.result.value_or(fallback));
    EXPECT_EQ(read(), c.result.value_or(fallback)) << "a second read reads the same";
    const auto lines = log.take();
    if (c.result) {
        EXPECT_TRUE(lines.empty()) << lines[0];
    } else {
        ASSERT_EQ(lines.size(), 1u) << "one line, however often the key is read";
        EXPECT_NE(lines[0].find("store: \"k\" in " + file.string() + " holds "), std::string::npos)
            << lines[0];
        EXPECT_NE(lines[0].find("the default is used"), std::string::npos) << lines[0];
    }
    const std::string before = rawRow(file, "k");
    store.reset();
    EXPECT_EQ(rawRow(file, "k"), before) << "reading never rewrites the row";
    EXPECT_FALSE(fs::exists(withSuffix(file, ".corrupt-1"))) << "nothing was written over";
}

using C = Conversion;
INSTANTIATE_TEST_SUITE_P(
    StoreTest, ConversionTest,
    testing::Values(
        // Integers: plain decimal text, integral reals, within 32 bits.
        C{"'int', 900", C::Int, 0, 900}, C{"'int', '900'", C::Int, 0, 900},
        C{"'string', '900'", C::Int, 0, 900}, C{"'int', '-42'", C::Int, 0, -42},
        C{"'int', '007'", C::Int, 0, 7}, C{"'int', '-0'", C::Int, 0, 0},
        C{"'int', '2147483647'", C::Int, 0, INT_MAX}, C{"'int', '-2147483648'", C::Int, 0, INT_MIN},
        C{"'int', 900.0", C::Int, 0, 900}, C{"'real', -0.0", C::Int, 0, 0},
        C{"'int', -2147483648.0", C::Int, 0, INT_MIN}, C{"'int', 2147483647.0", C::Int, 0, INT_MAX},
        C{"'float', 12.0", C::Int, 0, 12},
        // ... and what is refused.
        C{"'int', ' 900'", C::Int, 0, {}}, C{"'int', '900 '", C::Int, 0, {}},
        C{"'int', '+900'", C::Int, 0, {}}, C{"'int', '9e2'", C::Int, 0, {}},
        C{"'int', '900.0'", C::Int, 0, {}}, C{"'int', '0x10'", C::Int, 0, {}}, C{"'int', ''", C::Int, 0, {}},
        C{"'int', '-'", C::Int, 0, {}}, C{"'int', '--5'", C::Int, 0, {}},
        C{"'int', '2147483648'", C::Int, 0, {}}, C{"'int', '-2147483649'", C::Int, 0, {}},
        C{"'int', '99999999999999999999'", C::Int, 0, {}}, C{"'int', 900.5", C::Int, 0, {}},
        C{"'int', 2147483648.0", C::Int, 0, {}}, C{"'int', -2147483649.0", C::Int, 0, {}},
        C{"'int', 1e300", C::Int, 0, {}}, C{"'int', 1099511627776", C::Int, 0, {}},
        C{"'int', x'0384'", C::Int, 0, {}}, C{"'int', NULL", C::Int, 0, {}},
        // Strings: integers as their digits, as many as a lock string has when it has a length.
        C{"'string', 'Ada'", C::String, 0, std::string("Ada")},
        C{"'string', 'Ada'", C::String, 8, std::string("Ada")},  // the game's own text is never checked
        C{"'int', 11111111", C::String, 8, std::string("11111111")},
        C{"'int', 10000000", C::String, 8, std::string("10000000")},
        C{"'string', 11111111111", C::String, 11, std::string("11111111111")},
        C{"'int', 5", C::String, 0, std::string("5")}, C{"'int', -5", C::String, 0, std::string("-5")},
        C{"'int', 1099511627776", C::String, 0, std::string("1099511627776")},
        // ... and what is refused.
        C{"'int', 1111", C::String, 8, {}}, C{"'int', 111111111", C::String, 8, {}},
        C{"'int', -1111111", C::String, 8, {}}, C{"'int', 11111111.0", C::String, 8, {}},
        C{"'real', 0.5", C::String, 0, {}}, C{"'string', x'00ff'", C::String, 0, {}},
        C{"'string', NULL", C::String, 0, {}}));

// The game's own writes of one type read as the other just as rows from a file do.
TEST(StoreTest, AValueWrittenAsOneTypeReadsAsTheOtherWhenItConverts) {
    auto store = Store::inMemory();
    LogCapture log;
    store->setInt("bglockfile", 11111111);
    store->setString("coinsvalue", "900");
    store->setString("name", "Ada");
    EXPECT_EQ(store->getString("bglockfile", "10000000", 8), "11111111");
    EXPECT_EQ(store->getInt("coinsvalue"), 900);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(store->getInt("name", -1), -1);
    EXPECT_EQ(store->getString("bglockfile", "x", 11), "x");
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"name\" holds the text \"Ada\", which cannot be read as an integer"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(
                  "\"bglockfile\" holds the integer 11111111, which cannot be read as a text of 11 digits"),
              std::string::npos)
        << lines[1];
}

// Rows the game could not read: a copy of the file is kept before the first of them is written
// over, once for the run; the copy holds them as they were.
TEST(StoreTest, ARefusedRowIsCopiedAsideBeforeItIsWrittenOver) {
    TempDir tmp;
    const fs::path file = tmp / "save.db";
    writeRows(file,
              "('coinsvalue', 'int', 900.5), ('bglockfile', 'int', 1111), ('hintpref', 'int', '4'),"
              " ('unlock', 'int', 12), ('odd', 'blob', x'0102')");
    const fs::path copy = withSuffix(file, ".corrupt-1");
    {
        LogCapture log;
        auto store = Store::open(file);
        EXPECT_EQ(store->getInt("coinsvalue"), 0);
        EXPECT_EQ(store->getString("bglockfile", "10000000", 8), "10000000");
        EXPECT_EQ(store->getInt("hintpref", 5), 4);
        auto lines = log.take();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("\"coinsvalue\" in " + file.string() +
                                " holds the real 900.5, which cannot be read as an integer"),
                  std::string::npos)
            << lines[0];
        EXPECT_NE(lines[1].find("\"bglockfile\""), std::string::npos) << lines[1];
        EXPECT_FALSE(fs::exists(copy)) << "reading alone keeps no copy";

        store->setInt("hintpref", 3);  // it converted: nothing is lost by writing it
        EXPECT_FALSE(fs::exists(copy));
        EXPECT_TRUE(log.take().empty());

        store->setString("bglockfile", "11000000");
        lines = log.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("kept a copy of " + file.string() + " as " + copy.string() +
                                " before replacing \"bglockfile\""),
                  std::string::npos)
            << lines[0];
        store->setInt("coinsvalue", 50);
        store->deleteKey("odd");  // never read, but not the game's either
        EXPECT_TRUE(log.take().empty()) << "one copy for the run";
    }
    EXPECT_EQ(rawRow(copy, "coinsvalue"), "real:900.5");
    EXPECT_EQ(rawRow(copy, "bglockfile"), "integer:1111");
    EXPECT_EQ(rawRow(copy, "odd"), "blob:X'0102'");
    EXPECT_EQ(rawRow(copy, "unlock"), "integer:12");
    EXPECT_EQ(rawRow(copy, "hintpref"), "integer:3") << "the copy is of the file as it was when needed";
    // The store itself now holds the game's values, and the next run keeps no other copy.
    LogCapture log;
    auto store = Store::open(file);
    EXPECT_EQ(
        store->all(),
        (Values{
            {"coinsvalue", 50}, {"bglockfile", std::string("11000000")}, {"hintpref", 3}, {"unlock", 12}}));
    store->setInt("coinsvalue", 60);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(withSuffix(file, ".corrupt-2")));
}

TEST(StoreTest, ErasingEverythingKeepsACopyOfRowsThatWereNotRead) {
    TempDir tmp;
    const fs::path file = tmp / "save.db";
    writeRows(file, "('coinsvalue', 'int', 900), ('ratio', 'float', 0.5)");
    {
        LogCapture log;
        auto store = Store::open(file);
        store->deleteAll();
        EXPECT_TRUE(store->all().empty());
        EXPECT_FALSE(store->hasKey("ratio"));
    }
    EXPECT_EQ(rawRow(withSuffix(file, ".corrupt-1"), "ratio"), "real:0.5");
    EXPECT_TRUE(Store::open(file)->all().empty());
}

// Where no copy can be made, the row stays in the file and the new value in memory.
TEST(StoreTest, WithoutACopyARefusedRowIsNotWrittenOver) {
    TempDir tmp;
    const fs::path file = tmp / "save.db";
    writeRows(file, "('coinsvalue', 'int', '900 coins'), ('unlock', 'int', 12)");
    {
        auto store = Store::open(file);
        test::FaultyDisk disk({SQLITE_OK, SQLITE_OK, ".corrupt-"});
        LogCapture log;
        EXPECT_EQ(store->getInt("coinsvalue"), 0);
        store->setInt("coinsvalue", 50);
        store->setInt("unlock", 13);  // a row the game could read is written as usual
        EXPECT_EQ(store->getInt("coinsvalue"), 50);
        const auto lines = log.take();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NE(lines[1].find("could not keep a copy of " + file.string()), std::string::npos) << lines[1];
        EXPECT_NE(lines[2].find("\"coinsvalue\" kept in memory only"), std::string::npos) << lines[2];
        store->deleteAll();
    }
    EXPECT_EQ(rawRow(file, "coinsvalue"), "text:'900 coins'");
    EXPECT_EQ(rawRow(file, "unlock"), "integer:13");
    EXPECT_FALSE(fs::exists(withSuffix(file, ".corrupt-1")));
}

}  // namespace
}  // namespace qm
