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
#include "puzzle/rules/level_catalogue.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "puzzle/rules/data_file.hpp"
#include "puzzle/rules/rules.hpp"

namespace qm {

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw CatalogueError(where + ": " + what);
}

std::string levelWhere(std::size_t level) { return "level " + std::to_string(level); }

std::string bottleWhere(std::size_t level, std::size_t bottle) {
    return levelWhere(level) + ": bottle " + std::to_string(bottle);
}

const json& field(const json& record, const char* name, const std::string& where) {
    auto it = record.find(name);
    if (it == record.end()) fail(where, std::string("missing \"") + name + "\"");
    return *it;
}

// A number too large for a float (1e39) is refused before the conversion, which would be undefined
// behaviour.
Color readColour(const json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 4) fail(where, "a colour must be 4 numbers");
    float parts[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number()) fail(where, "a colour must be 4 numbers");
        if (!toFloat(value[i].get<double>(), parts[i]))
            fail(where,
                 "colour component " + std::to_string(i + 1) + " is out of range (" + value[i].dump() + ")");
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
    if (!value.is_number_integer()) fail(where, "\"FillingBottles\" must be an integer");
    // Above the range of long long the number is unsigned; reading it as signed would wrap.
    const bool tooLarge =
        value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    const auto n = value.get<long long>();
    if (tooLarge || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        fail(where, "\"FillingBottles\" is out of range");
    return static_cast<int>(n);
}

// The array of bottles or of layers, with the limits of the board checked before anything inside.
const json& readBottleArray(const json& record, const char* name, std::size_t level) {
    const json& bottles = field(record, name, levelWhere(level));
    if (!bottles.is_array()) fail(levelWhere(level), std::string("\"") + name + "\" must be an array");
    if (bottles.size() > kMaxBottlesPerLevel)
        fail(levelWhere(level), std::to_string(bottles.size()) + " bottles (at most " +
                                    std::to_string(kMaxBottlesPerLevel) + ")");
    return bottles;
}

void checkLayerCount(const json& layers, std::size_t level, std::size_t bottle) {
    if (layers.size() > static_cast<std::size_t>(rules::kCapacity))
        throw CatalogueError(bottleWhere(level, bottle) + " has " + std::to_string(layers.size()) +
                             " layers (at most " + std::to_string(rules::kCapacity) + ")");
}

leveldata readPlainLevel(const json& record, std::size_t level) {
    const std::string where = levelWhere(level);
    if (!record.is_object()) fail(where, "not an object");
    leveldata out{readText(record, "Levelname", where), readFillingBottles(record, where), {}};
    const json& bottles = readBottleArray(record, "TotalNumberofBottles", level);
    for (std::size_t b = 0; b < bottles.size(); ++b) {
        const std::string bottleAt = bottleWhere(level, b + 1);
        if (!bottles[b].is_object()) fail(bottleAt, "not an object");
        TotalBottles bottle{readText(bottles[b], "Name", bottleAt), {}};
        const json& layers = field(bottles[b], "ColorsInBottle", bottleAt);
        if (!layers.is_array()) fail(bottleAt, "\"ColorsInBottle\" must be an array");
        checkLayerCount(layers, level, b + 1);
        for (std::size_t i = 0; i < layers.size(); ++i)
            bottle.ColorsInBottle.push_back(
                readColour(layers[i], bottleAt + " layer " + std::to_string(i + 1)));
        out.TotalNumberofBottles.push_back(std::move(bottle));
    }
    return out;
}

leveldata readCompactLevel(const json& record, std::size_t level, const std::vector<Color>& table) {
    const std::string where = levelWhere(level);
    if (!record.is_object()) fail(where, "not an object");
    std::string name =
        record.contains("Levelname") ? readText(record, "Levelname", where) : std::to_string(level);
    leveldata out{std::move(name), readFillingBottles(record, where), {}};
    const json& bottles = readBottleArray(record, "Bottles", level);
    // The shipped catalogue has thousands of bottles: where one is, is spelt out only on a fault.
    for (std::size_t b = 0; b < bottles.size(); ++b) {
        if (!bottles[b].is_array()) fail(bottleWhere(level, b + 1), "must be an array of colour indices");
        checkLayerCount(bottles[b], level, b + 1);
        TotalBottles bottle{std::to_string(b + 1), {}};
        bottle.ColorsInBottle.reserve(bottles[b].size());
        for (std::size_t i = 0; i < bottles[b].size(); ++i) {
            const json& index = bottles[b][i];
            if (!index.is_number_unsigned() || index.get<std::size_t>() >= table.size())
                fail(bottleWhere(level, b + 1) + " layer " + std::to_string(i + 1),
                     "colour index " + index.dump() + " is not in the colour table (" +
                         std::to_string(table.size()) + " colours)");
            bottle.ColorsInBottle.push_back(table[index.get<std::size_t>()]);
        }
        out.TotalNumberofBottles.push_back(std::move(bottle));
    }
    return out;
}

