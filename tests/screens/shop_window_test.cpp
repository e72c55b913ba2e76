// The menu's shop window as a player reads it: each item shows its price, "OWNED" or
// "EQUIPPED", and the tabs share one look whose selected state stands apart; the bottle
// pictures follow the colour symbols switch.
#include "puzzle/bottle_skins.hpp"
#include "puzzle/colour_marks.hpp"
#include "scene_fixture.hpp"
#include "scenes/scene_data.hpp"
#include "scenes/scene_kit.hpp"

namespace qm::testing {
namespace {

const std::string kCard = "ShopCanvas/Shop/Card/";

class ShopWindow : public SceneTest {
protected:
    void SetUp() override {
        prepare = [](Store& s) {
            s.setInt("GDPR", 1);
            s.setInt("coinsvalue", 2000);
            s.setString("bglockfile", "10110000");
            s.setInt("backgroundvalue", 2);
            s.setString("bottlelockfile", "11010000000");
            s.setInt("bottlevalue", 3);
        };
        open("MainMenu");
        ASSERT_TRUE(press("Canvas/Shop"));
    }

    // One letter an item, as shown: P its price (on the lock), O "OWNED", E "EQUIPPED", ? for
    // none or more than one.
    std::string states(const std::string& panel, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            std::string item = panel == "Backgrounds"
                                   ? kCard + "Backgrounds/Scroll/Content/Frame" + std::to_string(i) + "/Item/"
                                   : kCard + "Bottles/Scroll/Content/Item" + std::to_string(i) + "/";
            bool price = shown(item + "Lock/Price"), owned = shown(item + "Owned"),
                 equipped = shown(item + "Equipped");
            out += int(price) + int(owned) + int(equipped) != 1 ? '?' : price ? 'P' : owned ? 'O' : 'E';
            if (owned) {
                EXPECT_EQ(text(item + "Owned/Label"), "OWNED");
            }
            if (equipped) {
                EXPECT_EQ(text(item + "Equipped/Label"), "EQUIPPED");
            }
        }
        return out;
    }
    std::string tabs() {
        std::string out;
        for (int i = 0; i < 3; ++i) {
            std::string tab = kCard + "Tab" + std::to_string(i);
            Color label = part<Text>(tab + "/Label").color;
            out += picture(tab) == "ui/tab_unselected" && label == kit::kCream ? '-'
                   : picture(tab) == "ui/tab_selected" && label == kit::kNight ? '*'
                                                                               : '?';
        }
        return out;
    }
};

TEST_F(ShopWindow, EachItemShowsItsPriceOrOwnedOrEquippedAndOneTapBuys) {
    EXPECT_EQ(states("Backgrounds", 8), "OPEOPPPP");
    ASSERT_TRUE(press(kCard + "Backgrounds/Scroll/Content/Frame1"));
    EXPECT_EQ(states("Backgrounds", 8), "OOEOPPPP") << "bought with one tap, not equipped";
    EXPECT_EQ(stored("coinsvalue"), 2000 - 200);
    ASSERT_TRUE(press(kCard + "Backgrounds/Scroll/Content/Frame1"));
    EXPECT_EQ(states("Backgrounds", 8), "OEOOPPPP");

    ASSERT_TRUE(press(kCard + "Tab1"));
    EXPECT_EQ(states("Bottles", 11), "OOPEPPPPPPP");
    ASSERT_TRUE(press(kCard + "Bottles/Scroll/Content/Item0"));
    EXPECT_EQ(states("Bottles", 11), "EOPOPPPPPPP");
}

TEST_F(ShopWindow, EveryTabHasOneLookAndOnlyTheShownPanelsTabIsSelected) {
    EXPECT_EQ(tabs(), "*--");
    for (const char* tab : {"Tab1", "Tab2", "Tab0"}) {
        ASSERT_TRUE(press(kCard + tab));
        std::string expected = "---";
        expected[static_cast<std::size_t>(tab[3] - '0')] = '*';
        EXPECT_EQ(tabs(), expected) << tab;
    }
}

// Each bottle picture's three layers carry the symbols their colours carry on the board, while
// the menu's switch is on; a press on the switch (with the shop closed) reaches the open shop too.
TEST_F(ShopWindow, BottlePicturesCarryTheirLayersSymbolsWhileTheSwitchIsOn) {
    ASSERT_TRUE(press(kCard + "Tab1"));
    const auto& skins = shippedSkins(QM_ASSETS_DIR);
    const auto& palette = shippedPalette(QM_ASSETS_DIR);
    auto marks = [&](std::size_t item) {
        return kCard + "Bottles/Scroll/Content/Item" + std::to_string(item) + "/Picture/Symbols/Mark";
    };
    auto shownMarks = [&] {
        int n = 0;
        for (std::size_t i = 0; i < skins.size(); ++i)
            for (int k = 0; k < 3; ++k) n += shown(marks(i) + std::to_string(k));
        return n;
    };
    EXPECT_EQ(shownMarks(), 0) << "the switch starts off";

    ASSERT_TRUE(press("ShopCanvas/Shop/Card/Close"));
    ASSERT_TRUE(press("Canvas/Switches/Symbols/Switch"));
    ASSERT_TRUE(press("Canvas/Shop"));
    ASSERT_TRUE(press(kCard + "Tab1"));
    EXPECT_EQ(shownMarks(), static_cast<int>(3 * skins.size()));
    for (std::size_t i = 0; i < skins.size(); ++i) {
        SCOPED_TRACE(skins[i].name);
        ASSERT_EQ(skins[i].iconLayers.size(), 3u);
        float below = -1e9f;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string mark = marks(i) + std::to_string(k);
            const int kind = markOfColour(palette, skins[i].iconLayers[k].colour);
            ASSERT_GT(kind, 0) << "layer " << k << " is not a palette colour";
            EXPECT_EQ(picture(mark), Sprite::mark(kind).name);
            const float y = object(mark).localPosition().y;
            EXPECT_GT(y, below) << "layers go bottom first";
            below = y;
        }
    }

    engine->store().setInt("symbolsvalue", 0);
    frames(1);
    EXPECT_EQ(shownMarks(), 0);
}

}  // namespace
}  // namespace qm::testing
