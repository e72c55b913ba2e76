// Reads and writes the level catalogue and checks what the game cannot show.
//
// Two forms load into the same records. The plain form spells every record out:
//   {"Levels": [{"Levelname": "1", "FillingBottles": 2,
//                "TotalNumberofBottles": [{"Name": "a", "ColorsInBottle": [[1, 0, 0, 1], [0, 0, 1, 1]]}]}]}
// The compact form, which the shipped file uses, has a colour table and per-bottle index lists:
//   {"Colours": [[1, 0, 0, 1], [0, 0, 1, 1]],
//    "Levels": [{"FillingBottles": 2, "Bottles": [[0, 1, 0, 1], [1, 0, 1, 0], []]}]}
// A root with "Colours" is compact. There "Levelname" is optional (default: the level number) and
// bottles are named by their number from 1. Colours are four numbers r, g, b, a in both forms.
#include "puzzle/level_catalogue.hpp"

#include <charconv>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_set>

#include "puzzle/rules.hpp"

namespace qm {

namespace {

using nlohmann::json;

// Joins place and fault into one message, such as "level 3: bottle 2: not an object".
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw CatalogueError(where + ": " + what);
}

// Counts from 1, so callers add 1 to their loop index.
std::string levelWhere(std::size_t level) { return "level " + std::to_string(level); }

std::string bottleWhere(std::size_t level, std::size_t bottle) {
    return levelWhere(level) + ": bottle " + std::to_string(bottle);
}

// The result points into the record and is valid only as long as the parsed document is.
const json& field(const json& record, const char* name, const std::string& where) {
    auto it = record.find(name);
    if (it == record.end()) fail(where, std::string("missing \"") + name + "\"");
    return *it;
}

// Whole numbers and fractions are both accepted, and the values are not limited to 0..1.
Color readColour(const json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 4) fail(where, "a colour must be 4 numbers");
    float parts[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number()) fail(where, "a colour must be 4 numbers");
        parts[i] = value[i].get<float>();
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

std::string readText(const json& record, const char* name, const std::string& where) {
    const json& value = field(record, name, where);
    if (!value.is_string()) fail(where, std::string("\"") + name + "\" must be text");
    return value.get<std::string>();
}

int readFillingBottles(const json& record, const std::string& where) {
    const json& value = field(record, "FillingBottles", where);
    // Tests how the number is written, not its value: 2 passes, 2.0 is refused.
    if (!value.is_number_integer()) fail(where, "\"FillingBottles\" must be an integer");
    // Read into a wider type first, so that 3000000000 is reported as out of range instead of
    // being cut down to an int.
    const auto n = value.get<long long>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        fail(where, "\"FillingBottles\" is out of range");
    return static_cast<int>(n);
}

// The array of bottles or of layers, with the limits of the board checked before anything inside.
const json& readBottleArray(const json& record, const char* name, std::size_t level) {
    const json& bottles = field(record, name, levelWhere(level));
    if (!bottles.is_array()) fail(levelWhere(level), std::string("\"") + name + "\" must be an array");
    // Checked before the callers walk the array, so an oversized level is refused without reading
    // its bottles.
    if (bottles.size() > kMaxBottlesPerLevel)
        fail(levelWhere(level), std::to_string(bottles.size()) + " bottles (at most " +
                                    std::to_string(kMaxBottlesPerLevel) + ")");
    return bottles;
}

// Throws directly instead of through fail(), because the sentence runs on from the bottle's place
// without a colon.
void checkLayerCount(const json& layers, std::size_t level, std::size_t bottle) {
    if (layers.size() > static_cast<std::size_t>(rules::kCapacity))
        throw CatalogueError(bottleWhere(level, bottle) + " has " + std::to_string(layers.size()) +
                             " layers (at most " + std::to_string(rules::kCapacity) + ")");
}

leveldata readPlainLevel(const json& record, std::size_t level) {
    const std::string where = levelWhere(level);
    if (!record.is_object()) fail(where, "not an object");
    // Braced initialisers run left to right, so a record lacking both fields is reported for its
    // "Levelname".
    leveldata out{readText(record, "Levelname", where), readFillingBottles(record, where), {}};
    const json& bottles = readBottleArray(record, "TotalNumberofBottles", level);
    for (std::size_t b = 0; b < bottles.size(); ++b) {
        const std::string bottleAt = bottleWhere(level, b + 1);
        if (!bottles[b].is_object()) fail(bottleAt, "not an object");
        TotalBottles bottle{readText(bottles[b], "Name", bottleAt), {}};
        const json& layers = field(bottles[b], "ColorsInBottle", bottleAt);
        if (!layers.is_array()) fail(bottleAt, "\"ColorsInBottle\" must be an array");
        // The count comes before the colours, so a bottle with too many layers is reported as such
        // even if one of its colours is also malformed.
        checkLayerCount(layers, level, b + 1);
        for (std::size_t i = 0; i < layers.size(); ++i)
            bottle.ColorsInBottle.push_back(
                readColour(layers[i], bottleAt + " layer " + std::to_string(i + 1)));
        out.TotalNumberofBottles.push_back(std::move(bottle));
    }
    return out;
}

// Replaces each index by its colour from the table, so the result has the same shape as a plain
// level. With a table of red and blue, [0, 1, 0, 1] becomes red, blue, red, blue, and [] becomes
// an empty bottle.
leveldata readCompactLevel(const json& record, std::size_t level, const std::vector<Color>& table) {
    const std::string where = levelWhere(level);
    if (!record.is_object()) fail(where, "not an object");
    // Only an absent name gets the default; one that is present but not text is refused by
    // readText.
    std::string name =
        record.contains("Levelname") ? readText(record, "Levelname", where) : std::to_string(level);
    leveldata out{std::move(name), readFillingBottles(record, where), {}};
    const json& bottles = readBottleArray(record, "Bottles", level);
    for (std::size_t b = 0; b < bottles.size(); ++b) {
        const std::string bottleAt = bottleWhere(level, b + 1);
        if (!bottles[b].is_array()) fail(bottleAt, "must be an array of colour indices");
        checkLayerCount(bottles[b], level, b + 1);
        TotalBottles bottle{std::to_string(b + 1), {}};
        for (std::size_t i = 0; i < bottles[b].size(); ++i) {
            const json& index = bottles[b][i];
            // The type test must come first, since get would throw the JSON library's own error on
            // text. The parser marks only non-negative integers as unsigned, so -1 and 1.0 fail
            // here too. In a table of 2 colours the index 2 is already too large.
            if (!index.is_number_unsigned() || index.get<std::size_t>() >= table.size())
                fail(bottleAt + " layer " + std::to_string(i + 1),
                     "colour index " + index.dump() + " is not in the colour table (" +
                         std::to_string(table.size()) + " colours)");
            bottle.ColorsInBottle.push_back(table[index.get<std::size_t>()]);
        }
        out.TotalNumberofBottles.push_back(std::move(bottle));
    }
    return out;
}

std::vector<Color> readColourTable(const json& root) {
    // Indexing a const object needs the key to exist, so this may be called only once the root is
    // known to contain "Colours".
    const json& colours = root["Colours"];
    if (!colours.is_array()) fail("catalogue", "\"Colours\" must be an array");
    std::vector<Color> table;
    // Entries are numbered from 0 in messages, to match the indices used in the bottles, unlike
    // levels, bottles and layers, which count from 1.
    for (std::size_t i = 0; i < colours.size(); ++i)
        table.push_back(readColour(colours[i], "catalogue: colour table entry " + std::to_string(i)));
    return table;
}

// The builder maps colour identity j to palette entry j, so identity number paletteSize + 1 has
// nothing to be shown with. Reported at the level that first brings it.
void checkPalette(const levelseditor& catalogue, std::size_t paletteSize) {
    std::unordered_set<std::string> seen;
    for (std::size_t l = 0; l < catalogue.Levels.size(); ++l)
        for (const TotalBottles& bottle : catalogue.Levels[l].TotalNumberofBottles)
            for (const Color& colour : bottle.ColorsInBottle) {
                // Two colours are the same identity when their text is equal, the same test
                // colourList uses.
                std::string text = rules::colourText(colour);
                // The insertion happens before the size is read, so the count includes this
                // colour. With a palette of 2, the first two distinct colours and their repeats
                // pass, and the third makes the count 3 and is refused.
                if (!seen.insert(text).second || seen.size() <= paletteSize) continue;
                fail(levelWhere(l + 1), "colour " + std::to_string(seen.size()) + " of the catalogue (" +
                                            text + ") is more than the palette's " +
                                            std::to_string(paletteSize));
            }
}

// Shortest text that reads back as the same float.
std::string numberText(float value) {
    // The shortest form of a float is well under 32 characters, so the "0" below is only a
    // fallback.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "0";
}

std::string colourJson(const Color& c) {
    std::string text = "[";
    // The text is longer than its opening bracket once a part has been written, which is how the
    // separator is left out before the first. The result looks like [1, 0, 0.5, 1].
    for (float part : {c.r, c.g, c.b, c.a}) text.append(text.size() > 1 ? ", " : "").append(numberText(part));
    return text + "]";
}

// Index of `colour` in the table, appending it when new; exact comparison, so nothing is merged
// that the plain form would keep apart.
std::size_t tableIndex(std::vector<Color>& table, const Color& colour) {
    // Entries are only ever appended, so an index already written into a level stays right as the
    // table grows.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == colour) return i;
    table.push_back(colour);
    return table.size() - 1;
}

}  // namespace

