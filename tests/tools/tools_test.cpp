// The art, skin and sound tools run once each on a small job into a temporary folder: what they
// write must be valid PNG or WAV and hold what assets/ ships (pictures by their decoded pixels,
// sounds by their bytes). Also the PNG writer itself, read back through libpng.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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

    fs::path dir_;
    std::string errors_;
};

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
