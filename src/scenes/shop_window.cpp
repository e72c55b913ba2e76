// The shop window's content. A background item sits inside its frame (the frame's image is on
// the item's parent); a bottle item carries its frame itself. Every item shows its goods in full
// colour under its name. Child 1 of each item is its lock: a small padlock badge in the
// picture's corner and the price tag; its "Owned" and "Equipped" marks follow, in the place of
// the price tag, so each item shows one of three states there: the price, a quiet "OWNED", or a
// green "EQUIPPED". The lists fade out where they scroll under the card's edges.
#include "scenes/shop_window.hpp"

#include <algorithm>

#include "platform/ui.hpp"
#include "progress/background_appliers.hpp"
#include "progress/bg_shop_manager.hpp"
#include "progress/bottle_shop_manager.hpp"
#include "progress/shop_manager.hpp"
#include "puzzle/bottle_skins.hpp"
#include "puzzle/colour_marks.hpp"
#include "scenes/scene_data.hpp"
#include "scenes/scene_kit.hpp"
#include "screens/game_play_panel.hpp"
#include "screens/main_menu_manager.hpp"

namespace qm {
namespace {

constexpr Vec2 kCell{300, 460};
constexpr Vec2 kFrame{kCell.x - 10, kCell.y - 10};
constexpr Vec2 kList{960, 1180};
constexpr float kListY = -160;
constexpr float kNameY = kFrame.y / 2 - 65;  // the name along the card's top, inside its border
constexpr float kTagY = -kFrame.y / 2 + 58;  // the price tag or mark along its bottom
constexpr float kFadeHeight = 150;

Sprite frameSprite(bool selected) {
    Sprite s = kit::picture(selected ? "ui/frame_selected" : "ui/frame_unselected", 240, 360);
    for (float& b : s.border) b = 48;
    return s;
}

// The lock overlay: nothing over the goods, a small padlock badge at `corner` and the price.
SceneObject& lockOverlay(Engine& e, SceneObject& item, Vec2 corner, int price) {
    SceneObject& lock = e.create("Lock", &item);
    SceneObject& badge = e.create("Badge", &lock);
    badge.setLocalPosition({corner.x, corner.y, 0});
    auto& disc = badge.add<Image>();
    disc.sprite = kit::circle();
    disc.size = {74, 74};
    disc.color = Color{kit::kNight.r, kit::kNight.g, kit::kNight.b, 0.82f};
    disc.raycastTarget = false;
    kit::image(e, badge, "Padlock", kit::uiPicture("lock"), {0, 2, 0}, {50, 50});
    SceneObject& tag = e.create("Price", &lock);
    tag.setLocalPosition({0, kTagY, 0});
    kit::panel(tag, {200, 70}, kit::kOrange, 35).raycastTarget = false;
    kit::image(e, tag, "Coin", kit::uiPicture("coin"), {-62, 0, 0}, {50, 50});
    kit::label(e, tag, "Value", std::to_string(price), {20, 0, 0}, 40, {130, 60}, kit::kNight);
    return lock;
}

// The two marks the shop shows on an owned item, in the price tag's place; hidden until the
// shop shows them.
void marks(Engine& e, SceneObject& item) {
    SceneObject& owned = e.create("Owned", &item);
    owned.setLocalPosition({0, kTagY, 0});
    kit::panel(owned, {160, 56}, kit::kNight, 28).raycastTarget = false;
    kit::label(e, owned, "Label", "OWNED", {0, 0, 0}, 30, {150, 50}, kit::kLavender);
    owned.setActive(false);

    SceneObject& equipped = e.create("Equipped", &item);
    equipped.setLocalPosition({0, kTagY, 0});
    kit::panel(equipped, {220, 62}, kit::kGreen, 31).raycastTarget = false;
    kit::image(e, equipped, "Check", kit::uiPicture("check"), {-84, 0, 0}, {38, 38});
    kit::label(e, equipped, "Label", "EQUIPPED", {16, 0, 0}, 27, {160, 52});
    equipped.setActive(false);
}

Text& itemName(Engine& e, SceneObject& item, const std::string& name) {
    return kit::label(e, item, "Name", name, {0, kNameY, 0}, 30, {kFrame.x - 30, 44}, kit::kCream);
}

// Keeps a tab's label readable on the picture its tab shows: dark on the selected tab's gold,
// cream on the others.
class ShopTabLabel : public Component {
    QM_COMPONENT(ShopTabLabel)
public:
    Ref<Image> tab;
    std::string unselected;  // the picture of a tab that is not selected

