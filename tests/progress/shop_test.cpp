// The two item shops and the shop tabs on a small shop window built here: purchases against
// the balance, the lock strings, equipping, and the panel the window opens at.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "progress/bg_shop_manager.hpp"
#include "progress/bottle_shop_manager.hpp"
#include "progress/prefmanager.hpp"
#include "progress/shop_manager.hpp"
#include "progress/sound_manager.hpp"
#include "screens/main_menu_manager.hpp"
#include "support/frames.hpp"

namespace qm {
namespace {

// Buys, equips and switches tabs in a small shop window, then reads back the store, the item
// frames and marks, the visible panel and the sounds. ShopScene builds the objects, and ShopView
// puts both shops behind the same calls, choosing between them by its Side, so one test body can
// run over both. The window is built hidden, so open has to come before taps and reads. An item's
// price is 100 times its index, which is what the balances in the tests are based on.
Sprite named(const char* name) {
    Sprite s;
    s.name = name;
    return s;
}

// The main menu with its shop window: three panels (backgrounds, bottle skins, coins) and a
// tab button each. Background items sit under a frame that carries their image; skin items
// carry it themselves. Child 1 of every item is its lock overlay.
struct ShopScene {
    explicit ShopScene(std::function<void(Store&)> prepare = {}, bool withTabs = true) {
        for (const char* name : {"MainMenu", "LevelSelection"}) engine.scenes().add(name, [](Engine&) {});
        // Runs before any object is built, so the shops find these values at start-up as if an
        // earlier run had saved them.
        if (prepare) prepare(engine.store());
        engine.buildScope([&] { build(withTabs); });
        frames(1);
        // Start-up sounds are thrown away so that a later check for exactly one sound is not upset
        // by them.
        engine.takeSounds();
    }

    void build(bool withTabs) {
        SceneObject& services = engine.create("Services");
        services.add<prefmanager>();
        auto& sound = services.add<SoundManager>();
        sound.MusicSource = &services.createChild("Music").add<AudioSource>();
        sound.SoundSource = &services.createChild("Effects").add<AudioSource>();
        sound.ButtonSound = {"ButtonSound", "", 0.1f};

        // Stays null without tabs, and the panels are then created as top-level objects instead of
        // children of the window.
        SceneObject* panelParent = nullptr;
        if (withTabs) {
            menu = &engine.create("Menu").add<MainMenuManager_qm>();
            window = &engine.create("ShopWindow");
            tabs = &window->add<ShopManager_qm>();
            tabs->unSelectedBgSprite = named("tab-off");
            tabs->selectedBgSprite = named("tab-bg");
            tabs->selectedTubeSprite = named("tab-tube");
            tabs->selectedCoinSprite = named("tab-coin");
            menu->Shop = window;
            panelParent = window;
        }
        for (int i = 0; i < 3; ++i) {
            SceneObject& panel = panelParent ? panelParent->createChild("Panel" + std::to_string(i))
                                             : engine.create("Panel" + std::to_string(i));
            panels.push_back(&panel);
            if (!tabs) continue;
            // A panel and its tab button are added in the same pass, so one index serves for both
            // lists. Adding to only one of them would pair tabs with the wrong panels.
            tabs->shopspanel.push_back(&panel);
            SceneObject& tab = window->createChild("Tab" + std::to_string(i));
            tab.add<Image>();
            tabs->Shoppanelclickbuttons.push_back(&tab);
        }
        backgrounds = &panels[0]->add<bgshopmanager_qm>();
        // The counts 8 and 11 must match the items values in kSides and the lengths of the default
        // lock strings there.
        setUp(*backgrounds, *panels[0], 8, true);
        skins = &panels[1]->add<bottleshopmanager_qm>();
        setUp(*skins, *panels[1], 11, false);
        // Hidden while still inside the build scope, so the shops do not start before a test opens
        // the window.
        if (window) window->setActive(false);
        // With no window to hide everything, the skins panel is switched off by itself and the
        // backgrounds panel stays on.
        if (!withTabs) panels[1]->setActive(false);
    }

