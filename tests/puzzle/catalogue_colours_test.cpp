// The colour list the gameplay scene scans at every start, as the cache works it out: the
// catalogue's colours as text in order of first appearance, the same list as every layer's text
// taken in turn, and ready before the first start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/catalogue_cache.hpp"
#include "puzzle/rules/rules.hpp"
#include "scenes/scene_data.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A catalogue whose colours repeat across levels and bottles, one of them as 0 and as -0 (two
// values, two texts), another written in two ways that read back as one value and once as a value
// that differs past the third decimal (two values, one text).
fs::path writeFixture() {
    const fs::path file = fs::temp_directory_path() / "qm-colour-list.json";
    std::ofstream(file) << R"({"Levels": [
        {"Levelname": "x", "FillingBottles": 1, "TotalNumberofBottles": [
            {"Name": "b", "ColorsInBottle": [[1,0,0,1], [0,0,1,1], [1,0,0,1], [0,0,1,1]]},
            {"Name": "b", "ColorsInBottle": [[0.5,0.25,0,1], [1,0,0,1], [0,0,1,1]]}]},
        {"Levelname": "x", "FillingBottles": 1, "TotalNumberofBottles": [
            {"Name": "b", "ColorsInBottle": [[0,1,0,1], [-0.0,1,0,1], [0.50,0.250,0,1], [0.5001,0.25,0,1]]},
            {"Name": "b", "ColorsInBottle": [[0,1,0,1], [-0.0,1,0,1], [0,1,0,1], [-0.0,1,0,1]]}]}
    ]})";
    return file;
}

// The list the plain way: every layer's text, kept where it is first met.
std::vector<std::string> everyLayersText(const levelseditor& catalogue) {
    std::vector<std::string> list;
    for (const leveldata& level : catalogue.Levels)
        for (const TotalBottles& bottle : level.TotalNumberofBottles)
            for (const Color& colour : bottle.ColorsInBottle)
                if (std::string text = rules::colourText(colour);
                    std::find(list.begin(), list.end(), text) == list.end())
                    list.push_back(std::move(text));
    return list;
}

TEST(CatalogueColours, TheCachesListIsTheCataloguesColoursInOrderOfFirstAppearance) {
    const fs::path fixture = writeFixture();
    for (const fs::path& file : {fixture, fs::path()}) {
        std::ostringstream warnings;
        const auto catalogue =
            startCatalogue(QM_ASSETS_DIR, file, shippedPalette(QM_ASSETS_DIR).size(), warnings);
        const std::vector<std::string> expected = everyLayersText(*catalogue);
        EXPECT_EQ(colourListOf(catalogue), expected) << file;
        if (!file.empty()) EXPECT_EQ(expected.size(), 5u);  // red, blue, the orange, green, green at -0
    }
    fs::remove(fixture);
}

}  // namespace
}  // namespace qm
