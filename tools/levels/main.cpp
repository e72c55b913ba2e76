// quillmere-levels: the authoring tool for the level catalogue and the palette. Links the rules
// module, the catalogue loader and the tools' own solver and generator; never the engine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "generator.hpp"
#include "palette.hpp"
#include "puzzle/rules/level_catalogue.hpp"
#include "solver/board.hpp"
#include "solver/solver.hpp"
#include "validate.hpp"

#ifndef QM_ASSETS_DIR
// Used when the build does not define the directory itself. It is a relative path, so the default
// palette and catalogue are then looked up from the directory the tool is started in.
#define QM_ASSETS_DIR "assets"
#endif

namespace qm::levels {
namespace {

// One entry per sub-command: its usage lines, printed by --help and by "COMMAND --help".
struct CommandHelp {
    // Compared with the first argument by printedCommandHelp; run dispatches on its own list of
    // names, so a new command has to be added in both places.
    const char* name;
    const char* usage;
};

// The raw strings carry the delimiter help because the texts contain a closing bracket followed by
// a quote, as in the RGBA line of colors, which would end a plain raw string early.
constexpr CommandHelp kCommands[] = {
    {"generate",
     R"help(  quillmere-levels generate [--seed N] [--count N] [--out FILE] [--palette FILE] [--jobs N]
      Generates the catalogue (default 1000 levels, seed 1) in the compact form, every level
      proven solvable without an extra tube; the same seed and count give the same file, whatever
      --jobs. Colour identities are the palette's colours. Writes to stdout without --out.
)help"},
    {"solve", R"help(  quillmere-levels solve [--shortest] [--fill N] [--limit N] [FILE|-]
      Solves a board in the text form below (stdin without FILE or with '-'). Prints the pours,
      one "3 -> 7" a line (bottles numbered from 1 in file order), or "unsolvable" when it proves
      there is none. --shortest proves the fewest pours. --fill: seals that complete the board
      (default: one per four layers of a colour). --limit: the states it may store before it
      gives up (default 10000000; exit 3).
)help"},
    {"validate", R"help(  quillmere-levels validate [--palette FILE] FILE
      Checks that every level loads, can be completed without an extra tube, and is no other
      level with colours renamed and bottles reordered; prints medians per band of 50 levels
      (colours, bottles, shortest solution, difficulty = states the shortest proof expanded, dead
      ends) and whether they rise band over band. Exits 1 naming the first bad level.
)help"},
    {"colors", R"help(  quillmere-levels colors [--palette FILE] [FILE]
      Prints the colour-list file of the catalogue (default the shipped one) on stdout: one
      "RGBA(r, g, b, a)" line per colour identity in order of first appearance. The palette report
      (smallest CIEDE2000 difference between two palette colours in normal vision and simulated
      protanopia, deuteranopia and tritanopia) goes to stderr.
)help"},
    {"palette", R"help(  quillmere-levels palette [--seed N] [--size N] [--out FILE] [--catalogue FILE]
      Searches the palette again and writes it (default assets/palette.json), then rewrites the
      catalogue so that its colour identities are the new colours; the levels keep their shapes.
      The catalogue is --catalogue FILE, or without it the shipped one when the palette goes to
      assets/palette.json, and none when --out names another file.
)help"},
    {"boards", R"help(  quillmere-levels boards --out DIR [--colours N] [--empties N] [--count N] [--seed N]
      Writes random solvable boards, drawn as the generator draws them, in the text form to
      DIR/board_01.txt, ... (defaults: 14 colours, 2 empty bottles, 20 boards, seed 1). The
      benchmarks' boards are made with it.
)help"},
};

constexpr const char* kBoardForm = R"help(
Board text form:
  One bottle a line, layers bottom first as letters, one letter per colour (case counts; spaces
  ignored). '-' is an empty bottle. Blank lines and lines starting with '#' are skipped. Up to 16
  bottles, 4 layers, 15 colours. Example, three bottles, the last one empty:
      abab
      baba
      -
)help";

constexpr const char* kExitStatus = R"help(
Exit status: 0 done (or help shown), 1 unsolvable board or a bad catalogue, 2 bad arguments or
unreadable input, 3 the solver gave up within its state limit.
)help";

// Exit codes; the README lists them.
enum Exit { kDone = 0, kRefused = 1, kBadArguments = 2, kGaveUp = 3 };  // kRefused: unsolvable or bad

