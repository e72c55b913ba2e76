// The board's text form, its canonical key and the conversion from catalogue levels.
#include "solver/board.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "puzzle/rules/rules.hpp"

namespace qm::levels {

namespace {

// Checks the whole board after parsing; `where` is the prefix of the error message. Colours are
// counted as distinct values, so the highest number in use does not matter.
void checkLimits(const Board& board, const std::string& where) {
    if (static_cast<int>(board.bottles.size()) > kMaxBottles)
        throw BoardError(where + std::to_string(board.bottles.size()) + " bottles (at most " +
                         std::to_string(kMaxBottles) + ")");
    if (colourCount(board) > kMaxColours)
        throw BoardError(where + std::to_string(colourCount(board)) + " colours (at most " +
                         std::to_string(kMaxColours) + ")");
}

}  // namespace

Board parseBoard(std::string_view text) {
    Board board;
    std::map<char, int> colourOf;
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lineNo;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        std::string letters;
        for (char c : line)
            if (c != ' ' && c != '\t' && c != '\r') letters += c;
        if (letters.empty() || letters[0] == '#') continue;
        Bottle bottle;
        if (letters != "-") {
            for (char c : letters)
                if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                    throw BoardError(where + "'" + std::string(1, c) + "' is not a colour letter");
            if (static_cast<int>(letters.size()) > rules::kCapacity)
                throw BoardError(where + std::to_string(letters.size()) + " layers (at most 4)");
            for (char c : letters)
                bottle.push_back(colourOf.emplace(c, static_cast<int>(colourOf.size())).first->second);
        }
        board.bottles.push_back(bottle);
    }
    checkLimits(board, "board: ");
    return board;
}

std::string formatBoard(const Board& board) {
    std::string text;
    for (const Bottle& bottle : board.bottles) {
        if (bottle.empty()) text += '-';
        // Colours 0 to 25 give 'a' to 'z' and 26 onwards 'A' up, so 27 is 'B'. Parsing the text
        // again renumbers colours by first appearance.
        for (int colour : bottle) text += static_cast<char>(colour < 26 ? 'a' + colour : 'A' + colour - 26);
        text += '\n';
    }
    return text;
}

int colourCount(const Board& board) {
    std::vector<int> seen;
    for (const Bottle& bottle : board.bottles)
        for (int colour : bottle)
            if (std::find(seen.begin(), seen.end(), colour) == seen.end()) seen.push_back(colour);
    return static_cast<int>(seen.size());
}

// Division is per colour, so leftovers of different colours never combine: 4, 7 and 3 layers give
// 1 + 1 + 0 = 2.
int sealableCount(const Board& board) {
    std::map<int, int> layers;
    for (const Bottle& bottle : board.bottles)
        for (int colour : bottle) ++layers[colour];
    int seals = 0;
    for (auto [colour, n] : layers) seals += n / rules::kCapacity;
    return seals;
}

Board boardOfLevel(const leveldata& level) {
    Board board;
    board.target = level.FillingBottles;
    std::unordered_map<std::string, int> number;
    for (const TotalBottles& record : level.TotalNumberofBottles) {
        Bottle bottle;
        if (static_cast<int>(record.ColorsInBottle.size()) > rules::kCapacity)
            throw BoardError("board: a bottle holds more than 4");
        for (const Color& colour : record.ColorsInBottle) {
            auto [it, added] = number.emplace(rules::colourText(colour), static_cast<int>(number.size()));
            bottle.push_back(it->second);
        }
        board.bottles.push_back(std::move(bottle));
    }
    return board;
}

std::string formatMoves(const std::vector<Move>& moves) {
    std::string text;
    // Moves count bottles from 0 and the text from 1, so {2, 6} prints as "3 -> 7".
    for (Move m : moves) text += std::to_string(m.from + 1) + " -> " + std::to_string(m.to + 1) + "\n";
    return text;
}

}  // namespace qm::levels
