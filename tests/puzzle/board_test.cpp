// Tests of the board value's rule on plain values: a table of boards and pours with the board each
// gives, the layers moved, the seal and the completion; the hint's first legal pour; the part of a
// board the solver searches.
#include "puzzle/rules/board.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::rules {
namespace {

// A board from letters, one string a bottle, bottom first ('a' is colour 0); a trailing '*' seals it.
Board board(std::vector<std::string> bottles, int target = 0) {
    Board out;
    out.target = target;
    for (const std::string& text : bottles) {
        Bottle b;
        for (char c : text)
            if (c == '*')
                b.sealed = true;
            else
                b.push_back(c - 'a');
        out.bottles.push_back(b);
    }
    return out;
}

std::string text(const Board& b) {
    std::string out;
    for (const Bottle& bottle : b.bottles) {
        out += '[';
        for (int c : bottle) out += static_cast<char>('a' + c);
        out += bottle.sealed ? "*] " : "] ";
    }
    return out + "target " + std::to_string(b.target);
}

TEST(BoardValue, APourGivesTheNextBoardItsLayersItsSealAndTheCompletion) {
    const struct {
        std::vector<std::string> before;
        int target;
        Pour pour;
        int moved;  // 0: refused, and the board stays as it was
        std::vector<std::string> after;
        bool sealed, complete;
    } cases[] = {
        {{"ab", "cbb"}, 1, {0, 1}, 1, {"a", "cbbb"}, false, false},    // matching top: one moves
        {{"ab", "bbbc"}, 1, {0, 1}, 0, {"ab", "bbbc"}, false, false},  // full target
        {{"bb", "a"}, 1, {0, 1}, 0, {"bb", "a"}, false, false},        // tops differ
        {{"acb", ""}, 1, {0, 1}, 1, {"ac", "b"}, false, false},        // anything onto an empty bottle
        {{"abbb", ""}, 1, {0, 1}, 3, {"a", "bbb"}, false, false},      // the whole run into an empty one
        {{"abbb", "bb"}, 1, {0, 1}, 2, {"ab", "bbbb*"}, true, true},   // room for two: one stays, sealed
        {{"abbb", "bb"}, 2, {0, 1}, 2, {"ab", "bbbb*"}, true, false},  // one seal of two
        {{"aaaa*", "b", "bbb"}, 2, {1, 2}, 1, {"aaaa*", "", "bbbb*"}, true, true},  // the second seal
        {{"bbb", "b"}, 1, {0, 1}, 3, {"", "bbbb*"}, true, true},                    // the source empties
        {{"bbbb", ""}, 1, {0, 1}, 4, {"", "bbbb*"}, true, true},  // four from the start: sealed when poured
        {{"bbbb", "a"}, 0, {0, 1}, 0, {"bbbb", "a"}, false, false},   // an unsealed full bottle still refuses
        {{"bbb", "b"}, 0, {0, 1}, 3, {"", "bbbb*"}, true, false},     // no target: never complete
        {{"", "b"}, 1, {0, 1}, 0, {"", "b"}, false, false},           // nothing to pour
        {{"bbbb*", ""}, 1, {0, 1}, 0, {"bbbb*", ""}, false, true},    // a sealed source never pours
        {{"b", "bbbb*"}, 1, {0, 1}, 0, {"b", "bbbb*"}, false, true},  // a sealed target never takes
        {{"b", ""}, 1, {0, 0}, 0, {"b", ""}, false, false},           // a bottle onto itself
        {{"b", ""}, 1, {0, 2}, 0, {"b", ""}, false, false},           // a bottle the board lacks
        {{"b", ""}, 1, {-1, 1}, 0, {"b", ""}, false, false},          //
    };
    for (const auto& c : cases) {
        const Board before = board(c.before, c.target);
        SCOPED_TRACE(text(before) + " pour " + std::to_string(c.pour.from) + " -> " +
                     std::to_string(c.pour.to));
        EXPECT_EQ(canPour(before, c.pour), c.moved > 0);
        const Poured next = apply(before, c.pour);
        EXPECT_EQ(next.moved, c.moved);
        EXPECT_EQ(next.sealed, c.sealed);
        EXPECT_EQ(text(next.board), text(board(c.after, c.target)));
        EXPECT_EQ(next.board, board(c.after, c.target));
        EXPECT_EQ(isComplete(next.board), c.complete);
    }
}

// What a slot above the count holds is no layer: the game keeps the pour's colour there from its
// start, and the rule neither reads it nor tells two boards apart by it.
TEST(BoardValue, SlotsAboveTheCountAreNeitherReadNorCompared) {
    Board shown = board({"ab", "b"});
    shown.bottles[1].layers = {1, 0, 0, 2};  // stale slots
    EXPECT_EQ(shown, board({"ab", "b"}));
    const Poured next = apply(shown, {0, 1});
    EXPECT_EQ(next.moved, 1);
    EXPECT_EQ(next.board, board({"a", "bb"}));
    EXPECT_EQ(next.board.bottles[1].layers[3], 2);  // untouched above the new count
    Board sealedOrNot = board({"bbbb"});
    sealedOrNot.bottles[0].sealed = true;
    EXPECT_NE(sealedOrNot, board({"bbbb"}));
}

TEST(BoardValue, TheHintsPourIsTheFirstLegalOneInBoardOrderLeavingOutBusyBottles) {
    const struct {
        std::vector<std::string> bottles;
        std::vector<bool> skip;
        std::optional<Pour> pour;
    } cases[] = {
        {{"ab", "b", ""}, {}, Pour{0, 1}},                     // the matching top before the empty bottle
        {{"a", "b", ""}, {}, Pour{0, 2}},                      // bottle 1's top does not match
        {{"aaaa*", "b", ""}, {}, Pour{1, 2}},                  // a sealed first bottle is no source
        {{"aaa", ""}, {}, Pour{0, 1}},                         // useless, but legal
        {{"ab", "baaa", "abba"}, {}, std::nullopt},            // no legal pour
        {{"ab", "b", ""}, {false, true}, Pour{0, 2}},          // the busy target is passed over
        {{"ab", "b", ""}, {true}, Pour{1, 2}},                 // so is a busy source, also as a target
        {{"ab", "b", ""}, {true, false, true}, std::nullopt},  // nothing left
        {{"bbb", "abbb", "b"}, {}, Pour{0, 2}},                // a full target is passed over
    };
    for (const auto& c : cases) {
        const Board b = board(c.bottles);
        SCOPED_TRACE(text(b));
        const std::optional<Pour> found = firstLegalPour(b, c.skip);
        ASSERT_EQ(found.has_value(), c.pour.has_value());
        if (found) EXPECT_EQ(*found, *c.pour);
    }
}

TEST(BoardValue, TheSearchedPartDropsSealedBottlesAndNumbersColoursByFirstUse) {
    const Board b = board({"cc", "bbbb*", "cad", "", "e"}, 3);
    EXPECT_EQ(inPlay(b), board({"aa", "abc", "", "d"}, 2));
    EXPECT_EQ(numberedByFirstUse(board({"dc", "", "cd"}, 1)), board({"ab", "", "ba"}, 1));
}

}  // namespace
}  // namespace qm::rules
