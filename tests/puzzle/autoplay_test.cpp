// Every shipped level, played through taps with the solver's moves, completes and unlocks the
// next one. The levels are split into shards, each its own test, so ctest plays them side by side.
// QM_SHIPPED_LEVELS names a catalogue to play in the shipped one's place (one about to ship).
#include <cstdlib>

#include "gameplay_fixture.hpp"
#include "puzzle/catalogue_cache.hpp"
#include "scenes/scene_data.hpp"
#include "solver/board.hpp"
#include "solver/solver.hpp"

namespace qm::testing {
namespace {

constexpr int kShards = 16;
// The game clock runs this many times faster than the frames: a pour takes an eighth of the
// frames it takes at 60 a second, as on a slow device whose frames come that far apart. The
// pours, seals and completion are the same; the frames, most of the shards' cost, are fewer.
constexpr float kPlaySpeed = 8;

// The catalogue these shards play: the shipped one unless QM_SHIPPED_LEVELS names another.
std::filesystem::path playedCatalogue() {
    const char* file = std::getenv("QM_SHIPPED_LEVELS");
    return file && *file ? std::filesystem::path(file) : std::filesystem::path();
}

class ShippedLevels : public Gameplay, public ::testing::WithParamInterface<int> {
protected:
    void openShipped(int level) {
        engine.reset();
        engine = test::openGame("gameplay", playedCatalogue(), [&](Store& s) {
            s.setInt("levelvalue1", level);
            s.setInt("unlock", level);
        });
    }
    // Waits until neither bottle of the last move takes part in a pour.
    void waitFor(Bottlecontroller& a, Bottlecontroller& b) {
        for (int i = 0; i < 60 * 10 && (a.inPour() || b.inPour()); ++i) frames(1);
    }
    void play(int level, const leveldata& record) {
        SCOPED_TRACE("level " + std::to_string(level));
        const levels::SolveResult solution = levels::solve(levels::boardOfLevel(record));
        ASSERT_EQ(solution.status, levels::SolveStatus::Solved);
        openShipped(level);
        ASSERT_EQ(bottles().size(), record.TotalNumberofBottles.size());
        if (board().tutorial->activeSelf()) board().tutorial->setActive(false);
        Time::setTimeScale(kPlaySpeed);
        for (const levels::Move& m : solution.moves) {
            Bottlecontroller& from = bottle(m.from);
            Bottlecontroller& to = bottle(m.to);
            tap(from);
            tap(to);
            ASSERT_TRUE(from.inPour()) << "pour " << m.from << " -> " << m.to << " refused";
            waitFor(from, to);
        }
        seconds(1.5 / kPlaySpeed);  // 1.5 s of game time
        EXPECT_EQ(board().CurrentfilledBottles, board().TotalFillingBottles);
        EXPECT_EQ(engine->store().getInt("unlock"), level + 1);
    }
};

TEST_P(ShippedLevels, CompleteWithTheSolversMovesThroughTapsAndUnlockTheNext) {
    auto catalogue = gameCatalogue(QM_ASSETS_DIR, playedCatalogue(), shippedPalette(QM_ASSETS_DIR).size());
    const std::size_t count = catalogue->Levels.size();
    ASSERT_GE(count, 1000u);
    const std::size_t shard = static_cast<std::size_t>(GetParam());
    for (std::size_t l = count * shard / kShards; l < count * (shard + 1) / kShards; ++l)
        play(static_cast<int>(l + 1), catalogue->Levels[l]);
}

INSTANTIATE_TEST_SUITE_P(Shard, ShippedLevels, ::testing::Range(0, kShards));

}  // namespace
}  // namespace qm::testing
