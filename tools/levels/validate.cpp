// `validate`: solvability, duplicates and the band table.
#include "validate.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unordered_map>

#include "solver/solver.hpp"

namespace qm::levels {

// Solves the levels of a catalogue one by one, gathers figures and problems, and prints the
// figures as medians by band. validateCatalogue turns a level into a Board, solves it, and keeps
// the board so that firstDuplicate can compare canonical keys once the loop is done.
// printBandTable needs only the collected facts, in level order. Levels count from 1 throughout,
// which leaves 0 free to mean that no board repeats; sameAs is then left untouched.
int firstDuplicate(const std::vector<Board>& boards, int& sameAs) {
    std::unordered_map<std::string, int> seen;
    for (std::size_t l = 0; l < boards.size(); ++l) {
        // emplace leaves an existing entry alone, so a repeated key still holds the first level
        // that had it. Boards A, B, A return 3 with sameAs set to 1.
        auto [it, added] = seen.emplace(canonicalKey(boards[l]), static_cast<int>(l + 1));
        if (!added) {
            sameAs = it->second;
            return static_cast<int>(l + 1);
        }
    }
    return 0;
}

Validation validateCatalogue(const levelseditor& catalogue) {
    Validation v;
    std::vector<Board> boards;
    for (std::size_t l = 0; l < catalogue.Levels.size(); ++l) {
        const int level = static_cast<int>(l + 1);
        const std::string where = "level " + std::to_string(level) + ": ";
        Board board = boardOfLevel(catalogue.Levels[l]);  // numbered by first use, as the generator's figures
        LevelFacts facts{colourCount(board), static_cast<int>(board.bottles.size())};
        // Such a level is reported without calling solve, so its search figures keep their
        // defaults.
        if (facts.colours > kMaxColours) {
            v.problems.push_back(
                {level, where + std::to_string(facts.colours) + " colours, more than the solver holds"});
        } else {
            SolveOptions options;
            options.shortest = true;
            options.fill = catalogue.Levels[l].FillingBottles;
            const SolveResult r = solve(board, options);
            facts.expanded = r.stats.expanded;
            facts.deadEnds = r.stats.deadEnds;
            facts.lowerBound = r.stats.lowerBound;
            if (r.status == SolveStatus::Solved)
                facts.shortest = static_cast<int>(r.moves.size());
            else
                v.problems.push_back({level, where + (r.status == SolveStatus::Unsolvable
                                                          ? "cannot be completed without an extra tube"
                                                          : "the solver gave up")});
        }
        // Levels with a problem are pushed too, so index l stays level l + 1 in both lists, as
        // firstDuplicate and printBandTable assume. The board is moved last because its counts are
        // read above.
        v.facts.push_back(facts);
        boards.push_back(std::move(board));
    }
    int sameAs = 0;
    if (const int at = firstDuplicate(boards, sameAs))
        v.problems.push_back(
            {at, "level " + std::to_string(at) + ": the same board as level " + std::to_string(sameAs)});
    // The duplicate is appended after the solver's problems, whatever its level. A stable sort
    // moves it into place and keeps it behind a solver problem of the same level.
    std::stable_sort(v.problems.begin(), v.problems.end(),
                     [](const Problem& a, const Problem& b) { return a.level < b.level; });
    return v;
}

namespace {

// Takes a copy because it sorts. An even count averages the middle two, so 1, 2, 3, 10 gives 2.5;
// a band with no solved level gives 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Column {
    const char* name;
    std::function<double(const LevelFacts&)> value;
    bool strict;  // must rise, rather than never fall
};

}  // namespace

void printBandTable(const std::vector<LevelFacts>& facts, std::ostream& out) {
    const std::vector<Column> columns = {
        {"colours", [](const LevelFacts& f) { return double(f.colours); }, false},
        {"bottles", [](const LevelFacts& f) { return double(f.bottles); }, false},
        {"shortest", [](const LevelFacts& f) { return double(f.shortest); }, true},
        {"difficulty", [](const LevelFacts& f) { return double(f.expanded); }, true},
        {"dead ends", [](const LevelFacts& f) { return double(f.deadEnds); }, false},
    };
    // The verdict loop reads columns from the front, so a column that is not judged has to stay
    // behind these four.
    const std::size_t judged = 4;  // dead ends are shown, not judged
    out << "levels      colours  bottles  shortest  difficulty  dead ends   (medians)\n";
    std::vector<std::vector<double>> medians(columns.size());
    for (std::size_t start = 0; start < facts.size(); start += kBandSize) {
        // The last band may be short: 120 levels give 1-50, 51-100 and 101-120.
        const std::size_t end = std::min(facts.size(), start + kBandSize);
        char line[128];
        std::snprintf(line, sizeof line, "%4zu-%-4zu", start + 1, end);
        out << line;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            std::vector<double> values;
            // Columns 0 and 1 are known without a solution and count every level of the band; the
            // others skip levels with a negative shortest. The test goes by column position, so
            // reordering the columns changes it.
            for (std::size_t l = start; l < end; ++l)
                if (c < 2 || facts[l].shortest >= 0)
                    values.push_back(columns[c].value(facts[l]));  // solved only
            medians[c].push_back(median(values));
            std::snprintf(line, sizeof line, c == 0 ? "%10.1f" : "%9.1f", medians[c].back());
            out << line << (c >= 2 ? "  " : "");
        }
        out << "\n";
    }
    out << "difficulty: states the shortest proof expanded; dead ends: states met with no useful pour\n";
    for (std::size_t c = 0; c < judged; ++c) {
        // Holds the first offending band, counted from 1, or 0. Medians 10, 12, 12 fail a strict
        // column at band 3 and pass the others. A single band has nothing to compare with and
        // passes.
        int firstFall = 0;
        for (std::size_t b = 1; b < medians[c].size() && !firstFall; ++b)
            if (columns[c].strict ? medians[c][b] <= medians[c][b - 1] : medians[c][b] < medians[c][b - 1])
                firstFall = static_cast<int>(b + 1);
        const std::string band = " at band " + std::to_string(firstFall);
        if (columns[c].strict)
            out << columns[c].name << (firstFall ? ": does not rise" + band : ": rises band over band")
                << "\n";
        else
            out << columns[c].name << (firstFall ? ": falls" + band : ": never falls band over band") << "\n";
    }
}

}  // namespace qm::levels
