// Tests of the rules module (the target side of the pour rule, amount moved, seal test, colour text) and of
// the level catalogue loader: both forms, the colour list, and what it refuses.
#include "puzzle/rules/rules.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "puzzle/rules/data_file.hpp"
#include "puzzle/rules/level_catalogue.hpp"

namespace qm {
namespace {

// The whole pour rule on boards, with what a pour gives, is tested on the board value
// (board_test.cpp); these are the pieces it is made of.
TEST(Rules, TargetSideOfThePourRule) {
    EXPECT_TRUE(rules::canPour(0, false));  // empty takes anything
    EXPECT_TRUE(rules::canPour(3, true));
    EXPECT_FALSE(rules::canPour(3, false));
    EXPECT_FALSE(rules::canPour(4, true));  // full
}

TEST(Rules, AmountMovedIsTheRunOrTheRoom) {
    EXPECT_EQ(rules::amountToMove(3, 2), 2);
    EXPECT_EQ(rules::amountToMove(1, 2), 1);
    EXPECT_EQ(rules::amountToMove(2, 0), 2);
    EXPECT_EQ(rules::amountToMove(4, 0), 4);
}

TEST(Rules, TopRunCountsDownToTheFirstMismatch) {
    const struct {
        std::string layers;
        int count, run;
    } cases[] = {
        {"rbrr", 4, 2}, {"rbb", 3, 2}, {"bbrb", 4, 1}, {"rrrr", 4, 4},
        {"g", 1, 1},    {"", 0, 0},    {"rrbb", 2, 2},  // layers above the count are stale and do not count
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::topRun(c.layers, c.count), c.run) << c.layers << " /" << c.count;
}

TEST(Rules, SealedSetIsFourLayersOfOneColour) {
    EXPECT_TRUE(rules::isSealedSet(std::string("rrrr"), 4));
    EXPECT_FALSE(rules::isSealedSet(std::string("rrrb"), 4));
    EXPECT_FALSE(rules::isSealedSet(std::string("rrr"), 3));
    const Color red{1, 0, 0, 1}, alsoRed{1, 0, 0, 1}, nearlyRed{1, 0, 0.0001f, 1};
    const Color four[4] = {red, alsoRed, red, red}, notQuite[4] = {red, red, nearlyRed, red};
    EXPECT_TRUE(rules::isSealedSet(four, 4));
    EXPECT_FALSE(rules::isSealedSet(notQuite, 4));  // colours compare exactly
}

// A decimal comma in the global C++ locale must not reach the colour text.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(Rules, ColourTextIsFixedThreeDecimalsWithAPoint) {
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    const struct {
        Color colour;
        const char* text;
    } cases[] = {
        {{1, 0, 0.5f, 1}, "RGBA(1.000, 0.000, 0.500, 1.000)"},
        {{0.1234f, 0.9996f, 0.0005f, 0.25f}, "RGBA(0.123, 1.000, 0.001, 0.250)"},
        {{2.5f, 0.0004f, 0.333333f, 1}, "RGBA(2.500, 0.000, 0.333, 1.000)"},
    };
    for (const auto& c : cases) EXPECT_EQ(rules::colourText(c.colour), c.text);
    std::locale::global(before);
}

const std::string kData = std::string(QM_TEST_DATA) + "/puzzle/";

TEST(Catalogue, PlainFormLoadsIntoTheRecords) {
    const levelseditor catalogue = loadCatalogue(kData + "plain.json", 4);
    ASSERT_EQ(catalogue.Levels.size(), 2u);
    const leveldata& first = catalogue.Levels[0];
    EXPECT_EQ(first.Levelname, "first");
    EXPECT_EQ(first.FillingBottles, 2);
    ASSERT_EQ(first.TotalNumberofBottles.size(), 3u);
    EXPECT_EQ(first.TotalNumberofBottles[1].Name, "b");
    EXPECT_EQ(first.TotalNumberofBottles[0].ColorsInBottle[1], (Color{1, 0, 0, 1}));
    EXPECT_TRUE(first.TotalNumberofBottles[2].ColorsInBottle.empty());
}

// Blue is met first (bottom of level 1's first bottle), red next, then level 2's colours; the two
// colours that differ only past the third decimal are one identity.
TEST(Catalogue, ColourListIsFirstAppearanceByText) {
    const levelseditor catalogue = loadCatalogue(kData + "plain.json", 4);
    const std::vector<std::string> expected = {
        "RGBA(0.000, 0.000, 1.000, 1.000)", "RGBA(1.000, 0.000, 0.000, 1.000)",
        "RGBA(0.000, 1.000, 0.000, 1.000)", "RGBA(0.100, 0.200, 0.300, 1.000)"};
    EXPECT_EQ(colourList(catalogue), expected);
    std::string file;
    for (const std::string& line : expected) file += line + "\n";
    EXPECT_EQ(colourListFileText(catalogue), file);
}

TEST(Catalogue, CompactFormReadsBackTheSameRecords) {
    const levelseditor plain = loadCatalogue(kData + "plain.json", 4);
    const levelseditor back = parseCatalogue(writeCompactCatalogue(plain), 4);
    ASSERT_EQ(back.Levels.size(), plain.Levels.size());
    for (std::size_t l = 0; l < plain.Levels.size(); ++l) {
        EXPECT_EQ(back.Levels[l].Levelname, plain.Levels[l].Levelname);
        EXPECT_EQ(back.Levels[l].FillingBottles, plain.Levels[l].FillingBottles);
        ASSERT_EQ(back.Levels[l].TotalNumberofBottles.size(), plain.Levels[l].TotalNumberofBottles.size());
        for (std::size_t b = 0; b < plain.Levels[l].TotalNumberofBottles.size(); ++b) {
            EXPECT_EQ(back.Levels[l].TotalNumberofBottles[b].Name, std::to_string(b + 1));
            EXPECT_EQ(back.Levels[l].TotalNumberofBottles[b].ColorsInBottle,
                      plain.Levels[l].TotalNumberofBottles[b].ColorsInBottle);
        }
    }
}

// Each message names the file, then the level (or the whole file) and the fault.
TEST(Catalogue, RefusesWhatTheGameCannotShowNamingTheFileAndTheLevel) {
    const struct {
        const char* file;
        std::size_t palette;
        const char* message;  // after "level catalogue 'PATH'"
    } cases[] = {
        {"not_json.json", 12, ": not valid JSON"},
        {"no_levels.json", 12, ": \"Levels\" must be an array"},
        {"empty_levels.json", 12, ": \"Levels\" is empty"},
        {"compact_empty_levels.json", 12, ": \"Levels\" is empty"},
        {"missing_filling.json", 12, ": level 2: missing \"FillingBottles\""},
        {"filling_text.json", 12, ": level 1: \"FillingBottles\" must be an integer"},
        {"filling_fraction.json", 12, ": level 2: \"FillingBottles\" must be an integer"},
        {"filling_beyond_int.json", 12, ": level 1: \"FillingBottles\" is out of range"},
        {"colour_three_numbers.json", 12, ": level 1: bottle 2 layer 1: a colour must be 4 numbers"},
        {"colour_five_numbers.json", 12, ": level 1: bottle 1 layer 2: a colour must be 4 numbers"},
        {"colour_not_numbers.json", 12, ": level 1: bottle 1 layer 2: a colour must be 4 numbers"},
        {"colour_beyond_float.json", 12,
         ": level 1: bottle 2 layer 1: colour component 3 is out of range (1e+308)"},
        {"colour_infinite.json", 12, ": not valid JSON ([json.exception.out_of_range.406] number overflow"},
        {"compact_colour_beyond_float.json", 12,
         ": colour table entry 1: colour component 4 is out of range (3.5e+38)"},
        {"seventeen_bottles.json", 12, ": level 2: 17 bottles (at most 16)"},
        {"five_layers.json", 12, ": level 3: bottle 2 has 5 layers (at most 4)"},
        {"name_not_text.json", 12, ": level 1: bottle 1: \"Name\" must be text"},
        {"three_colours.json", 2,
         ": level 2: colour 3 of the catalogue (RGBA(0.000, 0.000, 1.000, 1.000)) is more"},
        {"compact_bad_index.json", 12,
         ": level 1: bottle 1 layer 2: colour index 5 is not in the colour table"},
        {"compact_fraction_index.json", 12,
         ": level 2: bottle 1 layer 1: colour index 1.5 is not in the colour table"},
        {"compact_too_many_layers.json", 12, ": level 2: bottle 2 has 5 layers (at most 4)"},
        {"no_such_file.json", 12, " cannot be read"},
        {".", 12, " is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = kData + "bad/" + c.file;
        try {
            loadCatalogue(path, c.palette);
            ADD_FAILURE() << "loaded";
        } catch (const CatalogueError& e) {
            const std::string expected = "level catalogue '" + path + "'" + c.message;
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
        }
    }
}

// The compact form the level tools write reads back bit for bit, the largest float and negative
// zero included; a number that rounds past the largest float is refused.
TEST(Catalogue, ColourComponentsReadBackBitForBitThroughTheCompactForm) {
    const float components[] = {std::numeric_limits<float>::max(),
                                -std::numeric_limits<float>::max(),
                                -0.0f,
                                std::numeric_limits<float>::denorm_min(),
                                0.1f,
                                1.0f / 3};
    levelseditor catalogue;
    catalogue.Levels.push_back({"1", 1, {}});
    for (float c : components) catalogue.Levels[0].TotalNumberofBottles.push_back({"", {Color{c, 0, 0, 1}}});
    const levelseditor back = parseCatalogue(writeCompactCatalogue(catalogue), 12);
    ASSERT_EQ(back.Levels.at(0).TotalNumberofBottles.size(), std::size(components));
    for (std::size_t i = 0; i < std::size(components); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Levels[0].TotalNumberofBottles[i].ColorsInBottle.at(0).r),
                  std::bit_cast<std::uint32_t>(components[i]))
            << components[i];
    EXPECT_THROW(
        parseCatalogue("{\"Colours\": [[3.4028237e38, 0, 0, 1]], \"Levels\": [{\"FillingBottles\": 1, "
                       "\"Bottles\": [[0]]}]}",
                       12),
        CatalogueError);
}

// The parser itself, which the level tools call on text, says "catalogue" for the whole file.
TEST(Catalogue, ParsingTextRefusesAnEmptyLevelList) {
    try {
        parseCatalogue("{\"Colours\": [], \"Levels\": []}", 12);
        ADD_FAILURE() << "parsed";
    } catch (const CatalogueError& e) {
        EXPECT_STREQ(e.what(), "catalogue: \"Levels\" is empty");
    }
}

// A 100 MB catalogue took seconds and gigabytes; a file above the limit is refused unread (the
// file here is sparse, so it costs no disk).
TEST(Catalogue, RefusesAFileAboveTheSizeLimitUnread) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "huge_catalogue.json";
    std::ofstream(file) << "{\"Levels\": [";
    std::filesystem::resize_file(file, kMaxDataFileBytes + 1);
    try {
        loadCatalogue(file, 12);
        ADD_FAILURE() << "loaded";
    } catch (const CatalogueError& e) {
        EXPECT_EQ(std::string(e.what()), "level catalogue '" + file.string() + "' is " +
                                             std::to_string(kMaxDataFileBytes + 1) + " bytes (at most " +
                                             std::to_string(kMaxDataFileBytes) + ")");
    }
    std::filesystem::remove(file);
}

