// A recorded session of the gameplay scene, played twice, ends in the same state.
#include <gtest/gtest.h>

#include "app/headless/dump.hpp"
#include "app/headless/runner.hpp"

namespace qm::headless {
namespace {

// Plays a script in the gameplay scene without a display and returns the final state as JSON. Each
// call builds its own HeadlessRunner, so nothing held by one runner carries over to the next. The
// test plays one script twice and compares the dumps, which include the runner's log.
nlohmann::json play(const std::string& script) {
    Options o;
    o.assets = QM_ASSETS_DIR;
    o.levels = std::string(QM_TEST_DATA) + "/gameplay/small.json";
    o.scene = "gameplay";
    HeadlessRunner runner(o);
    runner.run(parseScript(script));
    return dumpState(runner.engine(), runner.log());
}

TEST(Replay, TheSameScriptGivesTheSameFinalState) {
    const std::string script =
        "set-int levelvalue1 2\n"
        "load gameplay\n"
        "frames 20\n"
        "tap-object Board/Grid1/Slot1/Bottle\n"
        "frames 3\n"
        "tap-object Board/Grid2/Slot1/Bottle\n"
        "frames 30\n"
        "tap-object Board/Grid2/Slot0/Bottle\n"
        "tap-object Board/Grid1/Slot0/Bottle\n"
        "call LevelContainer LevelContainer_qm.OnHintClick\n"
        "call LevelContainer LevelContainer_qm.Addcube\n"
        "wait 4\n";
    nlohmann::json first = play(script), second = play(script);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first["scene"], "gameplay");
    // Two runs that did nothing would also be equal, so the recorded sounds must not be empty.
    EXPECT_FALSE(first["sounds"].empty());  // the run really poured
}

}  // namespace
}  // namespace qm::headless