std::vector<Color> readColourTable(const json& root) {
    const json& colours = root["Colours"];
    if (!colours.is_array()) fail("catalogue", "\"Colours\" must be an array");
    std::vector<Color> table;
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
                std::string text = rules::colourText(colour);
                if (!seen.insert(text).second || seen.size() <= paletteSize) continue;
                fail(levelWhere(l + 1), "colour " + std::to_string(seen.size()) + " of the catalogue (" +
                                            text + ") is more than the palette's " +
                                            std::to_string(paletteSize));
            }
}

// Shortest text that reads back as the same float. "-0" would read back as the integer 0, which
// loses the sign (and the colour text differs: "-0.000").
std::string numberText(float value) {
    if (value == 0 && std::signbit(value)) return "-0.0";
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "0";
}

std::string colourJson(const Color& c) {
    std::string text = "[";
    for (float part : {c.r, c.g, c.b, c.a}) text.append(text.size() > 1 ? ", " : "").append(numberText(part));
    return text + "]";
}

// Index of `colour` in the table, appending it when new; exact comparison, so nothing is merged
// that the plain form would keep apart.
std::size_t tableIndex(std::vector<Color>& table, const Color& colour) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == colour) return i;
    table.push_back(colour);
    return table.size() - 1;
}

// Length of the valid UTF-8 sequence at the start of `t`, 0 if it is not one (overlong forms,
// surrogates and code points above U+10FFFF are not valid).
std::size_t utf8Length(std::string_view t) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (n == 0 || t.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    const unsigned second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return n;
}

// Seals a level's colours can make: one per four layers of a colour identity.
struct SealCount {
    int seals = 0;
    std::string shortColour;  // a colour whose layers do not come in fours, if any
};

SealCount sealsOf(const leveldata& level) {
    std::map<std::string, int> layers;
    for (const TotalBottles& bottle : level.TotalNumberofBottles)
        for (const Color& colour : bottle.ColorsInBottle) ++layers[rules::colourText(colour)];
    SealCount out;
    for (const auto& [text, n] : layers) {
        out.seals += n / rules::kCapacity;
        if (n % rules::kCapacity != 0 && out.shortColour.empty())
            out.shortColour = text + " has " + std::to_string(n) + " layers";
    }
    return out;
}

}  // namespace

std::string oneLineText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text.substr(i));
        const auto c = static_cast<unsigned char>(text[i]);
        if (n == 0)
            out += "\xEF\xBF\xBD";  // U+FFFD
        else if (c < 0x20 || c == 0x7F)
            out += ' ';
        else
            out.append(text.substr(i, n));
        i += n == 0 ? 1 : n;
    }
    return out;
}

std::vector<std::string> levelsThatNeverComplete(const levelseditor& catalogue) {
    std::vector<std::string> out;
    for (std::size_t l = 0; l < catalogue.Levels.size(); ++l) {
        const leveldata& level = catalogue.Levels[l];
        const std::string where = levelWhere(l + 1) + ": can never be completed: ";
        const SealCount made = sealsOf(level);
        if (level.TotalNumberofBottles.empty())
            out.push_back(where + "it has no bottles");
        else if (level.FillingBottles < 1)
            out.push_back(where + "\"FillingBottles\" is " + std::to_string(level.FillingBottles) +
                          " (the first seal already passes it)");
        else if (level.FillingBottles > made.seals)
            out.push_back(where + "it needs " + std::to_string(level.FillingBottles) +
                          " seals and its colours make at most " + std::to_string(made.seals) +
                          (made.shortColour.empty() ? "" : " (" + made.shortColour + ")"));
    }
    return out;
}

