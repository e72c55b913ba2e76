// The menu's shop window as a player reads it: each item shows its price, "OWNED" or
// "EQUIPPED", and the tabs share one look whose selected state stands apart.
#include "scene_fixture.hpp"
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

}  // namespace
}  // namespace qm::testing
