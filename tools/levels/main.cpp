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

#include "curve.hpp"
#include "generator.hpp"
#include "measure.hpp"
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

constexpr CommandHelp kCommands[] = {
    {"generate",
     R"help(  quillmere-levels generate [--seed N] [--count N] [--out FILE] [--palette FILE] [--jobs N]
                            [--candidates N] [--write-cache]
      Generates the catalogue (default 5000 levels, seed 1) in the compact form: each level drawn
      in the shape its number gives, measured (see measure), and picked nearest the doomed share
      its number aims at; every level is proven solvable without an extra tube and has at most
      100000 reachable states. The same seed gives the same levels whatever --jobs, and the first
      N levels of a longer run are those of --count N. --candidates: boards drawn per level after
      the teaching stretch (default 40). --write-cache (with --out) also writes the measures cache
      beside the catalogue. Colour identities are the palette's colours. Writes to stdout without
      --out.
)help"},
    {"solve", R"help(  quillmere-levels solve [--shortest] [--fill N] [--limit N] [FILE|-]
      Solves a board in the text form below (stdin without FILE or with '-'). Prints the pours,
      one "3 -> 7" a line (bottles numbered from 1 in file order), or "unsolvable" when it proves
      there is none. --shortest proves the fewest pours. --fill: seals that complete the board
      (default: one per four layers of a colour). --limit: the states it may store before it
      gives up (default 10000000; exit 3).
)help"},
    {"validate", R"help(  quillmere-levels validate [--palette FILE] [--write-cache] [--no-cache] FILE
      Checks that every level loads, is proven solvable without an extra tube, has at most 100000
      reachable states without it and is no other level with colours renamed and bottles
      reordered; measures every level (from the measures cache beside the catalogue, FILE with
      .measures.json for .json, where it has them; every 97th level is measured again and must
      agree) and prints per band the medians of colours, bottles, reachable states, doomed share,
      shortest solution and novice loss rate. Fails (exit 1, naming the band or the levels and the
      figures) when a band of 250 after level 100 has a lower median doomed share than the band
      before, when more than 1% of levels are spikes (harder than the 90th percentile of the 50
      levels after them) or when two levels within 50 share a shape. --write-cache measures every
      level and writes the cache; --no-cache ignores it. --band N and --teaching N set the band
      size and the teaching stretch (for small test catalogues).
)help"},
    {"measure", R"help(  quillmere-levels measure [--fill N] [--cap N] [--games N] [--seed N] [FILE|-]
      Measures a board in the text form below: its reachable states without an extra tube
      (boards that differ only in bottle order counted once), the share of them from which it can
      no longer be completed (the doomed share), the fewest pours that complete it, and the share
      of a seeded novice's games (pours onto a matching colour when there are any, else into an
      empty bottle, at random) that reach such a state. --cap: states counted before it stops
      and says "over the cap" (default 100000; exit 3). --games (default 256), --seed (default 1).
      Exit 1 when it cannot be completed.
)help"},
    {"curve", R"help(  quillmere-levels curve [--palette FILE] [--band N] [--teaching N] CATALOGUE OUT.png
      Draws the catalogue's measures per level into a PNG: the doomed share, the novice loss rate
      and the shortest solution, each a panel of dots with its moving median over 51 levels, the
      band edges marked. Measures come from the cache beside the catalogue where it has them.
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
unreadable input, 3 the solver gave up within its state limit, or the board has more reachable
states than the measure's cap.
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
    for (int i = 2; i < argc; ++i)
        asked = asked || std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h";
    if (!asked) return false;
    for (const CommandHelp& c : kCommands)
        if (command == c.name) {
            std::cout << "Usage:\n"
                      << c.usage << (command == "solve" || command == "measure" ? kBoardForm : "")
                      << kExitStatus;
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
    options.count = static_cast<int>(number(args, "--count", 5000));
    options.threads = static_cast<int>(number(args, "--jobs", 0));
    options.candidates = static_cast<int>(number(args, "--candidates", options.candidates));
    options.progress = true;
    if (options.count < 1) throw UsageError("--count must be at least 1");
    if (options.candidates < 1) throw UsageError("--candidates must be at least 1");
    const std::string out = text(args, "--out", "");
    const bool writeCache = args.options.count("--write-cache") > 0;
    if (writeCache && out.empty()) throw UsageError("--write-cache needs --out FILE");
    std::vector<Color> identities;
    for (const Rgb& c : loadPalette(args))
        identities.push_back(
            {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1.0f});
    const auto started = std::chrono::steady_clock::now();
    const auto levels = generateLevels(options);
    std::vector<Board> boards;
    MeasureCache cache;
    for (const GeneratedLevel& l : levels) {
        boards.push_back(l.board);
        cache.put(MeasureCache::keyOf(l.board, colourCount(l.board)), l.measures);
    }
    writeOut(out, writeCompactCatalogue(catalogueOf(boards, identities, options.seed)));
    if (writeCache) writeOut(cachePathFor(out), cache.json(options.measure));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "generated %zu levels, seed %llu, in %.0f s\n", levels.size(),
                 static_cast<unsigned long long>(options.seed), seconds);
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

// The measures cache beside the catalogue, if it is there and readable; a bad one is reported
// and measured around.
MeasureCache readCache(const std::string& cataloguePath, const MeasureOptions& options, bool& found) {
    const std::string path = cachePathFor(cataloguePath);
    found = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream s;
    s << in.rdbuf();
    try {
        MeasureCache cache = MeasureCache::parse(s.str(), options);
        found = true;
        return cache;
    } catch (const std::exception& e) {
        std::cout << "the measures cache " << path << " is unreadable (" << e.what() << "); measuring all\n";
        return {};
    }
}

int runValidate(const Args& args) {
    if (args.files.size() != 1) throw UsageError("validate takes one catalogue file");
    const auto started = std::chrono::steady_clock::now();
    levelseditor catalogue;
    try {
        catalogue = loadLevels(args.files[0], loadPalette(args));
    } catch (const CatalogueError& e) {
        std::cout << "does not load: " << e.what() << "\n";
        return kRefused;
    }
    ValidateOptions options;
    options.bandLevels = static_cast<int>(number(args, "--band", kBandLevels));
    options.teachingLevels = static_cast<int>(number(args, "--teaching", kTeachingLevels));
    if (options.bandLevels < 1) throw UsageError("--band must be at least 1");
    const bool writeCache = args.options.count("--write-cache") > 0;
    bool found = false;
    MeasureCache cache;
    if (!writeCache && !args.options.count("--no-cache"))
        cache = readCache(args.files[0], options.measure, found);
    if (found) options.cache = &cache;
    const Validation v = validateCatalogue(catalogue, options);
    printBandTable(v, std::cout);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "%zu levels checked in %.1f s; measured %d (%d of them again against the cache), %d from the cache\n",
        catalogue.Levels.size(), seconds, v.measured, v.resampled, v.fromCache);
    if (writeCache) {
        writeOut(cachePathFor(args.files[0]), v.cache.json(options.measure));
        std::cout << "wrote " << cachePathFor(args.files[0]) << "\n";
    }
    for (const Problem& p : v.problems) std::cout << p.what << "\n";
    if (v.problems.empty()) return kDone;
    std::cout << (v.problems.front().level > 0
                      ? "first bad level: " + std::to_string(v.problems.front().level)
                      : std::string("the catalogue does not climb as it should"))
              << "\n";
    return kRefused;
}