    // A template because the two shop classes are filled through the same field names. Entry i of
    // bg and entry i of Prices belong to the same item, and item 0 costs nothing.
    template <class ShopT>
    void setUp(ShopT& shop, SceneObject& panel, int count, bool framed) {
        shop.selected = named("selected");
        shop.Unselected = named("unselected");
        // Added to the panel itself, so for the skins it sits beside the items as one more child.
        // Items are therefore reached through bg and not by their place in the panel.
        shop.CoinsValue = &panel.createChild("Coins").add<Text>();
        for (int i = 0; i < count; ++i) {
            SceneObject& holder = framed ? panel.createChild("Frame" + std::to_string(i)) : panel;
            SceneObject& item = holder.createChild("Item" + std::to_string(i));
            (framed ? holder : item).add<Image>();
            // The order of creation matters: "Picture" becomes child 0 and "Lock" child 1, which
            // is the index ShopView::locked uses. A child added before "Lock" would make it read
            // the wrong object.
            item.createChild("Picture");
            item.createChild("Lock");
            // "Owned" and "Equipped" start hidden, so one that shows later was switched on by the
            // shop.
            item.createChild("Owned").setActive(false);
            item.createChild("Equipped").setActive(false);
            shop.bg.push_back(&item);
            shop.Prices.push_back(100 * i);
        }
    }

    void frames(int n) { test::frames(engine, n); }
    // -1 unless exactly one panel shows.
    int shownPanel() const {
        int shown = -1;
        for (int i = 0; i < 3; ++i) {
            if (!panels[i]->activeSelf()) continue;
            // A second visible panel spoils the answer, so comparing with a panel number also
            // checks that the other two are hidden.
            if (shown >= 0) return -1;
            shown = i;
        }
        return shown;
    }
    std::vector<std::string> tabPictures() const {
        std::vector<std::string> out;
        for (auto& tab : tabs->Shoppanelclickbuttons) out.push_back(tab->get<Image>()->sprite.name);
        return out;
    }

    Engine engine;
    LogCapture log;
    // These three stay null without tabs. ShopView::open and tabPictures use them unchecked, so
    // they may only be called on a scene built with tabs.
    MainMenuManager_qm* menu = nullptr;
    SceneObject* window = nullptr;
    ShopManager_qm* tabs = nullptr;
    std::vector<SceneObject*> panels;
    bgshopmanager_qm* backgrounds = nullptr;
    bottleshopmanager_qm* skins = nullptr;
};

// One of the two item shops, seen the same way.
struct Side {
    const char* name;
    const char* lockKey;
    const char* defaultLock;
    const char* equipKey;
    int panel;
    int items;
};
// panel is both the index of the shop's panel and what ShopView uses to pick the shop: 0 means
// backgrounds, anything else skins.
const Side kSides[] = {{"backgrounds", "bglockfile", "10000000", "backgroundvalue", 0, 8},
                       {"skins", "bottlelockfile", "10000000000", "bottlevalue", 1, 11}};

// Holds references only, so the scene and the side must outlive it; the tests declare the scene
// first in the same block.
struct ShopView {
    ShopScene& s;
    const Side& side;