    void update() override {
        Text* label = sceneObject().get<Text>();
        if (label && tab) label->color = tab->sprite.name == unselected ? kit::kCream : kit::kNight;
    }
};
void ShopTabLabel::describe(TypeBuilder<ShopTabLabel>&) {}
QM_REGISTER(ShopTabLabel);

// Shows its children, the colour symbols over a bottle's picture, while the symbols switch is on.
class SymbolsSwitchFollower : public Component {
    QM_COMPONENT(SymbolsSwitchFollower)
public:
    void update() override {
        const bool on = symbolsOn();
        for (const auto& child : sceneObject().children())
            if (child->activeSelf() != on) child->setActive(on);
    }
};
void SymbolsSwitchFollower::describe(TypeBuilder<SymbolsSwitchFollower>&) {}
QM_REGISTER(SymbolsSwitchFollower);

// Each layer of a skin's picture gets the symbol of its colour, as the board shows them.
void pictureSymbols(Engine& e, Image& picture, const BottleSkin& skin, const std::vector<Color>& palette) {
    SceneObject& holder = e.create("Symbols", &picture.sceneObject());
    holder.add<SymbolsSwitchFollower>();
    for (std::size_t k = 0; k < skin.iconLayers.size(); ++k) {
        const BottleSkin::IconLayer& layer = skin.iconLayers[k];
        const int mark = markOfColour(palette, layer.colour);
        if (mark == 0) continue;
        const float side = layer.size * picture.size.x;
        Vec3 at{(layer.at.x - 0.5f) * picture.size.x, (layer.at.y - 0.5f) * picture.size.y, 0};
        kit::image(e, holder, ("Mark" + std::to_string(k)).c_str(), Sprite::mark(mark), at, {side, side},
                   markInk(layer.colour))
            .sceneObject()
            .setActive(symbolsOn());
    }
}

// A fade over one edge of a list, in the colour behind it: full while rows lie past that edge,
// gone as the list reaches its end there, so the first row of a list at its top and the last
// row of a list at its end show whole.
class ListEdgeFade : public Component {
    QM_COMPONENT(ListEdgeFade)
public:
    Ref<ScrollView> list;
    bool top = false;

