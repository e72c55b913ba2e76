// The first fifty shipped levels, played through taps with the solver's moves, all complete.
#include "gameplay_fixture.hpp"
#include "levels/board.hpp"
#include "levels/solver.hpp"
#include "puzzle/catalogue_cache.hpp"
#include "scenes/scene_data.hpp"

namespace qm::testing {
namespace {

class ShippedLevels : public Gameplay {
protected:
    void openShipped(int level) {
        engine.reset();
        EngineConfig cfg;
        cfg.assets = QM_ASSETS_DIR;
        engine = std::make_unique<Engine>(std::move(cfg));
        registerGameScenes(engine->scenes());
        engine->store().setInt("levelvalue1", level);
        engine->store().setInt("unlock", level);
        engine->loadSceneNow("gameplay");
        frames(2);
    }
    // Waits until neither bottle of the last move takes part in a pour.
    void waitFor(Bottlecontroller& a, Bottlecontroller& b) {
        for (int i = 0; i < 60 * 10 && (a.inPour() || b.inPour()); ++i) frames(1);
    }
};

TEST_F(ShippedLevels, TheFirstFiftyCompleteWithTheSolversMovesThroughTaps) {
    auto catalogue = gameCatalogue(QM_ASSETS_DIR, {}, shippedPalette(QM_ASSETS_DIR).size());
    ASSERT_GE(catalogue->Levels.size(), 50u);
    for (int level = 1; level <= 50; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto solution =
            levels::solve(levels::boardOfLevel(catalogue->Levels[static_cast<std::size_t>(level - 1)]));
        ASSERT_EQ(solution.status, levels::SolveStatus::Solved);
        openShipped(level);
        if (board().tutorial->activeSelf()) board().tutorial->setActive(false);
        for (const levels::Move& m : solution.moves) {
            Bottlecontroller& from = bottle(m.from);
            Bottlecontroller& to = bottle(m.to);
            tap(from);
            tap(to);
            ASSERT_TRUE(from.inPour()) << "pour " << m.from << " -> " << m.to << " refused";
            waitFor(from, to);
        }
        seconds(1.5);
        EXPECT_EQ(board().CurrentfilledBottles, board().TotalFillingBottles);
        EXPECT_EQ(engine->store().getInt("unlock"), level + 1);
    }
}

}  // namespace
}  // namespace qm::testing