// Works from the outside in: JSON syntax, the root, the colour table, each level in order, then
// the palette limit over the whole catalogue. The first fault throws, so a partly read catalogue
// is never returned.
levelseditor parseCatalogue(std::string_view jsonText, std::size_t paletteSize) {
    json root;
    try {
        root = json::parse(jsonText.begin(), jsonText.end());
    } catch (const json::parse_error& e) {
        // Rethrown as a CatalogueError, so callers handle bad syntax like any other refused
        // catalogue.
        fail("catalogue", std::string("not valid JSON (") + e.what() + ")");
    }
    if (!root.is_object() || !root.contains("Levels") || !root["Levels"].is_array())
        fail("catalogue", "\"Levels\" must be an array");
    // The key alone picks the form for the whole file. Plain levels under a root with "Colours"
    // are therefore refused for lacking "Bottles".
    const bool compact = root.contains("Colours");
    const std::vector<Color> table = compact ? readColourTable(root) : std::vector<Color>{};
    levelseditor catalogue;
    const json& levels = root["Levels"];
    for (std::size_t l = 0; l < levels.size(); ++l)
        catalogue.Levels.push_back(compact ? readCompactLevel(levels[l], l + 1, table)
                                           : readPlainLevel(levels[l], l + 1));
    // Has to wait for all levels, since colours are counted across the catalogue and not per
    // level.
    checkPalette(catalogue, paletteSize);
    return catalogue;
}

