// Progress transfer between stores: what is read and replaced, all at once or not at all, the
// menu's panel as a player uses it, and the driver's two commands between two store files.
#include "progress/transfer.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/store_fault_vfs.hpp"
#include "progress/keys.hpp"
#include "screens/transfer_panel.hpp"
#include "support/files.hpp"
#include "support/game_engine.hpp"
#include "support/programs.hpp"

namespace qm::transfer {
namespace {

using Values = std::map<std::string, Store::Value>;

// A player well on their way, with every kind of value away from its default.
const Values kTheirs = {
    {"unlock", 37},
    {"levelvalue1", 12},
    {"coinsvalue", 1234},
    {"hintpref", INT32_MAX},
    {"tubepref", -7},
    {"bglockfile", std::string("10100001")},
    {"bottlelockfile", std::string("11000000001")},
    {"backgroundvalue", 2},
    {"bottlevalue", 10},
    {"musicvalue", 0},
    {"soundvalue", 1},
    {"vibrationvalue", 0},
    {"symbolsvalue", 1},
    {"reducemotionvalue", 1},
};
// What belongs to the device and stays.
const Values kDevice = {{"GDPR", 1}, {"NPAValue", 0}, {"Ads_Show", 1}, {"NotReward", 1}};

void fill(Store& s, const Values& values) {
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            s.setInt(key, *i);
        else
            s.setString(key, std::get<std::string>(value));
    }
}

TEST(TransferStore, CodeCarriesProgressAndLeavesTheDeviceKeys) {
    auto theirs = Store::inMemory();
    fill(*theirs, kTheirs);
    fill(*theirs, {{"GDPR", 0}, {"Ads_Show", 0}});
    auto mine = Store::inMemory();
    fill(*mine, kDevice);
    fill(*mine, {{"coinsvalue", 5}, {"unlock", 400}});

    const auto p = decode(encode(readProgress(*theirs)));
    ASSERT_TRUE(p);
    ASSERT_TRUE(applyProgress(*mine, *p));
    for (const auto& [key, value] : kTheirs) EXPECT_EQ(mine->find(key), value) << key;
    for (const auto& [key, value] : kDevice) EXPECT_EQ(mine->find(key), value) << key;
    EXPECT_EQ(mine->all().size(), kTheirs.size() + kDevice.size());
}

TEST(TransferStore, ReadsWhatTheGameMakesOfOddValues) {
    struct Case {
        const char* what;
        Values stored;
        std::function<bool(const Progress&)> holds;
    };
    const std::vector<Case> cases = {
        {"nothing stored: the defaults", {}, [](const Progress& p) { return p == Progress{}; }},
        {"a level past the range",
         {{"unlock", 90000}, {"levelvalue1", -3}},
         [](const Progress& p) { return p.unlocked == kMaxLevel && p.chosen == 0; }},
        {"an equipped item the shop lacks",
         {{"backgroundvalue", 8}, {"bottlevalue", -1}},
         [](const Progress& p) { return p.background == 0 && p.skin == 0; }},
        {"a switch holding 2 is off",
         {{"musicvalue", 2}, {"symbolsvalue", 1}},
         [](const Progress& p) { return !p.music && p.symbols; }},
        {"reduce motion as stored",
         {{"reducemotionvalue", 0}},
         [](const Progress& p) { return p.reduceMotion == 0; }},
        {"reduce motion out of its range",
         {{"reducemotionvalue", 4}},
         [](const Progress& p) { return p.reduceMotion == -1; }},
        {"a short lock string: the shop owns what it holds",
         {{"bglockfile", std::string("111")}},
         [](const Progress& p) { return p.backgrounds == 7u; }},
        {"a lock string with other marks",
         {{"bottlelockfile", std::string("1x100000001")}},
         [](const Progress& p) { return p.skins == (1u | 4u | 1024u); }},
    };
    for (const Case& c : cases) {
        auto s = Store::inMemory();
        fill(*s, c.stored);
        const Progress p = readProgress(*s);
        EXPECT_TRUE(c.holds(p)) << c.what;
        EXPECT_EQ(decode(encode(p)), p) << c.what;
    }
}

struct StoreFile : ::testing::Test {
    test::TempDir tmp{"qm-transfer-test"};
    std::filesystem::path file = tmp / "progress.db";