void printHelp(std::ostream& out) {
    out << "quillmere-levels: make and check Quillmere's level catalogue and palette.\n\nUsage:\n"
           "  quillmere-levels COMMAND --help   the usage of one command\n";
    for (const CommandHelp& c : kCommands) out << c.usage;
    out << kBoardForm << kExitStatus;
}

// "COMMAND --help" (or -h) anywhere among the command's arguments: its usage, and exit 0.
bool printedCommandHelp(int argc, char** argv, const std::string& command) {
    bool asked = false;
    // Starts after the command name and looks at every argument, so the request wins even when the
    // rest of the line would not parse.
    for (int i = 2; i < argc; ++i)
        asked = asked || std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h";
    if (!asked) return false;
    for (const CommandHelp& c : kCommands)
        if (command == c.name) {
            std::cout << "Usage:\n" << c.usage << (command == "solve" ? kBoardForm : "") << kExitStatus;
            return true;
        }
    return false;
}

const std::string kAssets = QM_ASSETS_DIR;

struct Args {
    std::map<std::string, std::string> options;  // "--seed" -> "7"; flags map to ""
    std::vector<std::string> files;
};

// Marks errors the caller can mend on the command line, unreadable and unwritable files included.
// main catches it apart from other exceptions to add the pointer to --help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sorts the arguments from index first on into options that take a value, bare flags and file
// names. Dashed names outside the two lists are refused, so each command accepts only the options
// run passes for it.
Args parseArgs(int argc, char** argv, int first, const std::vector<std::string>& valued,
               const std::vector<std::string>& flags) {
    Args args;
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
            if (i + 1 >= argc) throw UsageError(a + " needs a value");
            // Takes the next argument whatever it looks like and steps past it: after --seed, the
            // text -5 becomes the value and is refused later by number, not here as an unknown
            // option.
            args.options[a] = argv[++i];
        } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
            args.options[a] = "";
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone - has length 1, so it does not end here but among the file names, where
            // readFile takes it for standard input.
            throw UsageError("unknown option " + a);
        } else {
            args.files.push_back(a);
        }
    }
    return args;
}

// Returns the fallback when the option is absent, without checking it, so a caller can use a value
// no user can type: runSolve passes -1 for --fill, while a typed -1 is refused.
long long number(const Args& args, const std::string& name, long long fallback) {
    auto it = args.options.find(name);
    if (it == args.options.end()) return fallback;
    try {
        std::size_t used = 0;
        const long long v = std::stoll(it->second, &used);
        // used is the count of characters read: 12x gives 12 with used 2 against a length of 3 and
        // is refused. Text that is no number, or too large for long long, makes stoll throw; the
        // empty handler then drops through to the same UsageError.
        if (used == it->second.size() && v >= 0) return v;
    } catch (const std::exception&) {
    }
    throw UsageError(name + " needs a whole number, not '" + it->second + "'");
}

std::string text(const Args& args, const std::string& name, const std::string& fallback) {
    auto it = args.options.find(name);
    return it == args.options.end() ? fallback : it->second;
}

