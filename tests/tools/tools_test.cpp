// The art, skin and sound tools run once each on a small job into a temporary folder: what they
// write must be valid PNG or WAV and hold what assets/ ships (pictures by their decoded pixels,
// sounds by their bytes). Also the PNG writer itself, read back through libpng, and the lossless
// recompression the art and skin scripts run on what the tools draw (scripts/squeeze-png.sh).
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "png_read.hpp"
#include "png_writer.hpp"
#include "support/files.hpp"
#include "support/programs.hpp"

namespace qm::tools_test {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = QM_ASSETS_DIR;

class ToolRun : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qm-tools-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a tool, keeping what it wrote on stderr for errors(); returns its exit code.
    int run(const std::string& binary, const std::string& args) {
        test::ProgramRun r = test::runCommand("'" + binary + "' " + args + " >/dev/null");
        errors_ = std::move(r.output);
        return r.code;
    }
    const std::string& errors() const { return errors_; }

    // Every PNG the tool wrote under the folder's sprites/, named as under assets/sprites/.
    std::vector<fs::path> sprites() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(dir_ / "assets" / "sprites"))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dir_ / "assets" / "sprites"));
        std::sort(out.begin(), out.end());
        return out;
    }
    void expectShippedPixels(const std::vector<fs::path>& names) const {
        for (const fs::path& name : names) {
            const Pixels drawn = readPng(dir_ / "assets" / "sprites" / name);
            const Pixels shipped = readPng(kAssets / "sprites" / name);
            EXPECT_EQ(drawn.width, shipped.width) << name;
            EXPECT_EQ(drawn.height, shipped.height) << name;
            EXPECT_TRUE(drawn == shipped) << name << " differs from the shipped picture";
        }
    }

    // Runs scripts/squeeze-png.sh on the files, keeping what it wrote on stderr for errors().
    int squeeze(const std::vector<fs::path>& files) {
        std::string args;
        for (const fs::path& f : files) args += " '" + f.string() + "'";
        test::ProgramRun r = test::runCommand("bash '" QM_SQUEEZE_SCRIPT "'" + args + " 2>&1 >/dev/null");
        errors_ = std::move(r.output);
        return r.code;
    }

    fs::path dir_;
    std::string errors_;
};

// The colour type in a PNG's header (2 RGB, 3 palette, 4 grey and alpha, 6 RGBA).
int colourType(const fs::path& file) { return static_cast<unsigned char>(test::slurp(file).at(25)); }

