// The gameplay scene's board value against what the bottles show: at every frame of a play with
// overlapping pours, a hint and extra tubes, each bottle's layer fields say what the value says,
// the colours change hands at a pour's start and the counts at the end of its tilt, and a settled
// board is what the rule gives.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gameplay_fixture.hpp"
#include "puzzle/rules/board.hpp"
#include "solver/board.hpp"

namespace qm::testing {
namespace {

class BoardInPlay : public Gameplay {
protected:
    const rules::Board& value() { return board().boardValue(); }

    // The bottles' documented fields, read back into a board through the level's colour list.
    void expectBottlesShowTheValue(const std::string& when) {
        SCOPED_TRACE(when);
        const rules::Board& v = value();
        const std::vector<Bottlecontroller*> all = bottles();
        ASSERT_EQ(all.size(), v.bottles.size());
        const std::vector<Color>& colours = board().boardColours();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Bottlecontroller& b = *all[i];
            const rules::Bottle& held = v.bottles[i];
            EXPECT_EQ(board().bottleAt(static_cast<int>(i)), &b) << "bottle " << i << " out of board order";
            EXPECT_EQ(b.numberofcolorsinbottle, held.count) << "bottle " << i;
            EXPECT_EQ(b.filled, held.sealed) << "bottle " << i;
            for (std::size_t k = 0; k < 4; ++k)
                EXPECT_EQ(b.bottlecolors[k], colours.at(static_cast<std::size_t>(held.layers[k])))
                    << "bottle " << i << " slot " << k;
        }
        EXPECT_EQ(board().CurrentfilledBottles, rules::sealedCount(v));
        EXPECT_EQ(board().TotalFillingBottles, v.target);
    }

    struct Running {
        Bottlecontroller *source, *target;
        rules::Board before;  // the value as the pour started
        rules::Pour pour;
    };
    std::vector<Running> running;

    // The frame a pour starts: its colours have changed hands, its counts not yet.
    void started(Bottlecontroller& source, Bottlecontroller& target, const rules::Board& before) {
        const rules::Pour pour{board().indexOf(source), board().indexOf(target)};
        ASSERT_TRUE(rules::canPour(before, pour));
        ASSERT_TRUE(source.inPour());
        const rules::Bottle& from = before.bottles[static_cast<std::size_t>(pour.from)];
        const rules::Bottle& to = value().bottles[static_cast<std::size_t>(pour.to)];
        EXPECT_EQ(to.count, before.bottles[static_cast<std::size_t>(pour.to)].count);
        EXPECT_EQ(value().bottles[static_cast<std::size_t>(pour.from)].count, from.count);
        for (int k = to.count; k < 4; ++k)
            EXPECT_EQ(to.layers[static_cast<std::size_t>(k)], from.back()) << k;
        running.push_back({&source, &target, before, pour});
    }
    void tapPour(int from, int to) {
        const rules::Board before = value();
        tap(bottle(from));
        tap(bottle(to));
        started(bottle(from), bottle(to), before);
        expectBottlesShowTheValue("the frame a tapped pour starts");
    }
    void hint() {
        const rules::Board before = value();
        board().OnHintClick();
        ASSERT_TRUE(board().Firstbottle && board().SecondBottle);
        started(*board().Firstbottle->get<Bottlecontroller>(), *board().SecondBottle->get<Bottlecontroller>(),
                before);
        expectBottlesShowTheValue("the call that starts a hint's pour");
    }
    // Frames, each checked: the fields show the value; a count changes only on a frame at whose
    // end its pour's source is still tilted (the end of its tilt, not its start, its tilt back or
    // its flight home); and once a pour is over, its two bottles are what the rule gives.
    void play(int n) {
        for (int f = 0; f < n; ++f) {
            const rules::Board before = value();
            frames(1);
            expectBottlesShowTheValue("frame " + std::to_string(Time::frameCount()));
            const rules::Board& now = value();
            ASSERT_EQ(now.bottles.size(), before.bottles.size());
            for (std::size_t i = 0; i < now.bottles.size(); ++i) {
                if (now.bottles[i].count == before.bottles[i].count) continue;
                Bottlecontroller* changed = board().bottleAt(static_cast<int>(i));
                const auto pour = std::find_if(running.begin(), running.end(), [&](const Running& r) {
                    return r.source == changed || r.target == changed;
                });
                ASSERT_NE(pour, running.end()) << "bottle " << i << "'s count changed outside a pour";
                EXPECT_NE(pour->source->sceneObject().rotation(), 0.0f)
                    << "bottle " << i << "'s count changed while its pour's source stood upright";
            }
            for (auto r = running.begin(); r != running.end();) {
                if (r->source->inPour()) {
                    ++r;
                    continue;
                }
                // Indices as the pour started: a tube may have arrived in the middle meanwhile.
                const rules::Poured expected = rules::apply(r->before, r->pour);
                EXPECT_EQ(now.bottles.at(static_cast<std::size_t>(board().indexOf(*r->source))),
                          expected.board.bottles[static_cast<std::size_t>(r->pour.from)]);
                EXPECT_EQ(now.bottles.at(static_cast<std::size_t>(board().indexOf(*r->target))),
                          expected.board.bottles[static_cast<std::size_t>(r->pour.to)]);
                r = running.erase(r);
            }
        }
    }
};

TEST_F(BoardInPlay, TheBuiltBoardIsTheLevelAsTheLevelToolsReadIt) {
    for (int level : {1, 2, 3, 4, 5}) {
        open(level);
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(value(), levels::boardOfLevel(board().currentLevel()));
        expectBottlesShowTheValue("built");
        frames(2);
        expectBottlesShowTheValue("started");
    }
}

// Level 5: four single greens and three empty bottles, seven bottles in two grids. Pours overlap
// (a tap pour, a second one and a hint while both run), two tubes arrive meanwhile (the second
// one in the middle of board order), then the greens are gathered and sealed, which completes it.
TEST_F(BoardInPlay, TheBottlesShowTheValueAtEveryFrameOfOverlappingPours) {
    open(5);
    play(2);
    tapPour(0, 4);
    play(6);
    tapPour(1, 2);
    play(6);
    hint();  // 0, 1, 2 and 4 are busy: bottle 3 into bottle 5
    EXPECT_EQ(running.back().pour, (rules::Pour{3, 5}));
    play(10);
    board().Addcube();  // the second grid has fewer: the tube goes last
    play(10);
    board().Addcube();  // a tie: the first grid takes it, in the middle of board order
    EXPECT_EQ(value().bottles.size(), 9u);
    play(400);
    ASSERT_TRUE(running.empty());
    // Greens now in bottles 2 (two), 5 and 6; bottle 4 is the first grid's tube.
    EXPECT_EQ(value().bottles[2].count, 2);
    tapPour(5, 2);
    play(20);
    tapPour(6, 3);  // another pour while the first runs
    play(400);
    ASSERT_TRUE(running.empty());
    tapPour(3, 2);
    play(400);
    EXPECT_TRUE(value().bottles[2].sealed);
    EXPECT_TRUE(rules::isComplete(value()));
    EXPECT_EQ(board().CurrentfilledBottles, 1);
}

}  // namespace
}  // namespace qm::testing