std::string readFile(const std::string& path) {
    std::stringstream s;
    if (path == "-") {
        s << std::cin.rdbuf();
        return s.str();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("cannot read " + path);
    s << in.rdbuf();
    return s.str();
}

void writeOut(const std::string& path, const std::string& content) {
    if (path.empty()) {
        std::cout << content;
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // A failed open leaves the stream in a failed state that the write and flush keep, so this one
    // test covers opening and writing. Flushing first brings out errors that buffering would hide
    // until the destructor, where they would be lost.
    if (!out.flush()) throw UsageError("cannot write " + path);
}

std::vector<Rgb> loadPalette(const Args& args) {
    return parsePalette(readFile(text(args, "--palette", kAssets + "/palette.json")));
}

levelseditor loadLevels(const std::string& path, const std::vector<Rgb>& palette) {
    return parseCatalogue(readFile(path), palette.size());
}

int runGenerate(const Args& args) {
    GenerateOptions options;
    options.seed = static_cast<std::uint64_t>(number(args, "--seed", 1));
    options.count = static_cast<int>(number(args, "--count", 1000));
    options.threads = static_cast<int>(number(args, "--jobs", 0));
    if (options.count < 1) throw UsageError("--count must be at least 1");
    std::vector<Color> identities;
    // The palette is read before any level is made, so a bad file fails at once. Alpha is fixed at
    // 1.
    for (const Rgb& c : loadPalette(args))
        identities.push_back(
            {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1.0f});
    const auto levels = generateLevels(options);
    std::vector<Board> boards;
    for (const GeneratedLevel& l : levels) boards.push_back(l.board);
    // The same seed drives the boards and the shuffling of their colours. The text is complete
    // before writeOut opens the file, so a failure while generating leaves an existing file as it
    // was.
    writeOut(text(args, "--out", ""), writeCompactCatalogue(catalogueOf(boards, identities, options.seed)));
    std::cerr << "generated " << levels.size() << " levels, seed " << options.seed << "\n";
    return kDone;
}

int runSolve(const Args& args) {
    if (args.files.size() > 1) throw UsageError("solve takes one board");
    const Board board = parseBoard(readFile(args.files.empty() ? "-" : args.files[0]));
    SolveOptions options;
    options.shortest = args.options.count("--shortest") > 0;
    options.fill = static_cast<int>(number(args, "--fill", -1));
    options.stateLimit = static_cast<std::size_t>(number(args, "--limit", 10'000'000));
    if (options.stateLimit < 1) throw UsageError("--limit must be at least 1");
    const SolveResult r = solve(board, options);
    if (r.status == SolveStatus::Unsolvable) {
        std::cout << "unsolvable\n";
        return kRefused;
    }
    if (r.status == SolveStatus::GaveUp) {
        std::cerr << "gave up after " << r.stats.stored << " states (the limit)\n";
        return kGaveUp;
    }
    // Only the pours go to stdout; the count and the statistics go to stderr, so another program
    // can read the moves as they are.
    std::cout << formatMoves(r.moves);
    std::cerr << r.moves.size() << " pours" << (options.shortest ? ", proven shortest" : "") << "; "
              << r.stats.expanded << " states expanded\n";
    return kDone;
}

int runValidate(const Args& args) {
    if (args.files.size() != 1) throw UsageError("validate takes one catalogue file");
    const auto started = std::chrono::steady_clock::now();
    levelseditor catalogue;
    try {
        // Only a CatalogueError is a verdict on the file and ends in 1. An unreadable file or a
        // faulty palette throws something else, passes this handler and ends in 2 from main.
        catalogue = loadLevels(args.files[0], loadPalette(args));
    } catch (const CatalogueError& e) {
        std::cout << "does not load: " << e.what() << "\n";
        return kRefused;
    }
    const Validation v = validateCatalogue(catalogue);
    printBandTable(v.facts, std::cout);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu levels checked in %.1f s\n", catalogue.Levels.size(), seconds);
    for (const Problem& p : v.problems) std::cout << p.what << "\n";
    if (v.problems.empty()) return kDone;
    std::cout << "first bad level: " << v.problems.front().level << "\n";
    return kRefused;
}

int runColors(const Args& args) {
    if (args.files.size() > 1) throw UsageError("colors takes one catalogue file");
    const std::vector<Rgb> palette = loadPalette(args);
    const levelseditor catalogue =
        loadLevels(args.files.empty() ? kAssets + "/levels.json" : args.files[0], palette);
    std::cout << colourListFileText(catalogue);
    const auto report = paletteReport(palette);
    std::fprintf(stderr, "palette: %zu colours; smallest CIEDE2000 difference:\n", palette.size());
    // Index 0 is normal vision and is held to the larger separation; 1 to 3 are the simulated
    // dichromats. The figures are only shown: falling short does not change the exit code.
    for (std::size_t v = 0; v < 4; ++v)
        std::fprintf(stderr, "  %-13s %6.2f (needs %.1f)\n", visionName(kVisions[v]), report[v],
                     v == 0 ? kNormalSeparation : kDichromatSeparation);
    return kDone;
}

int runPalette(const Args& args) {
    PaletteOptions options;
    options.seed = static_cast<std::uint64_t>(number(args, "--seed", 1));
    options.size = static_cast<int>(number(args, "--size", 12));
    if (options.size < 2) throw UsageError("--size must be at least 2");
    // The shipped catalogue follows the shipped palette; a palette written elsewhere leaves it be.
    const bool shipped = args.options.count("--out") == 0;
    const std::string catalogueFile = text(args, "--catalogue", shipped ? kAssets + "/levels.json" : "");
    levelseditor catalogue;
    // Done before the search, so a catalogue that does not load fails at once, and before the
    // palette file is replaced, since without --out the old palette is read from the very file
    // written below.
    if (!catalogueFile.empty()) catalogue = loadLevels(catalogueFile, loadPalette(args));
    const std::vector<Rgb> palette = designPalette(options);
    // The new catalogue text is built before either file is written: recoloured throws when the
    // palette has too few colours, say 12 for a catalogue of 14, and then both files stay as they
    // were.
    const std::string followed =
        catalogueFile.empty() ? "" : writeCompactCatalogue(recoloured(catalogue, palette));
    writeOut(text(args, "--out", kAssets + "/palette.json"), paletteJson(palette));
    if (!catalogueFile.empty()) writeOut(catalogueFile, followed);
    const auto report = paletteReport(palette);
    std::fprintf(stderr, "palette of %zu: normal %.2f, protanopia %.2f, deuteranopia %.2f, tritanopia %.2f\n",
                 palette.size(), report[0], report[1], report[2], report[3]);
    return kDone;
}

int runBoards(const Args& args) {
    const std::string dir = text(args, "--out", "");
    if (dir.empty()) throw UsageError("boards needs --out DIR");
    const int colours = static_cast<int>(number(args, "--colours", 14));
    const int empties = static_cast<int>(number(args, "--empties", 2));
    const int count = static_cast<int>(number(args, "--count", 20));
    // There are as many full bottles as colours, so the total is colours plus empties: the default
    // 14 and 2 just reach 16, while 15 and 2 are refused.
    if (colours < 2 || colours + empties > kMaxBottles || colours > kMaxColours)
        throw UsageError("boards: at most 15 colours and 16 bottles");
    Rng rng(static_cast<std::uint64_t>(number(args, "--seed", 1)));
    // One generator runs through all the boards, and refused boards use it up as well, so with the
    // same options a seed fixes the whole set of files. made rises only when a board is kept,
    // which is why the loop header has no step.
    for (int made = 0; made < count;) {
        const Board board = randomBoard(rng, colours, empties);
        // Boards the solver gives up on are redrawn too, not just the unsolvable ones.
        if (solve(board).status != SolveStatus::Solved) continue;
        char name[32];
        // The number has at least two digits: 1 gives board_01.txt and 100 gives board_100.txt.
        // The directory must exist already, as opening a file does not create it.
        std::snprintf(name, sizeof name, "/board_%02d.txt", ++made);
        writeOut(dir + name, "# " + std::to_string(colours) + " colours, " + std::to_string(empties) +
                                 " empty bottles\n" + formatBoard(board));
    }
    return kDone;
}

int run(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "--help";
    if (command == "--help" || command == "-h" || command == "help") {
        printHelp(std::cout);
        return kDone;
    }
    // Has to come before parseArgs, which would refuse --help as an unknown option.
    if (printedCommandHelp(argc, argv, command)) return kDone;
    if (command == "generate")
        return runGenerate(
            parseArgs(argc, argv, 2, {"--seed", "--count", "--out", "--palette", "--jobs"}, {}));
    if (command == "solve") return runSolve(parseArgs(argc, argv, 2, {"--fill", "--limit"}, {"--shortest"}));
    if (command == "validate") return runValidate(parseArgs(argc, argv, 2, {"--palette"}, {}));
    if (command == "colors") return runColors(parseArgs(argc, argv, 2, {"--palette"}, {}));
    if (command == "palette")
        return runPalette(parseArgs(argc, argv, 2, {"--seed", "--size", "--out", "--catalogue"}, {}));
    if (command == "boards")
        return runBoards(
            parseArgs(argc, argv, 2, {"--out", "--colours", "--empties", "--count", "--seed"}, {}));
    throw UsageError("unknown command '" + command + "'");
}

}  // namespace
}  // namespace qm::levels

// Turns what run throws into exit code 2. The UsageError handler stands first because the class
// derives from std::exception and the second handler would otherwise take it, losing the pointer
// to --help.
int main(int argc, char** argv) {
    try {
        return qm::levels::run(argc, argv);
    } catch (const qm::levels::UsageError& e) {
        std::cerr << "quillmere-levels: " << e.what() << " (see --help)\n";
    } catch (const std::exception& e) {
        std::cerr << "quillmere-levels: " << e.what() << "\n";
    }
    return qm::levels::kBadArguments;
}
