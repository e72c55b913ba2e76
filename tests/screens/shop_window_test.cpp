// The menu's shop window as a player reads it: each item shows its goods in full colour under
// its name with its price, "OWNED" or "EQUIPPED", a locked one a small padlock (its lock overlay
// still child 1); the lists fade out where they scroll under the card's edges; the tabs share one
// look whose selected state stands apart; the bottle pictures follow the colour symbols switch.
#include "scenes/shop_window.hpp"

#include <algorithm>
#include <array>

#include "puzzle/bottle_skins.hpp"
#include "puzzle/colour_marks.hpp"
#include "scene_fixture.hpp"
#include "scenes/scene_data.hpp"
#include "scenes/scene_kit.hpp"
#include "screens/game_play_panel.hpp"
#include "services/ad_sdk_config.hpp"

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

// Every item's child 1 is its lock overlay, and it hides nothing of the goods: no veil over the
// picture, only a padlock badge and the price tag, both small beside the picture; the picture
// itself is drawn untinted. Each item carries its name.
TEST_F(ShopWindow, LockedItemsShowTheirGoodsInFullColourWithASmallPadlockAndTheirName) {
    const auto& skins = shippedSkins(QM_ASSETS_DIR);
    struct Shelf {
        std::string tab, prefix, suffix;
        std::vector<std::string> names;
    };
    std::vector<std::string> skinNames;
    for (const BottleSkin& s : skins) skinNames.push_back(s.name);
    const Shelf shelves[] = {{"Tab0", "Backgrounds/Scroll/Content/Frame", "/Item", kBackgroundNames},
                             {"Tab1", "Bottles/Scroll/Content/Item", "", skinNames}};
    for (const Shelf& shelf : shelves) {
        ASSERT_TRUE(press(kCard + shelf.tab));
        for (std::size_t i = 0; i < shelf.names.size(); ++i) {
            const std::string item = kCard + shelf.prefix + std::to_string(i) + shelf.suffix;
            SCOPED_TRACE(item);
            SceneObject* overlay = object(item).child(1);
            ASSERT_NE(overlay, nullptr);
            EXPECT_EQ(overlay->name, "Lock");
            EXPECT_EQ(text(item + "/Name"), shelf.names[i]);
            const Image& pic = part<Image>(item + "/Picture");
            EXPECT_EQ(pic.color, kit::kWhite) << "the goods untinted";
            // Rectangles in the item's own space: the canvas pieces here are neither scaled nor
            // turned.
            auto rectOf = [&](const Image& img) {
                Vec3 at{};
                for (const SceneObject* o = &img.sceneObject(); o && o != &object(item); o = o->parent())
                    at = at + o->localPosition();
                return std::array{at.x - img.size.x / 2, at.y - img.size.y / 2, at.x + img.size.x / 2,
                                  at.y + img.size.y / 2};
            };
            const auto p = rectOf(pic);
            // The overlay's own image (if any) and its pieces' (the badge, the tag; what lies
            // inside them is inside their rectangles).
            std::vector<const Image*> covers;
            if (const Image* own = overlay->get<Image>()) covers.push_back(own);
            for (const auto& piece : overlay->children())
                if (const Image* img = piece->get<Image>()) covers.push_back(img);
            ASSERT_EQ(covers.size(), 2u) << "a badge and a price tag";
            float covered = 0;
            for (const Image* c : covers) {
                const auto r = rectOf(*c);
                covered += std::max(0.0f, std::min(r[2], p[2]) - std::max(r[0], p[0])) *
                           std::max(0.0f, std::min(r[3], p[3]) - std::max(r[1], p[1]));
            }
            EXPECT_LT(covered, 0.3f * pic.size.x * pic.size.y) << "the lock hides the goods";
            EXPECT_TRUE(overlay->find("Badge/Padlock"));
        }
    }
}