    void SetUp() override {
        auto s = Store::open(file);
        fill(*s, {{"coinsvalue", 5}, {"unlock", 3}, {"bglockfile", std::string("11000000")}});
    }
    Values reopened() const { return Store::open(file)->all(); }
    static Progress theirs() {
        auto s = Store::inMemory();
        fill(*s, kTheirs);
        return readProgress(*s);
    }
};

// A row refused half-way through (a trigger of the file's own refuses the tubes) rolls back
// the rows before it, and the store keeps what it had in memory too.
TEST_F(StoreFile, ARowRefusedHalfWayChangesNothing) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'tubepref' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const Values before = reopened();
    {
        auto s = Store::open(file);
        EXPECT_FALSE(applyProgress(*s, theirs()));
        EXPECT_EQ(s->all(), before);
    }
    EXPECT_EQ(reopened(), before);
}

TEST_F(StoreFile, AFailingDiskChangesNothing) {
    const Values before = reopened();
    {
        test::FaultyDisk disk({});
        auto s = Store::open(file);
        test::FaultyDisk::set({SQLITE_FULL, SQLITE_OK, ""});
        EXPECT_FALSE(applyProgress(*s, theirs()));
        EXPECT_EQ(s->all(), before);
        test::FaultyDisk::set({});
    }
    EXPECT_EQ(reopened(), before);
}

// A store that could only be read takes the replacement for this run, as it takes any write,
// and the file keeps what it had.
TEST_F(StoreFile, AStoreThatCanOnlyBeReadTakesItForTheRun) {
    const Values before = reopened();
    {
        test::FaultyDisk disk({SQLITE_FULL, SQLITE_OK, ""});
        auto s = Store::open(file);
        ASSERT_TRUE(s->readOnly());
        EXPECT_TRUE(applyProgress(*s, theirs()));
        EXPECT_EQ(s->getInt("coinsvalue"), 1234);
    }
    EXPECT_EQ(reopened(), before);
}

TEST_F(StoreFile, AReplacementReachesTheFile) {
    {
        auto s = Store::open(file);
        ASSERT_TRUE(applyProgress(*s, theirs()));
    }
    const Values after = reopened();
    for (const auto& [key, value] : kTheirs) EXPECT_EQ(after.at(key), value) << key;
}

// The menu's panel as a player uses it: open it, type a damaged code and a good one, say yes.
// The shown code: even groups of at most five, never a lone letter, two lines past four groups.
TEST(TransferPanel, CodeIsShownInEvenGroups) {
    const std::string letters = "ABCDEFGHJKMNPQRSTUVWXYZ23456789ABCDEFGHJ";
    const struct {
        std::size_t length;
        const char* shown;
    } cases[] = {
        {7, "ABCD EFG"},
        {10, "ABCDE FGHJK"},
        {20, "ABCDE FGHJK MNPQR STUVW"},
        {21, "ABCDE FGHJ KMNP\nQRST UVWX"},
        {40, "ABCDE FGHJK MNPQR STUVW\nXYZ23 45678 9ABCD EFGHJ"},
    };
    for (const auto& c : cases) EXPECT_EQ(groupedCode(letters.substr(0, c.length)), c.shown) << c.length;
}

TEST(TransferPanel, TypedCodeIsAskedAboutThenReplacesAndTheMenuStartsAgain) {
    auto theirs = Store::inMemory();
    fill(*theirs, kTheirs);
    const std::string code = encode(readProgress(*theirs));
    std::string damaged = code;
    damaged[3] = damaged[3] == 'A' ? 'B' : 'A';

    auto engine = test::openGame("MainMenu", {}, [](Store& s) { fill(s, {{"coinsvalue", 5}, {"GDPR", 1}}); });
    Engine& e = *engine;
    std::string asked;
    e.device().onAskText = [&](const std::string& question, const std::string&) { asked = question; };
    auto* panel = e.find("TransferCanvas/Transfer")->get<TransferPanel_qm>();
    SceneObject* window = e.find("TransferCanvas/Transfer/Window");
    SceneObject* confirm = e.find("TransferCanvas/Transfer/Confirm");
    ASSERT_TRUE(panel && window && confirm);
    EXPECT_FALSE(window->activeInHierarchy());

    ASSERT_TRUE(e.find("Canvas/TopBar/Transfer")->get<Button>()->click());
    test::frames(e, 1);
    EXPECT_TRUE(window->activeInHierarchy());
    EXPECT_EQ(panel->codeText->text, groupedCode(encode(readProgress(e.store()))));
    const Values before = e.store().all();

    ASSERT_TRUE(e.find("TransferCanvas/Transfer/Window/Card/Field")->get<Button>()->click());
    EXPECT_FALSE(asked.empty());
    e.device().typeText({damaged.substr(0, 10)});
    EXPECT_EQ(panel->entryText->text, groupedCode(damaged.substr(0, 10)));  // the field follows the keys
    e.device().typeText({damaged, TypedText::State::Done});
    EXPECT_EQ(panel->message->text, "This code is not valid");
    EXPECT_FALSE(confirm->activeInHierarchy());
    EXPECT_EQ(e.store().all(), before);

    panel->entered = groupedCode(code);  // as shown on the other phone, spaces and all
    ASSERT_TRUE(e.find("TransferCanvas/Transfer/Window/Card/Use")->get<Button>()->click());
    ASSERT_TRUE(confirm->activeInHierarchy());
    EXPECT_EQ(panel->question->text, "Level 37, 1,234 coins: replace this phone's progress?");
    ASSERT_TRUE(e.find("TransferCanvas/Transfer/Confirm/Card/Cancel")->get<Button>()->click());
    EXPECT_EQ(e.store().all(), before);

    ASSERT_TRUE(e.find("TransferCanvas/Transfer/Window/Card/Use")->get<Button>()->click());
    ASSERT_TRUE(e.find("TransferCanvas/Transfer/Confirm/Card/Replace")->get<Button>()->click());
    test::frames(e, 2);
    for (const auto& [key, value] : kTheirs) EXPECT_EQ(e.store().find(key), value) << key;
    EXPECT_EQ(e.store().getInt("GDPR"), 1);
    // A new menu: its switches show the new values and the panel is closed.
    SceneObject* newWindow = e.find("TransferCanvas/Transfer/Window");
    ASSERT_TRUE(newWindow);
    EXPECT_NE(newWindow, window);
    EXPECT_FALSE(newWindow->activeInHierarchy());
    EXPECT_EQ(e.find("Canvas/Switches/Music/Switch")->get<Image>()->sprite.name, "ui/switch_off");
    EXPECT_EQ(e.find("Canvas/Switches/Symbols/Switch")->get<Image>()->sprite.name, "ui/switch_on");
}