// The parser's own message quotes the bytes it stopped at; the refusal still prints as UTF-8.
TEST(Catalogue, ARefusalWithBytesThatAreNotUtf8IsValidUtf8OnOneLine) {
    try {
        loadCatalogue(kData + "bad/name_not_utf8.json", 12);
        ADD_FAILURE() << "loaded";
    } catch (const CatalogueError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("last read: '\"caf\xEF\xBF\xBD "), std::string::npos) << what;
        EXPECT_EQ(oneLineText(what), what);
    }
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text", "plain text"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\xB7", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\xB7"},
        {"a\xFF-", "a\xEF\xBF\xBD-"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond \xF4\x90\x80\x80", "beyond \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two\nlines\r\x01", "two lines  "},
    };
    for (const auto& c : cases) EXPECT_EQ(oneLineText(c.in), c.out) << c.in;
}

// Loadable levels that can never end are reported one line each, and still load.
TEST(Catalogue, LevelsThatCanNeverCompleteAreNamedWithTheReason) {
    const levelseditor catalogue = loadCatalogue(kData + "never_completes.json", 12);
    const std::vector<std::string> expected = {
        "level 2: can never be completed: \"FillingBottles\" is 0 (the first seal already passes it)",
        "level 3: can never be completed: it needs 2 seals and its colours make at most 1 "
        "(RGBA(0.000, 0.000, 1.000, 1.000) has 3 layers)",
        "level 4: can never be completed: it has no bottles",
        "level 6: can never be completed: \"FillingBottles\" is -1 (the first seal already passes it)",
        "level 7: can never be completed: it needs 3 seals and its colours make at most 2",
    };
    EXPECT_EQ(levelsThatNeverComplete(catalogue), expected);
    EXPECT_TRUE(levelsThatNeverComplete(loadCatalogue(QM_ASSETS_DIR "/levels.json", 1000)).empty());
}

TEST(Catalogue, PaletteLimitCountsIdentitiesNotLayers) {
    EXPECT_NO_THROW(loadCatalogue(kData + "bad/three_colours.json", 3));
    EXPECT_NO_THROW(loadCatalogue(kData + "plain.json", 4));  // 0.1 and 0.10004 are one identity
    EXPECT_THROW(loadCatalogue(kData + "plain.json", 3), CatalogueError);
}

}  // namespace
}  // namespace qm