int runMeasure(const Args& args) {
    if (args.files.size() > 1) throw UsageError("measure takes one board");
    const Board board = parseBoard(readFile(args.files.empty() ? "-" : args.files[0]));
    MeasureOptions options;
    options.fill = static_cast<int>(number(args, "--fill", -1));
    options.stateCap =
        static_cast<std::size_t>(number(args, "--cap", static_cast<long long>(kShippedStateCap)));
    options.games = static_cast<int>(number(args, "--games", options.games));
    options.seed = static_cast<std::uint64_t>(number(args, "--seed", 1));
    if (options.stateCap < 1) throw UsageError("--cap must be at least 1");
    const Measures m = measure(board, options);
    std::cout << describe(m, options.stateCap) << "\n";
    if (m.overCap) return kGaveUp;
    return m.shortest < 0 ? kRefused : kDone;
}

int runCurve(const Args& args) {
    if (args.files.size() != 2) throw UsageError("curve takes a catalogue and an output file");
    const levelseditor catalogue = loadLevels(args.files[0], loadPalette(args));
    ValidateOptions options;
    options.bandLevels = static_cast<int>(number(args, "--band", kBandLevels));
    options.teachingLevels = static_cast<int>(number(args, "--teaching", kTeachingLevels));
    if (options.bandLevels < 1) throw UsageError("--band must be at least 1");
    bool found = false;
    const MeasureCache cache = readCache(args.files[0], options.measure, found);
    if (found) options.cache = &cache;
    options.sampleEvery = 0;
    const Validation v = validateCatalogue(catalogue, options);
    drawCurve(v, args.files[1]);
    std::cerr << "drew " << v.levels.size() << " levels into " << args.files[1] << "\n";
    return kDone;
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
    if (printedCommandHelp(argc, argv, command)) return kDone;
    if (command == "generate")
        return runGenerate(parseArgs(argc, argv, 2,
                                     {"--seed", "--count", "--out", "--palette", "--jobs", "--candidates"},
                                     {"--write-cache"}));
    if (command == "solve") return runSolve(parseArgs(argc, argv, 2, {"--fill", "--limit"}, {"--shortest"}));
    if (command == "validate")
        return runValidate(
            parseArgs(argc, argv, 2, {"--palette", "--band", "--teaching"}, {"--write-cache", "--no-cache"}));
    if (command == "measure")
        return runMeasure(parseArgs(argc, argv, 2, {"--fill", "--cap", "--games", "--seed"}, {}));
    if (command == "curve")
        return runCurve(parseArgs(argc, argv, 2, {"--palette", "--band", "--teaching"}, {}));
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