nlohmann::json readJson(const std::filesystem::path& file) {
    return nlohmann::json::parse(test::slurp(file));
}

void writeText(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// Two store files, as two phones: the code written by one run and typed into the other.
TEST(TransferDriver, CodeMovesProgressBetweenTwoStoreFiles) {
    test::TempDir tmp("qm-transfer-driver");
    std::string first = "frames 2\n";
    for (const auto& [key, value] : kTheirs)
        first += std::holds_alternative<int>(value)
                     ? "set-int " + key + " " + std::to_string(std::get<int>(value)) + "\n"
                     : "set-string " + key + " " + std::get<std::string>(value) + "\n";
    first += "transfer-code " + (tmp / "code.txt").string() + "\n";
    writeText(tmp / "first.txt", first);
    auto run =
        test::runCommand(test::gameCommand("--headless --scene MainMenu --store " + (tmp / "a.db").string() +
                                           " --script " + (tmp / "first.txt").string()));
    ASSERT_EQ(run.code, 0) << run.output;
    std::string code = test::slurp(tmp / "code.txt");
    ASSERT_FALSE(code.empty());
    ASSERT_EQ(code.back(), '\n');
    code.pop_back();
    EXPECT_LE(code.size(), kMaxLength);
    std::string damaged = code.substr(0, code.size() - 1);

    writeText(tmp / "second.txt",
              "frames 2\nset-int GDPR 1\nset-int Ads_Show 1\nset-int coinsvalue 5\n"
              "transfer-apply " +
                  damaged + "\ndump " + (tmp / "refused.json").string() + "\ntransfer-apply " + code +
                  "\nframes 2\ndump " + (tmp / "applied.json").string() + "\n");
    run =
        test::runCommand(test::gameCommand("--headless --scene MainMenu --store " + (tmp / "b.db").string() +
                                           " --script " + (tmp / "second.txt").string()));
    ASSERT_EQ(run.code, 0) << run.output;
    const nlohmann::json refused = readJson(tmp / "refused.json");
    EXPECT_EQ(refused["store"]["coinsvalue"], 5);
    EXPECT_EQ(refused["store"].size(), 3u);
    EXPECT_NE(refused["log"].dump().find("This code is not valid"), std::string::npos) << refused["log"];
    const nlohmann::json applied = readJson(tmp / "applied.json");
    EXPECT_EQ(applied["scene"], "MainMenu");
    for (const auto& [key, value] : kTheirs) {
        if (const int* i = std::get_if<int>(&value))
            EXPECT_EQ(applied["store"][key], *i) << key;
        else
            EXPECT_EQ(applied["store"][key], std::get<std::string>(value)) << key;
    }
    EXPECT_EQ(applied["store"]["GDPR"], 1);
    EXPECT_EQ(applied["store"]["Ads_Show"], 1);
    // And it stayed in the second file.
    auto b = Store::open(tmp / "b.db");
    EXPECT_EQ(b->getInt("coinsvalue"), 1234);
}

}  // namespace
}  // namespace qm::transfer