    // Opens the shop window at this shop's panel, which starts the shop the first time.
    void open() {
        // The shop button asks for panel 0, so the skins need one more tab click before their
        // panel shows and their shop starts.
        s.menu->OnshopbuttonClick(0);
        if (side.panel != 0) s.tabs->Onshopbuttonclick(side.panel);
        s.frames(1);
    }
    void tap(int i) { side.panel == 0 ? s.backgrounds->onEquipclick(i) : s.skins->onEquipclick(i); }
    void buy(int i) { side.panel == 0 ? s.backgrounds->onBuyclick(i) : s.skins->onBuyclick(i); }
    SceneObject& item(int i) const { return side.panel == 0 ? *s.backgrounds->bg[i] : *s.skins->bg[i]; }
    // Reads the overlay the player would see. Ownership in the store is read separately through
    // storedLock, so tests can compare the two.
    bool locked(int i) const { return item(i).child(1)->activeSelf(); }
    std::string frame(int i) const {
        // The image that shows the selection is on the parent frame for backgrounds and on the
        // item itself for skins.
        SceneObject& holder = side.panel == 0 ? *item(i).parent() : item(i);
        return holder.get<Image>()->sprite.name;
    }
    std::vector<int> selectedFrames() const {
        std::vector<int> out;
        for (int i = 0; i < side.items; ++i)
            if (frame(i) == "selected") out.push_back(i);
        return out;
    }
    // One letter an item: L its lock shows, O its "Owned" mark, E its "Equipped" mark; ? for
    // none or more than one of them.
    std::string states() const {
        std::string out;
        for (int i = 0; i < side.items; ++i) {
            bool owned = item(i).find("Owned")->activeSelf(),
                 equipped = item(i).find("Equipped")->activeSelf();
            // The three flags are added as numbers, so no mark gives 0 and two marks give 2. Both
            // turn into '?', which matches no expected string.
            int shown = int(locked(i)) + int(owned) + int(equipped);
            out += shown != 1 ? '?' : locked(i) ? 'L' : owned ? 'O' : 'E';
        }
        return out;
    }
    std::string label() const {
        return (side.panel == 0 ? s.backgrounds->CoinsValue : s.skins->CoinsValue)->text;
    }
    std::optional<std::string> storedLock() const {
        // An absent key is kept apart from a stored string, so a test can tell that the default
        // lock was never written.
        if (!s.engine.store().hasKey(side.lockKey)) return std::nullopt;
        return s.engine.store().getString(side.lockKey);
    }
    int coins() const { return s.engine.store().getInt("coinsvalue"); }
};

TEST(Shops, AFreshInstallOwnsAndEquipsItemZeroAndStoresOnlyTheBalance) {
    for (const Side& side : kSides) {
        ShopScene s;
        ShopView v{s, side};
        v.open();
        EXPECT_FALSE(v.locked(0)) << side.name;
        for (int i = 1; i < side.items; ++i) EXPECT_TRUE(v.locked(i)) << side.name << " item " << i;
        EXPECT_EQ(v.selectedFrames(), std::vector<int>{0}) << side.name;
        EXPECT_EQ(v.label(), "0");
        EXPECT_TRUE(s.engine.store().hasKey("coinsvalue")) << "the balance is written back at start";
        EXPECT_FALSE(s.engine.store().hasKey(side.equipKey)) << "opening the shop only marks frames";
        // Item 0 counts as owned through the default lock string alone; opening the shop reads
        // that default without saving it.
        EXPECT_FALSE(v.storedLock());
    }
}

TEST(Shops, PurchasesAgainstTheBalanceAndTheStoredLockString) {
    struct Case {
        const char* what;
        int coins;
        const char* storedLock;  // null: absent
        int item;
        // Empty means the stored lock must be the same after the tap as before it, which for a
        // null storedLock is an absent key.
        std::optional<std::string> lockAfter;  // per side, derived below when set to "<flip>"
        int coinsAfter;
        // True when the purchase is refused: the item stays locked and the window moves to panel
        // 2.
        bool coinsPanel;
        bool buyButton = false;  // a buy control, not the item tap
    };
    for (const Side& side : kSides) {
        std::string fresh = side.defaultLock;
        // Takes the string by value, so fresh is unchanged for the next case. For the backgrounds,
        // item 3 turns "10000000" into "10010000".
        auto flipped = [&](std::string lock, int i) {
            lock[static_cast<std::size_t>(i)] = '1';
            return lock;
        };
        int last = side.items - 1;
        // Item 3 costs 300, so 300 coins leave 0 and 299 are refused. The last item is index 7 or
        // 10, so 705 or 1005 coins leave 5. A stored "1" is filled up to the side's full length
        // before digit 3 is set, while the 15-digit string keeps its length, gets digit 2 set and
        // costs 200.
        const Case cases[] = {
            {"exact balance", 300, nullptr, 3, flipped(fresh, 3), 0, false},
            {"one coin short", 299, nullptr, 3, std::nullopt, 299, true},
            {"last item", 100 * last + 5, nullptr, last, flipped(fresh, last), 5, false},
            {"already owned", 1000, "11000000000", 1, "11000000000", 1000, false, true},
            {"short stored string padded", 1000, "1", 3, flipped(fresh, 3), 700, false},
            {"long stored string kept whole", 1000, "100000000000001", 2, "101000000000001", 800, false},
        };
        for (const Case& c : cases) {
            ShopScene s([&](Store& st) {
                st.setInt("coinsvalue", c.coins);
                if (c.storedLock) st.setString(side.lockKey, c.storedLock);
            });
            ShopView v{s, side};
            v.open();
            // The already owned case has to use the buy control, because tapping an owned item
            // equips it and would write the equip key checked below.
            c.buyButton ? v.buy(c.item) : v.tap(c.item);
            SCOPED_TRACE(std::string(side.name) + ": " + c.what);
            std::optional<std::string> before =
                c.storedLock ? std::optional<std::string>(c.storedLock) : std::nullopt;
            // For a refused purchase this compares with the string stored at the start, or with no
            // key at all.
            EXPECT_EQ(v.storedLock(), c.lockAfter ? c.lockAfter : before);
            EXPECT_EQ(v.coins(), c.coinsAfter);
            EXPECT_EQ(v.label(), std::to_string(c.coinsPanel ? c.coins : c.coinsAfter));
            EXPECT_EQ(v.locked(c.item), c.coinsPanel) << "the overlay follows ownership";
            EXPECT_EQ(s.shownPanel(), c.coinsPanel ? 2 : side.panel);
            if (c.coinsPanel) {
                // The refusal must move the tab highlight along with the panel, as a click on the
                // coins tab would.
                EXPECT_EQ(s.tabPictures(), (std::vector<std::string>{"tab-off", "tab-off", "tab-coin"}));
            }
            EXPECT_FALSE(s.engine.store().hasKey(side.equipKey)) << "a purchase does not equip";
            EXPECT_EQ(v.selectedFrames(), std::vector<int>{0});
        }
    }
}

TEST(Shops, TappingAnOwnedItemEquipsItAndTappingItAgainKeepsIt) {
    for (const Side& side : kSides) {
        ShopScene s([](Store& st) { st.setInt("coinsvalue", 300); });
        ShopView v{s, side};
        v.open();
        // The 300 coins are exactly the price of item 3, so a second purchase could not be paid
        // for.
        v.tap(3);  // buys
        v.tap(3);  // equips
        EXPECT_EQ(s.engine.store().getInt(side.equipKey, -1), 3) << side.name;
        EXPECT_EQ(v.selectedFrames(), std::vector<int>{3});
        EXPECT_EQ(v.coins(), 0) << "equipping is free";
        v.tap(3);
        // Going to item 0 and back shows that the selection moves instead of adding up, and that
        // item 0 is still owned after losing it.
        v.tap(0);
        v.tap(3);
        EXPECT_EQ(s.engine.store().getInt(side.equipKey, -1), 3);
        EXPECT_EQ(v.selectedFrames(), std::vector<int>{3});
    }
}

// A lock string that reached the store as a number (a hand edit, a `set-int`) is read as its
// digits when there are as many as the shop has items: what it owns is not sold again. (An
// 11-item string is beyond a 32-bit integer; the store's own tests read one from a file.)
TEST(Shops, ALockStringStoredAsANumberOfItsLengthStillOwnsItsItems) {
    struct Case {
        int stored;
        const char* states;  // as opened
        int coinsAfterTap3;  // item 3 costs 300
        bool named;          // the key is named in the log as unreadable
    };
    // Four digits are not a lock string of eight: that one reads as the default.
    for (const Case& c : {Case{11010000, "EOLOLLLL", 500, false}, Case{1101, "ELLLLLLL", 200, true}}) {
        SCOPED_TRACE(c.stored);
        LogCapture log;
        ShopScene s([&](Store& st) {
            st.setInt("coinsvalue", 500);
            st.setInt("bglockfile", c.stored);
        });
        ShopView v{s, kSides[0]};
        v.open();
        EXPECT_EQ(v.states(), c.states);
        v.tap(3);
        EXPECT_EQ(v.coins(), c.coinsAfterTap3);
        if (!c.named) {
            EXPECT_EQ(s.engine.store().getInt("backgroundvalue", -1), 3) << "owned: the tap equips";
            EXPECT_EQ(s.engine.store().find("bglockfile"), std::optional<Store::Value>(c.stored))
                << "not replaced";
        }
        bool named = false;
        for (const std::string& line : log.lines())
            named = named || line.find("\"bglockfile\" holds the integer " + std::to_string(c.stored) +
                                       ", which cannot be read") != std::string::npos;
        EXPECT_EQ(named, c.named);
    }
}

// The marks follow the frames and the lock string: locked items show their lock, the equipped
// one its "Equipped" mark and every other owned one its "Owned" mark.
TEST(Shops, EveryItemShowsItsLockOrItsOwnedOrEquippedMark) {
    for (const Side& side : kSides) {
        ShopScene s([](Store& st) { st.setInt("coinsvalue", 300); });
        ShopView v{s, side};
        // Fills the rest of the items with 'L', so "ELLO" becomes "ELLOLLLL" for the eight
        // backgrounds. Only the items a step is about need spelling out.
        auto expected = [&](std::string head) { return head + std::string(side.items - head.size(), 'L'); };
        // The steps share one scene and each starts from the state the last one left. Buying item
        // 3 spends all 300 coins, which is why item 2, at 200, is refused in the last step.
        struct Step {
            const char* what;
            std::function<void()> act;
            std::string states;
        } steps[] = {
            {"opened on a fresh install", [&] { v.open(); }, "E"},
            {"item 3 bought with one tap", [&] { v.tap(3); }, "ELLO"},
            {"item 3 equipped", [&] { v.tap(3); }, "OLLE"},
            {"item 0 equipped again", [&] { v.tap(0); }, "ELLO"},
            {"item 1 owned through the store, then equipped",
             [&] {
                 // Written straight to the store while the shop is open. "1101" makes items 0, 1
                 // and 3 owned, and the zeros fill the string to the side's length. The tap has to
                 // read the string afresh, or item 1 would still count as locked.
                 s.engine.store().setString(side.lockKey,
                                            std::string("1101") + std::string(side.items - 4, '0'));
                 v.tap(1);
             },
             "OELO"},
            {"short of coins for item 2", [&] { v.tap(2); }, "OELO"},
        };
        for (const Step& step : steps) {
            step.act();
            EXPECT_EQ(v.states(), expected(step.states)) << side.name << ": " << step.what;
        }
    }
}

// NOTE-marked behaviour: ownership from the lock string, not from a visible overlay.
TEST(Shops, OwnershipIsReadFromTheLockStringNotFromTheOverlay) {
    for (const Side& side : kSides) {
        ShopScene s([](Store& st) { st.setInt("coinsvalue", 1000); });
        ShopView v{s, side};
        v.open();
        v.item(0).child(1)->setActive(true);  // a scene that shows an owned item's overlay
        v.tap(0);
        EXPECT_EQ(v.coins(), 1000) << side.name;
        // The fallback of -1 keeps a key that was never written from passing as item 0.
        EXPECT_EQ(s.engine.store().getInt(side.equipKey, -1), 0);
        // The opposite case: item 2 looks owned but its digit is 0, so the tap has to charge 200
        // and leave item 0 equipped.
        v.item(2).child(1)->setActive(false);  // a locked item whose overlay is hidden
        v.tap(2);
        EXPECT_EQ(v.coins(), 800) << "bought, not equipped for free";
        EXPECT_EQ(s.engine.store().getInt(side.equipKey, -1), 0);
    }
}

TEST(Shops, IndicesOutsideTheItemOrPriceListDoNothing) {
    for (const Side& side : kSides) {
        // 5000 coins cover even the dearest item, at 1000, so nothing here can be turned down for
        // lack of money.
        ShopScene s([](Store& st) { st.setInt("coinsvalue", 5000); });
        ShopView v{s, side};
        v.open();
        std::vector<int>& prices = side.panel == 0 ? s.backgrounds->Prices : s.skins->Prices;
        // Now items - 1 is a valid item without a price, while -1, items and 1000 are outside both
        // lists.
        prices.pop_back();  // the last item has no price
        for (int i : {-1, side.items, side.items - 1, 1000}) {
            v.tap(i);
            v.buy(i);
        }
        EXPECT_EQ(v.coins(), 5000) << side.name;
        EXPECT_FALSE(v.storedLock());
        EXPECT_FALSE(s.engine.store().hasKey(side.equipKey));
        // Staying on the shop's own panel tells an ignored tap from a refused purchase, which
        // would have switched to the coins.
        EXPECT_EQ(s.shownPanel(), side.panel);
    }
}

TEST(Shops, AStoredEquippedItemThatIsNotOwnedMarksItemZeroAndIsNotBought) {
    for (const Side& side : kSides) {
        // 5 is a real item that is still locked; 99 and -3 are outside the list. With 2000 coins
        // item 5 could be paid for at 500, so an unwanted purchase would show in the balance.
        for (int stored : {5, 99, -3}) {
            ShopScene s([&](Store& st) {
                st.setInt("coinsvalue", 2000);
                st.setInt(side.equipKey, stored);
            });
            ShopView v{s, side};
            v.open();
            SCOPED_TRACE(std::string(side.name) + " stored " + std::to_string(stored));
            EXPECT_EQ(v.selectedFrames(), std::vector<int>{0});
            EXPECT_EQ(v.coins(), 2000);
            EXPECT_FALSE(v.storedLock());
            EXPECT_EQ(s.engine.store().getInt(side.equipKey), stored) << "not rewritten";
            // Only 5 can be looked up here, because the other two values would index bg outside
            // its range.
            if (stored == 5) {
                EXPECT_TRUE(v.locked(5));
            }
        }
    }
}

TEST(Shops, APurchaseLogsTheNewLockStringAndShortCoinsWithoutTabsChangeNothing) {
    {
        ShopScene s([](Store& st) { st.setInt("coinsvalue", 100); });
        ShopView v{s, kSides[0]};
        v.open();
        v.tap(1);
        // Item 1 costs exactly the 100 coins available, and its digit joins that of item 0 in the
        // logged string.
        EXPECT_TRUE(s.log.contains("11000000"));
    }
    // The backgrounds panel is visible from the start in this scene, so its shop starts in the
    // constructor's frame and open, which needs the menu, is not used.
    ShopScene bare([](Store& st) { st.setInt("coinsvalue", 10); }, /*withTabs=*/false);
    // Item 4 costs 400 against a balance of 10, so this takes the path that would otherwise show
    // the coins panel.
    bare.backgrounds->onEquipclick(4);  // no tab switcher in the scene: the switch is skipped
    EXPECT_EQ(bare.engine.store().getInt("coinsvalue"), 10);
    EXPECT_FALSE(bare.engine.store().hasKey("bglockfile"));
}

TEST(ShopTabs, TheWindowOpensAtTheTabTheMainMenuChoseWithOneButtonSound) {
    ShopScene s;
    // One scene runs through all the cases in order, so each click starts from the panel the last
    // one left. The unknown tab 7 follows the coins tab, which shows that it goes to panel 0 and
    // does not just stay put.
    struct Case {
        const char* how;
        std::function<void()> act;
        int panel;
        std::vector<std::string> pictures;
    } cases[] = {
        {"shop button", [&] { s.menu->OnshopbuttonClick(0); }, 0, {"tab-bg", "tab-off", "tab-off"}},
        {"skins tab", [&] { s.tabs->Onshopbuttonclick(1); }, 1, {"tab-off", "tab-tube", "tab-off"}},
        {"close, coin button",
         [&] {
             // Closing and reopening happen before the sounds are read, so the two calls together
             // may give only one "ButtonSound".
             s.menu->OnshopClosed();
             s.menu->OnCoinButtonClick(0);
         },
         2,
         {"tab-off", "tab-off", "tab-coin"}},
        {"backgrounds tab", [&] { s.tabs->Onshopbuttonclick(0); }, 0, {"tab-bg", "tab-off", "tab-off"}},
        {"coins tab", [&] { s.tabs->Onshopbuttonclick(2); }, 2, {"tab-off", "tab-off", "tab-coin"}},
        {"unknown tab", [&] { s.tabs->Onshopbuttonclick(7); }, 0, {"tab-bg", "tab-off", "tab-off"}},
    };
    for (const Case& c : cases) {
        c.act();
        s.frames(1);
        EXPECT_EQ(s.shownPanel(), c.panel) << c.how;
        EXPECT_EQ(s.tabPictures(), c.pictures) << c.how;
        EXPECT_EQ(s.engine.takeSounds(), std::vector<std::string>{"ButtonSound"}) << c.how;
        // The menu and the window each keep the chosen panel, and the two values must agree
        // whichever of them took the click.
        EXPECT_EQ(s.tabs->shopstartpanelvalue, s.menu->enableshoppanelvalue);
    }
}

TEST(ShopTabs, WithoutAMainMenuTheWindowKeepsItsOwnStartValue) {
    ShopScene s;
    // The frame after this lets the removal take effect before the window is shown. From here on
    // s.menu must not be used, so the window is activated directly instead of through
    // ShopView::open.
    s.menu->sceneObject().destroy();
    s.frames(1);
    s.tabs->shopstartpanelvalue = 1;
    s.window->setActive(true);
    // Checked without running a frame, so the panel is chosen during the activation. A start value
    // of 1 gives panel 0.
    EXPECT_EQ(s.shownPanel(), 0);
    // The window has to be hidden first, because the start value is read again only when it is
    // next shown.
    s.window->setActive(false);
    s.tabs->shopstartpanelvalue = 0;
    s.window->setActive(true);
    EXPECT_EQ(s.shownPanel(), 2) << "any value but 1 opens the coins panel";
}

}  // namespace
}  // namespace qm
