// The colour list the gameplay scene scans at every start, as the cache works it out: the
// catalogue's colours as text in order of first appearance, the same list as colourList's, and
// ready before the first start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/catalogue_cache.hpp"
#include "scenes/scene_data.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A catalogue whose colours repeat across levels and bottles, one of them as 0 and as -0 (two
// values, two texts), another written in two ways that read back as one value.
fs::path writeFixture() {
    const fs::path file = fs::temp_directory_path() / "qm-colour-list.json";
    std::ofstream(file) << R"({"Levels": [
        {"Levelname": "x", "FillingBottles": 1, "TotalNumberofBottles": [
            {"Name": "b", "ColorsInBottle": [[1,0,0,1], [0,0,1,1], [1,0,0,1], [0,0,1,1]]},
            {"Name": "b", "ColorsInBottle": [[0.5,0.25,0,1], [1,0,0,1], [0,0,1,1]]}]},
        {"Levelname": "x", "FillingBottles": 1, "TotalNumberofBottles": [
            {"Name": "b", "ColorsInBottle": [[0,1,0,1], [-0.0,1,0,1], [0.50,0.250,0,1], [0,0,1,1]]},
            {"Name": "b", "ColorsInBottle": [[0,1,0,1], [-0.0,1,0,1], [0,1,0,1], [-0.0,1,0,1]]}]}
    ]})";
    return file;
}

TEST(CatalogueColours, TheCachesListIsTheCataloguesColoursInOrderOfFirstAppearance) {
    const fs::path fixture = writeFixture();
    for (const fs::path& file : {fixture, fs::path()}) {
        std::ostringstream warnings;
        const auto catalogue =
            startCatalogue(QM_ASSETS_DIR, file, shippedPalette(QM_ASSETS_DIR).size(), warnings);
        const std::vector<std::string> expected = colourList(*catalogue);
        EXPECT_EQ(colourListOf(catalogue), expected) << file;
        if (!file.empty()) EXPECT_EQ(expected.size(), 5u);  // red, blue, the orange, green, green at -0
    }
    fs::remove(fixture);
}

}  // namespace
}  // namespace qm