    void update() override {
        Image* img = sceneObject().get<Image>();
        if (!img || !list) return;
        const float range = list->scrollRange();
        const float past = range * (top ? 1 - list->normalizedPosition : list->normalizedPosition);
        const float alpha = std::clamp(past / kFadeHeight, 0.0f, 1.0f);
        if (img->color.a != alpha) img->color.a = alpha;
    }
};
void ListEdgeFade::describe(TypeBuilder<ListEdgeFade>& t) { t.field(QM_MEMBER(ListEdgeFade, top)); }
QM_REGISTER(ListEdgeFade);

// A scrolling grid of three columns that opens at its top, and the fades over its two edges in
// the card's colour: a row the edge cuts fades out instead of ending in a hard line.
SceneObject& itemGrid(Engine& e, SceneObject& panel) {
    SceneObject& view = e.create("Scroll", &panel);
    view.setLocalPosition({0, kListY, 0});
    auto& sv = view.add<ScrollView>();
    sv.size = kList;
    view.add<setscrollreacttoabove>();
    SceneObject& content = e.create("Content", &view);
    auto& grid = content.add<GridLayout>();
    grid.cellSize = kCell;
    grid.spacing = {18, 24};
    grid.constraintCount = 3;
    grid.centerLastRow = false;
    sv.content = Ref<SceneObject>(content);
    for (int edge = 0; edge < 2; ++edge) {
        const bool bottom = edge == 0;
        const float y = kListY + (bottom ? -1.0f : 1.0f) * (kList.y - kFadeHeight) / 2;
        Image& fade =
            kit::image(e, panel, bottom ? "FadeBottom" : "FadeTop", kit::picture("ui/fade", 16, 128),
                       {0, y, 0}, {kList.x, kFadeHeight}, kit::kCard);
        fade.raycastTarget = false;
        if (!bottom) fade.sceneObject().setLocalRotation(180);
        auto& follow = fade.sceneObject().add<ListEdgeFade>();
        follow.list = Ref<ScrollView>(sv);
        follow.top = !bottom;
    }
    return content;
}

Text& balance(Engine& e, SceneObject& panel) { return kit::coinCounter(e, panel, "Balance", {0, 500, 0}); }

// What both item shops share: the frames, the balance label and the prices.
template <class Shop>
Shop& itemShop(Engine& e, SceneObject& panel, const std::vector<int>& prices) {
    auto& shop = panel.add<Shop>();
    shop.selected = frameSprite(true);
    shop.Unselected = frameSprite(false);
    shop.CoinsValue = Ref<Text>(balance(e, panel));
    shop.Prices = prices;
    return shop;
}

SceneObject& backgroundsPanel(Engine& e, SceneObject& card) {
    SceneObject& panel = e.create("Backgrounds", &card);
    auto& shop = itemShop<bgshopmanager_qm>(e, panel, kBackgroundPrices);
    SceneObject& grid = itemGrid(e, panel);
    std::vector<Sprite> pictures = kit::backgrounds();
    Ref<bgshopmanager_qm> s(shop);
    // The whole picture at its own proportions, between the name and the frame's lower edge.
    const float top = kNameY - 26, bottom = -kFrame.y / 2 + 22;
    const Vec2 size{(top - bottom) * 540.0f / 960, top - bottom};
    const float y = (top + bottom) / 2;
    for (int i = 0; i < static_cast<int>(pictures.size()); ++i) {
        SceneObject& frame = e.create("Frame" + std::to_string(i), &grid);
        auto& img = frame.add<Image>();
        img.type = Image::Type::Sliced;
        img.sprite = shop.Unselected;
        img.size = kFrame;
        frame.add<Button>().addListener([s, i] {
            if (s) s->onEquipclick(i);
        });
        SceneObject& item = e.create("Item", &frame);
        kit::image(e, item, "Picture", pictures[static_cast<std::size_t>(i)], {0, y, 0}, size);
        lockOverlay(e, item, {size.x / 2 - 30, y + size.y / 2 - 30},
                    kBackgroundPrices[static_cast<std::size_t>(i)]);
        marks(e, item);
        itemName(e, item, kBackgroundNames[static_cast<std::size_t>(i)]);
        shop.bg.emplace_back(item);
    }
    return panel;
}

SceneObject& bottlesPanel(Engine& e, SceneObject& card) {
    SceneObject& panel = e.create("Bottles", &card);
    auto& shop = itemShop<bottleshopmanager_qm>(e, panel, kSkinPrices);
    SceneObject& grid = itemGrid(e, panel);
    const auto& skins = shippedSkins(e.assets());
    const auto& palette = shippedPalette(e.assets());
    Ref<bottleshopmanager_qm> s(shop);
    for (int i = 0; i < static_cast<int>(skins.size()); ++i) {
        const BottleSkin& skin = skins[static_cast<std::size_t>(i)];
        SceneObject& item = e.create("Item" + std::to_string(i), &grid);
        auto& frame = item.add<Image>();
        frame.type = Image::Type::Sliced;
        frame.sprite = shop.Unselected;
        frame.size = kFrame;
        item.add<Button>().addListener([s, i] {
            if (s) s->onEquipclick(i);
        });
        // Between the name and the price tag or mark, clear of both.
        const float top = kNameY - 26, bottom = kTagY + 40, h = top - bottom;
        const float w = h * skin.icon.width / std::max(1.0f, skin.icon.height), y = (top + bottom) / 2;
        pictureSymbols(e, kit::image(e, item, "Picture", skin.icon, {0, y, 0}, {w, h}), skin, palette);
        lockOverlay(e, item, {kFrame.x / 2 - 52, top - 40}, kSkinPrices[static_cast<std::size_t>(i)]);
        itemName(e, item, skin.name);
        marks(e, item);
        shop.bg.emplace_back(item);
    }
    return panel;
}

// What the game offers for coins and nothing more: 100 coins for a short video, and what coins
// are for (the two shelves, each a way to its tab), with how levels pay.
SceneObject& coinsPanel(Engine& e, SceneObject& card, MainMenuManager_qm& menu) {
    SceneObject& panel = e.create("Coins", &card);
    balance(e, panel).sceneObject().add<kit::CoinBalanceLabel>();
    SceneObject& offer = e.create("FreeCoins", &panel);
    offer.setLocalPosition({0, 200, 0});
    kit::panel(offer, {880, 520}, Color::rgb(84, 62, 150), 48);
    kit::image(e, offer, "Pile", kit::uiPicture("coin_pack_large", 256), {0, 120, 0}, {240, 240});
    kit::label(e, offer, "Text", "Watch a short video", {0, -30, 0}, 54, {820, 76});
    kit::label(e, offer, "Amount", "+" + std::to_string(GamePlayPanel_qm::kCoinsGrant) + " coins",
               {0, -100, 0}, 62, {820, 86}, Color::rgb(255, 209, 102));
    Ref<GamePlayPanel_qm> ads(menu.sceneObject().get<GamePlayPanel_qm>());
    kit::videoButton(e, offer, "Watch", "WATCH", {0, -195, 0}, {420, 110}, [ads] {
        if (ads) ads->OnClickRewardAd(GamePlayPanel_qm::Coins);
    });

    SceneObject& spend = e.create("SpendOn", &panel);
    spend.setLocalPosition({0, -330, 0});
    kit::panel(spend, {880, 470}, Color::rgb(52, 40, 96), 48);
    kit::label(e, spend, "Title", "Coins buy", {0, 186, 0}, 44, {820, 64}, kit::kLavender);
    auto lowest = [](const std::vector<int>& prices) {
        int low = 0;
        for (int p : prices)
            if (p > 0 && (low == 0 || p < low)) low = p;
        return low;
    };
    const BottleSkin& skin = shippedSkins(e.assets()).front();
    struct Shelf {
        const char* name;
        const char* text;
        int tab, from;
        Sprite picture;
        Vec2 size;
    } shelves[] = {
        {"Backgrounds", "BACKGROUNDS", 0, lowest(kBackgroundPrices), kit::backgrounds()[3], {96, 171}},
        {"Bottles",
         "BOTTLES",
         1,
         lowest(kSkinPrices),
         skin.icon,
         {171 * skin.icon.width / std::max(1.0f, skin.icon.height), 171}}};
    for (int k = 0; k < 2; ++k) {
        const Shelf& sh = shelves[k];
        SceneObject& tile = e.create(sh.name, &spend);
        tile.setLocalPosition({k == 0 ? -210.0f : 210.0f, -30, 0});
        kit::panel(tile, {390, 330}, Color::rgb(84, 62, 150), 36);
        const int tab = sh.tab;
        Ref<SceneObject> window(card.parent());
        tile.add<Button>().addListener([window, tab] {
            if (window)
                if (auto* t = window->get<ShopManager_qm>()) t->Onshopbuttonclick(tab);
        });
        kit::image(e, tile, "Picture", sh.picture, {-118, 0, 0}, sh.size);
        kit::label(e, tile, "Label", sh.text, {72, 50, 0}, 30, {236, 50});
        kit::label(e, tile, "From", "from", {72, -10, 0}, 30, {200, 44}, kit::kLavender);
        SceneObject& price = e.create("Price", &tile);
        price.setLocalPosition({72, -64, 0});
        kit::image(e, price, "Coin", kit::uiPicture("coin"), {-52, 0, 0}, {46, 46});
        kit::label(e, price, "Value", std::to_string(sh.from), {22, 0, 0}, 40, {120, 56},
                   Color::rgb(255, 209, 102));
    }
    kit::label(e, panel, "More", "Every level pays 50 coins,\nup to 250 with the reward bar.", {0, -660, 0},
               40, {900, 120}, kit::kLavender);
    return panel;
}

}  // namespace

SceneObject& buildShopWindow(Engine& e, SceneObject& canvas, MainMenuManager_qm& menu) {
    SceneObject& window = e.create("Shop", &canvas);
    window.setActive(false);  // the tabs pick their panel each time the window opens
    kit::dimmer(e, window, "Dim");
    SceneObject& card = kit::card(e, window, "Card", "SHOP", {0, 50, 0}, {1020, 1640});
    Ref<MainMenuManager_qm> m(menu);
    kit::iconButton(e, card, "Close", "close", {440, 780, 0}, 110, Color::rgb(239, 71, 111), [m] {
        if (m) m->OnshopClosed();
    });

    auto& tabs = window.add<ShopManager_qm>();
    // One look for every tab: violet when not selected, gold when selected.
    tabs.unSelectedBgSprite = kit::picture("ui/tab_unselected", 300, 120);
    tabs.selectedBgSprite = kit::picture("ui/tab_selected", 300, 120);
    tabs.selectedTubeSprite = tabs.selectedBgSprite;
    tabs.selectedCoinSprite = tabs.selectedBgSprite;
    const char* names[3] = {"BACKGROUNDS", "BOTTLES", "COINS"};
    Ref<ShopManager_qm> t(tabs);
    for (int i = 0; i < 3; ++i) {
        SceneObject& tab = e.create(std::string("Tab") + std::to_string(i), &card);
        tab.setLocalPosition({-325.0f + 325.0f * static_cast<float>(i), 630, 0});
        auto& img = tab.add<Image>();
        img.sprite = tabs.unSelectedBgSprite;
        img.size = {310, 120};
        tab.add<Button>().addListener([t, i] {
            if (t) t->Onshopbuttonclick(i);
        });
        auto& look = kit::label(e, tab, "Label", names[i], {0, 0, 0}, 31, {290, 100})
                         .sceneObject()
                         .add<ShopTabLabel>();
        look.tab = Ref<Image>(img);
        look.unselected = tabs.unSelectedBgSprite.name;
        tabs.Shoppanelclickbuttons.emplace_back(tab);
    }
    tabs.shopspanel = {Ref<SceneObject>(backgroundsPanel(e, card)), Ref<SceneObject>(bottlesPanel(e, card)),
                       Ref<SceneObject>(coinsPanel(e, card, menu))};
    for (auto& p : tabs.shopspanel) p->setActive(false);
    return window;
}

}  // namespace qm
