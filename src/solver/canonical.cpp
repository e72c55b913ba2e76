// The canonical key of a board: the smallest encoding over every order of its bottles, colours
// named 1, 2, ... in order of first use. Equal keys mean the same board up to colour renaming and
// bottle order, which is what the catalogue's duplicate check needs.
#include <algorithm>

#include "solver/board.hpp"

namespace qm::levels {

namespace {

// One bottle's share of the encoding: its layer count, then its layers under the naming so far,
// a colour met for the first time taking the next free name.
using Chunk = std::vector<int>;

Chunk chunkOf(const Bottle& bottle, const std::vector<int>& name, int nextName) {
    Chunk chunk{static_cast<int>(bottle.size())};
    std::vector<int> fresh;  // colours first met in this bottle, in order
    for (int colour : bottle) {
        int n = name[static_cast<std::size_t>(colour)];
        if (n == 0) {
            auto it = std::find(fresh.begin(), fresh.end(), colour);
            n = nextName + static_cast<int>(it - fresh.begin());
            if (it == fresh.end()) fresh.push_back(colour);
        }
        chunk.push_back(n);
    }
    return chunk;
}

// Branch and bound over bottle orders. Only bottles whose chunk is the smallest possible next
// chunk can come next in the minimum, so the search branches only on ties.
class KeySearch {
public:
    explicit KeySearch(const Board& board) : board_(board), used_(board.bottles.size(), false) {
        int colours = 0;
        for (const Bottle& b : board.bottles)
            for (int c : b) colours = std::max(colours, c + 1);
        name_.assign(static_cast<std::size_t>(colours), 0);
    }

    std::vector<int> run() {
        step(1, board_.bottles.size());
        return best_;
    }

private:
    // Whether the encoding so far is already above the best one's prefix of the same length.
    bool beaten() const {
        if (best_.empty()) return false;
        const std::size_t n = std::min(current_.size(), best_.size());
        return std::lexicographical_compare(best_.begin(), best_.begin() + static_cast<std::ptrdiff_t>(n),
                                            current_.begin(),
                                            current_.begin() + static_cast<std::ptrdiff_t>(n));
    }

    void step(int nextName, std::size_t left) {
        if (left == 0) {
            if (best_.empty() || current_ < best_) best_ = current_;
            return;
        }
        std::vector<std::size_t> ties;
        Chunk smallest;
        for (std::size_t b = 0; b < board_.bottles.size(); ++b) {
            if (used_[b] || isRepeat(b)) continue;
            Chunk chunk = chunkOf(board_.bottles[b], name_, nextName);
            if (ties.empty() || chunk < smallest) {
                smallest = std::move(chunk);
                ties.assign(1, b);
            } else if (chunk == smallest) {
                ties.push_back(b);
            }
        }
        const std::size_t mark = current_.size();
        current_.insert(current_.end(), smallest.begin(), smallest.end());
        if (!beaten())
            for (std::size_t b : ties) descend(b, nextName, left);
        current_.resize(mark);
    }

    void descend(std::size_t b, int nextName, std::size_t left) {
        std::vector<int> named;  // colours this bottle names, to undo afterwards
        for (int colour : board_.bottles[b])
            if (name_[static_cast<std::size_t>(colour)] == 0) {
                name_[static_cast<std::size_t>(colour)] = nextName++;
                named.push_back(colour);
            }
        used_[b] = true;
        step(nextName, left - 1);
        used_[b] = false;
        for (int colour : named) name_[static_cast<std::size_t>(colour)] = 0;
    }

    // An unused bottle equal to an earlier unused one leads to the same encodings.
    bool isRepeat(std::size_t b) const {
        for (std::size_t e = 0; e < b; ++e)
            if (!used_[e] && board_.bottles[e] == board_.bottles[b]) return true;
        return false;
    }

    const Board& board_;
    std::vector<bool> used_;
    std::vector<int> name_;  // colour -> its name from 1, 0 while unnamed
    std::vector<int> current_, best_;
};

}  // namespace

std::string canonicalKey(const Board& board) {
    std::string key;
    for (int v : KeySearch(board).run()) key += static_cast<char>('0' + v);
    return key;
}

}  // namespace qm::levels