// At the list's top only its lower edge fades (the first row shows whole); scrolled to its end,
// only the upper one (the last row shows whole); between the two, both.
TEST_F(ShopWindow, TheListsFadeOutOnlyWhereRowsScrollPastTheirEdges) {
    for (const char* panel : {"Backgrounds", "Bottles"}) {
        SCOPED_TRACE(panel);
        ASSERT_TRUE(press(kCard + (std::string(panel) == "Bottles" ? "Tab1" : "Tab0")));
        auto& list = part<ScrollView>(kCard + panel + "/Scroll");
        auto fades = [&] {
            frames(1);
            return std::pair{part<Image>(kCard + panel + "/FadeTop").color.a,
                             part<Image>(kCard + panel + "/FadeBottom").color.a};
        };
        ASSERT_GT(list.scrollRange(), 0) << "the list scrolls";
        EXPECT_EQ(fades(), (std::pair{0.0f, 1.0f}));
        list.scrollTo(0.5f, 0);
        const auto [top, bottom] = fades();
        EXPECT_GT(top, 0.5f);
        EXPECT_GT(bottom, 0.5f);
        list.scrollTo(0, 0);
        EXPECT_EQ(fades(), (std::pair{1.0f, 0.0f}));
        EXPECT_EQ(part<Image>(kCard + panel + "/FadeTop").color.r, kit::kCard.r) << "in the card's colour";
    }
}

// The coins tab offers what the game has and nothing more: one button asks for the video of the
// coins grant (its 100 coins named beside it), the others lead to the two shelves that coins
// buy from. No press pays or takes coins by itself.
TEST_F(ShopWindow, TheCoinsTabOffersOnlyTheVideosCoinsAndTheWayToWhatCoinsBuy) {
    ASSERT_TRUE(press(kCard + "Tab2"));
    EXPECT_EQ(text(kCard + "Coins/FreeCoins/Amount"),
              "+" + std::to_string(GamePlayPanel_qm::kCoinsGrant) + " coins");
    std::vector<Button*> buttons;
    object(kCard + "Coins").getAllInChildren<Button>(buttons, true);
    std::vector<std::string> paths;
    for (const Button* b : buttons) paths.push_back(b->sceneObject().name);
    ASSERT_EQ(paths, (std::vector<std::string>{"Watch", "Backgrounds", "Bottles"}));
    std::vector<std::string> asked;
    for (const std::string& at : {kCard + "Coins/FreeCoins/Watch", kCard + "Coins/SpendOn/Backgrounds",
                                  kCard + "Coins/SpendOn/Bottles"}) {
        SCOPED_TRACE(at);
        SetUp();
        ASSERT_TRUE(press(kCard + "Tab2"));
        const int before = stored("coinsvalue");
        ASSERT_TRUE(press(at));
        EXPECT_EQ(stored("coinsvalue"), before) << "a press alone pays nothing";
        // What the press asked the rewarded-video panel for, paid as its ad's reward would.
        engine->findObjectOfType<GamePlayPanel_qm>()->RewardedGrant();
        const int paid = stored("coinsvalue") - before;
        std::string what = paid == GamePlayPanel_qm::kCoinsGrant ? "video"
                           : paid != 0                           ? "paid " + std::to_string(paid)
                           : shown(kCard + "Backgrounds")        ? "backgrounds"
                           : shown(kCard + "Bottles")            ? "bottles"
                                                                 : "nothing";
        asked.push_back(what);
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"video", "backgrounds", "bottles"}));
}

// A house ad for a background shows that background under the name the shop gives it.
TEST(HouseAdPictures, EachBackgroundAdShowsTheBackgroundItNames) {
    const AdNetworkConfig network =
        AdNetworkConfig::loadOrDefault(std::filesystem::path(QM_ASSETS_DIR) / "ads.json");
    int backgrounds = 0;
    for (const HouseAd& ad : network.houseAds) {
        const std::string prefix = "backgrounds/bg";
        if (ad.picture.rfind(prefix, 0) != 0) continue;
        ++backgrounds;
        const std::size_t index = std::stoul(ad.picture.substr(prefix.size()));
        ASSERT_LT(index, kBackgroundNames.size()) << ad.picture;
        EXPECT_EQ(ad.title, kBackgroundNames[index]) << ad.picture;
    }
    EXPECT_GE(backgrounds, 3);
}

}  // namespace
}  // namespace qm::testing