levelseditor parseCatalogue(std::string_view jsonText, std::size_t paletteSize) {
    json root;
    try {
        root = json::parse(jsonText.begin(), jsonText.end());
    } catch (const json::exception& e) {  // a number beyond double's range is out_of_range here
        fail("catalogue", std::string("not valid JSON (") + e.what() + ")");
    }
    if (!root.is_object() || !root.contains("Levels") || !root["Levels"].is_array())
        fail("catalogue", "\"Levels\" must be an array");
    // The level builder indexes the list by the stored level number.
    if (root["Levels"].empty()) fail("catalogue", "\"Levels\" is empty");
    const bool compact = root.contains("Colours");
    const std::vector<Color> table = compact ? readColourTable(root) : std::vector<Color>{};
    levelseditor catalogue;
    const json& levels = root["Levels"];
    for (std::size_t l = 0; l < levels.size(); ++l)
        catalogue.Levels.push_back(compact ? readCompactLevel(levels[l], l + 1, table)
                                           : readPlainLevel(levels[l], l + 1));
    checkPalette(catalogue, paletteSize);
    return catalogue;
}

levelseditor loadCatalogue(const std::filesystem::path& file, std::size_t paletteSize) {
    const std::string name = "level catalogue '" + file.string() + "'";
    std::string text, error;
    if (!readDataFile(file, text, error)) throw CatalogueError(name + " " + error);
    try {
        return parseCatalogue(text, paletteSize);
    } catch (const CatalogueError& e) {
        std::string_view what = e.what();
        if (what.starts_with("catalogue: ")) what.remove_prefix(11);
        throw CatalogueError(name + ": " + std::string(what));
    }
}

// Each distinct colour value is turned into text once rather than at every layer: a value met
// before has its text in the list already, and of the values that share a text, the first one met
// is the text's first appearance.
std::vector<std::string> colourList(const levelseditor& catalogue) {
    using Bits = std::array<std::uint32_t, 4>;
    struct BitsHash {
        std::size_t operator()(const Bits& b) const {
            std::uint64_t h = 0x9E3779B97F4A7C15ull;
            for (std::uint32_t w : b) h = (h ^ w) * 0x100000001B3ull;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };
    std::unordered_set<Bits, BitsHash> values;
    std::unordered_set<std::string> texts;
    std::vector<std::string> list;
    for (const leveldata& level : catalogue.Levels)
        for (const TotalBottles& bottle : level.TotalNumberofBottles)
            for (const Color& colour : bottle.ColorsInBottle) {
                const float parts[4] = {colour.r, colour.g, colour.b, colour.a};
                Bits bits;
                std::memcpy(bits.data(), parts, sizeof parts);
                if (!values.insert(bits).second) continue;
                if (std::string text = rules::colourText(colour); texts.insert(text).second)
                    list.push_back(std::move(text));
            }
    return list;
}

// One level a line, so a change to a level is a change to one line.
std::string writeCompactCatalogue(const levelseditor& catalogue) {
    std::vector<Color> table;
    std::string levels;
    for (std::size_t l = 0; l < catalogue.Levels.size(); ++l) {
        const leveldata& level = catalogue.Levels[l];
        std::string line = "    {";
        if (level.Levelname != std::to_string(l + 1))
            line += "\"Levelname\": " + json(level.Levelname).dump() + ", ";
        line += "\"FillingBottles\": " + std::to_string(level.FillingBottles) + ", \"Bottles\": [";
        for (std::size_t b = 0; b < level.TotalNumberofBottles.size(); ++b) {
            line += b ? ", [" : "[";
            const auto& layers = level.TotalNumberofBottles[b].ColorsInBottle;
            for (std::size_t i = 0; i < layers.size(); ++i)
                line += (i ? ", " : "") + std::to_string(tableIndex(table, layers[i]));
            line += "]";
        }
        levels += line + (l + 1 < catalogue.Levels.size() ? "]},\n" : "]}\n");
    }
    std::string text = "{\n  \"Colours\": [";
    for (std::size_t i = 0; i < table.size(); ++i) text += (i ? ", " : "") + colourJson(table[i]);
    return text + "],\n  \"Levels\": [\n" + levels + "  ]\n}\n";
}

std::string colourListFileText(const levelseditor& catalogue) {
    std::string text;
    for (const std::string& entry : colourList(catalogue)) text += entry + "\n";
    return text;
}

}  // namespace qm
