// The board value's rule: the pour, its result, the seals, the hint's pour.
#include "puzzle/rules/board.hpp"

#include <algorithm>
#include <map>

namespace qm::rules {

bool canPourFrom(const Bottle& source) { return !source.sealed && source.count > 0; }

bool canPour(const Board& board, Pour pour) {
    const int n = static_cast<int>(board.bottles.size());
    if (pour.from == pour.to || pour.from < 0 || pour.to < 0 || pour.from >= n || pour.to >= n) return false;
    const Bottle& source = board.bottles[static_cast<std::size_t>(pour.from)];
    const Bottle& target = board.bottles[static_cast<std::size_t>(pour.to)];
    return canPour(source.layers, source.count, source.sealed, target.layers, target.count, target.sealed);
}

int pourInPlace(Bottle& source, Bottle& target) {
    if (&source == &target ||
        !canPour(source.layers, source.count, source.sealed, target.layers, target.count, target.sealed))
        return 0;
    const int moved = amountToMove(topRun(source.layers, source.count), target.count);
    const int colour = source.back();
    for (int k = 0; k < moved; ++k) target.layers[static_cast<std::size_t>(target.count + k)] = colour;
    target.count += moved;
    source.count -= moved;
    if (isSealedSet(target.layers, target.count)) target.sealed = true;
    return moved;
}

Poured apply(const Board& board, Pour pour) {
    Poured out{board};
    if (!canPour(board, pour)) return out;
    Bottle& target = out.board.bottles[static_cast<std::size_t>(pour.to)];
    out.moved = pourInPlace(out.board.bottles[static_cast<std::size_t>(pour.from)], target);
    out.sealed = target.sealed;
    return out;
}

int sealedCount(const Board& board) {
    return static_cast<int>(
        std::count_if(board.bottles.begin(), board.bottles.end(), [](const Bottle& b) { return b.sealed; }));
}

bool isComplete(const Board& board) { return board.target > 0 && sealedCount(board) >= board.target; }

std::optional<Pour> firstLegalPour(const Board& board, const std::vector<bool>& skip) {
    auto skipped = [&](std::size_t i) { return i < skip.size() && skip[i]; };
    const int n = static_cast<int>(board.bottles.size());
    for (int from = 0; from < n; ++from) {
        if (skipped(static_cast<std::size_t>(from))) continue;
        for (int to = 0; to < n; ++to)
            if (!skipped(static_cast<std::size_t>(to)) && canPour(board, {from, to})) return Pour{from, to};
    }
    return std::nullopt;
}

Board numberedByFirstUse(const Board& board) {
    std::map<int, int> number;
    Board out = board;
    for (Bottle& bottle : out.bottles)
        for (int i = 0; i < bottle.count; ++i) {
            int& colour = bottle.layers[static_cast<std::size_t>(i)];
            colour = number.emplace(colour, static_cast<int>(number.size())).first->second;
        }
    return out;
}

Board inPlay(const Board& board) {
    Board out;
    for (const Bottle& bottle : board.bottles)
        if (!bottle.sealed) out.bottles.push_back(bottle);
    out.target = board.target - sealedCount(board);
    return numberedByFirstUse(out);
}

}  // namespace qm::rules