std::size_t filesIn(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST_F(ToolRun, ArtToolDrawsEveryShippedBackgroundAndInterfacePicture) {
    ASSERT_EQ(run(QM_ART_BINARY, "'" + dir_.string() + "'"), 0) << errors();
    const std::vector<fs::path> names = sprites();
    EXPECT_EQ(names.size(),
              filesIn(kAssets / "sprites" / "ui") + filesIn(kAssets / "sprites" / "backgrounds"));
    expectShippedPixels(names);
}

// The page's home-screen icons go to web/icons/, not among the game's pictures, at the sizes its
// manifest names and with the shipped pixels.
TEST_F(ToolRun, ArtToolDrawsThePagesHomeScreenIcons) {
    ASSERT_EQ(run(QM_ART_BINARY, "'" + dir_.string() + "' icon"), 0) << errors();
    EXPECT_FALSE(fs::exists(dir_ / "assets"));
    const fs::path shipped = fs::path(QM_ASSETS_DIR).parent_path() / "web" / "icons";
    for (const auto& [name, size] :
         {std::pair{"icon-192.png", 192}, {"icon-512.png", 512}, {"icon-maskable-512.png", 512}}) {
        const Pixels drawn = readPng(dir_ / "web" / "icons" / name);
        EXPECT_EQ(drawn.width, size) << name;
        EXPECT_EQ(drawn.height, size) << name;
        EXPECT_TRUE(drawn == readPng(shipped / name)) << name << " differs from the shipped icon";
    }
}

TEST_F(ToolRun, ArtToolDrawsOnlyThePicturesNamedByThePrefix) {
    ASSERT_EQ(run(QM_ART_BINARY, "'" + dir_.string() + "' ui/coin_pack"), 0) << errors();
    EXPECT_EQ(sprites(), (std::vector<fs::path>{"ui/coin_pack_large.png", "ui/coin_pack_medium.png",
                                                "ui/coin_pack_small.png"}));
}

// The potion's wax cork is scattered from its seed, which the skins before it must not shift.
TEST_F(ToolRun, SkinToolDrawsOneShippedSkinAndLeavesTheCatalogueAlone) {
    ASSERT_EQ(run(QM_SKINS_BINARY, "'" + dir_.string() + "' potion"), 0) << errors();
    const std::vector<fs::path> names = sprites();
    EXPECT_EQ(names, (std::vector<fs::path>{"bottles/potion_cap.png", "bottles/potion_glass.png",
                                            "bottles/potion_icon.png", "bottles/potion_mask.png"}));
    expectShippedPixels(names);
    EXPECT_FALSE(fs::exists(dir_ / "assets" / "skins.json"));
}

TEST_F(ToolRun, SoundToolMakesOneShippedEffect) {
    const fs::path fx = dir_ / "fx", music = dir_ / "music";
    ASSERT_EQ(run(QM_SOUNDS_BINARY, "'" + fx.string() + "' '" + music.string() + "' select"), 0) << errors();
    EXPECT_EQ(filesIn(fx), 1u);
    EXPECT_EQ(filesIn(music), 0u);
    const std::string wav = test::slurp(fx / "select.wav");
    ASSERT_GT(wav.size(), 44u);
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(wav[at + i]);
        return v;
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(20), 1u | 1u << 16);  // PCM, mono
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(34) & 0xffff, 16u);  // bits a sample
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(u32(40), wav.size() - 44);
    EXPECT_EQ(u32(40), 2u * 44100 / 5) << "select lasts 0.2 s";
    EXPECT_TRUE(wav == test::slurp(kAssets / "sounds" / "select.wav"))
        << "select.wav differs from the shipped one";
}

TEST_F(ToolRun, SkinAndSoundToolsRefuseAnUnknownName) {
    EXPECT_EQ(run(QM_SKINS_BINARY, "'" + dir_.string() + "' no_such_skin"), 1);
    EXPECT_NE(errors().find("no skin no_such_skin"), std::string::npos) << errors();
    EXPECT_EQ(run(QM_SOUNDS_BINARY, "'" + dir_.string() + "/fx' '" + dir_.string() + "/m' no_such_clip"), 1);
    EXPECT_NE(errors().find("no clip no_such_clip"), std::string::npos) << errors();
}