levelseditor loadCatalogue(const std::filesystem::path& file, std::size_t paletteSize) {
    // Binary mode keeps the bytes as stored, with no line-end translation.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // An empty file opens well and gets past this test; parseCatalogue then refuses it as invalid
    // JSON.
    if (!in || in.bad()) throw CatalogueError("catalogue: cannot read " + file.string());
    return parseCatalogue(text.str(), paletteSize);
}

// Walks levels, bottles and layers in the same order as checkPalette, so entry j here is the
// colour that check counts as j + 1. For a catalogue that passed it, the list is no longer than
// the palette.
std::vector<std::string> colourList(const levelseditor& catalogue) {
    std::vector<std::string> list;
    std::unordered_set<std::string> seen;
    for (const leveldata& level : catalogue.Levels)
        for (const TotalBottles& bottle : level.TotalNumberofBottles)
            for (const Color& colour : bottle.ColorsInBottle)
                if (std::string text = rules::colourText(colour); seen.insert(text).second)
                    list.push_back(std::move(text));
    return list;
}

// One level a line, so a change to a level is a change to one line.
std::string writeCompactCatalogue(const levelseditor& catalogue) {
    // Filled while the levels are written, which is why they go into a string of their own: the
    // table comes first in the file but is complete only after the last level.
    std::vector<Color> table;
    std::string levels;
    for (std::size_t l = 0; l < catalogue.Levels.size(); ++l) {
        const leveldata& level = catalogue.Levels[l];
        std::string line = "    {";
        // A name equal to the level's number is left out, as the reader supplies the same one:
        // "12" is dropped at place 12 but written anywhere else.
        if (level.Levelname != std::to_string(l + 1))
            line += "\"Levelname\": " + json(level.Levelname).dump() + ", ";
        line += "\"FillingBottles\": " + std::to_string(level.FillingBottles) + ", \"Bottles\": [";
        // Bottle names are not written, so a bottle called "a" in first place reads back as "1".
        for (std::size_t b = 0; b < level.TotalNumberofBottles.size(); ++b) {
            line += b ? ", [" : "[";
            const auto& layers = level.TotalNumberofBottles[b].ColorsInBottle;
            for (std::size_t i = 0; i < layers.size(); ++i)
                line += (i ? ", " : "") + std::to_string(tableIndex(table, layers[i]));
            line += "]";
        }
        // Closes the bottle list and the level; the last level gets no comma, which JSON would not
        // allow.
        levels += line + (l + 1 < catalogue.Levels.size() ? "]},\n" : "]}\n");
    }
    std::string text = "{\n  \"Colours\": [";
    for (std::size_t i = 0; i < table.size(); ++i) text += (i ? ", " : "") + colourJson(table[i]);
    return text + "],\n  \"Levels\": [\n" + levels + "  ]\n}\n";
}

// The line order is the order of first appearance, and a catalogue without colours gives an empty
// text.
std::string colourListFileText(const levelseditor& catalogue) {
    std::string text;
    for (const std::string& entry : colourList(catalogue)) text += entry + "\n";
    return text;
}

}  // namespace qm