// What the scripts ship is the tool's picture squeezed: the same pixels in fewer bytes, and the
// same bytes as the shipped file. The small pictures written here take the squeeze's other colour
// types (a palette, grey, no alpha), each with a colour under zero alpha to keep where it has one.
TEST_F(ToolRun, SqueezeKeepsEveryPixelOfWhatTheToolsDraw) {
    ASSERT_EQ(run(QM_ART_BINARY, "'" + dir_.string() + "' ui/coin"), 0) << errors();
    const fs::path ui = dir_ / "assets" / "sprites" / "ui";
    std::vector<fs::path> files;
    for (const fs::path& name : sprites()) files.push_back(dir_ / "assets" / "sprites" / name);
    ASSERT_EQ(files.size(), 4u);
    const int w = 64, h = 48;
    auto picture = [&](const char* name, auto pixel) {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (std::uint8_t v : pixel(x, y)) rgba.push_back(v);
        skins::writePng(ui / name, w, h, rgba);
        files.push_back(ui / name);
    };
    using Px = std::array<std::uint8_t, 4>;
    picture("few.png", [](int x, int y) {  // two colours under zero alpha, told apart
        return (x + y) % 3 == 0 ? Px{10, 20, 30, 0} : x < 32 ? Px{200, 100, 50, 0} : Px{1, 2, 3, 128};
    });
    picture("grey.png", [](int x, int y) {
        const auto g = static_cast<std::uint8_t>(x * 10 + y);
        return Px{g, g, g, static_cast<std::uint8_t>(y * 16)};
    });
    picture("opaque.png", [](int x, int y) {
        return Px{static_cast<std::uint8_t>(x * 11), static_cast<std::uint8_t>(y * 15),
                  static_cast<std::uint8_t>(x * y), 255};
    });

    std::map<fs::path, Pixels> before;
    std::map<fs::path, std::uintmax_t> bytes;
    for (const fs::path& f : files) {
        before[f] = readPng(f);
        bytes[f] = fs::file_size(f);
    }
    ASSERT_EQ(squeeze(files), 0) << errors();
    std::set<int> types;
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        EXPECT_TRUE(readPng(f) == before[f]) << "the squeeze changed a pixel";
        EXPECT_LT(fs::file_size(f), bytes[f]);
        types.insert(colourType(f));
    }
    EXPECT_EQ(types, (std::set<int>{2, 3, 4, 6})) << "the pictures no longer try every colour type";
    for (const char* name :
         {"coin.png", "coin_pack_large.png", "coin_pack_medium.png", "coin_pack_small.png"})
        EXPECT_TRUE(test::slurp(ui / name) == test::slurp(kAssets / "sprites" / "ui" / name))
            << name << " is not as tools/art/make_art.sh writes it";

    // Once squeezed, again changes nothing.
    const std::string squeezed = test::slurp(ui / "coin.png");
    ASSERT_EQ(squeeze({ui / "coin.png"}), 0) << errors();
    EXPECT_TRUE(test::slurp(ui / "coin.png") == squeezed);
}

TEST_F(ToolRun, SqueezeNamesAFileItCannotReadAndStillDoesTheRest) {
    const std::vector<std::uint8_t> grey(4 * 32 * 32, 77);
    skins::writePng(dir_ / "good.png", 32, 32, grey);
    const std::uintmax_t good = fs::file_size(dir_ / "good.png");
    std::ofstream(dir_ / "bad.png") << "not a picture\n";
    EXPECT_EQ(squeeze({dir_ / "bad.png", dir_ / "good.png"}), 1);
    EXPECT_NE(errors().find("bad.png"), std::string::npos) << errors();
    EXPECT_EQ(test::slurp(dir_ / "bad.png"), "not a picture\n");
    EXPECT_LT(fs::file_size(dir_ / "good.png"), good);
    EXPECT_TRUE(readPng(dir_ / "good.png") == (Pixels{32, 32, grey}));

    EXPECT_EQ(squeeze({dir_ / "good.png", dir_ / "missing.png"}), 1);
    EXPECT_NE(errors().find("no file " + (dir_ / "missing.png").string()), std::string::npos) << errors();
}

TEST_F(ToolRun, PngWriterKeepsEveryByteOfStraightAlphaPixels) {
    // Odd sizes, every byte value, and colour under zero alpha, which a premultiplying or
    // row-mixing writer would lose.
    const int w = 7, h = 5;
    std::vector<std::uint8_t> rgba(w * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37 + i / 9);
    rgba[3] = 0;
    rgba[rgba.size() - 1] = 255;
    skins::writePng(dir_ / "p.png", w, h, rgba);
    EXPECT_TRUE(readPng(dir_ / "p.png") == (Pixels{w, h, rgba}));
}

TEST_F(ToolRun, PngWriterRefusesAWrongBufferAndAnUnwritableFile) {
    const std::vector<std::uint8_t> four(4 * 2 * 2, 9);
    EXPECT_THROW(skins::writePng(dir_ / "a.png", 2, 3, four), std::runtime_error);
    EXPECT_THROW(skins::writePng(dir_ / "a.png", 0, 0, {}), std::runtime_error);
    EXPECT_THROW(skins::writePng(dir_ / "missing" / "a.png", 2, 2, four), std::runtime_error);
    EXPECT_FALSE(fs::exists(dir_ / "a.png"));
}

}  // namespace
}  // namespace qm::tools_test
