// The shop tabs: the window opens at the tab the main menu chose (1 backgrounds, otherwise
// coins); a tab button or a short purchase switches the panel.
#include "progress/shop_manager.hpp"

#include <optional>

#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "progress/sound_manager.hpp"

namespace qm {

void ShopManager_qm::describe(TypeBuilder<ShopManager_qm>& t) {
    t.field(QM_MEMBER(ShopManager_qm, shopstartpanelvalue)).op(QM_MEMBER(ShopManager_qm, Onshopbuttonclick));
}
QM_REGISTER(ShopManager_qm);

namespace {

// Picks one integer field out of a component's description; the main menu is reached by its
// type name, so the shop does not depend on the screens.
class IntFieldReader : public FieldSink {
public:
    // Stays empty unless the field arrives as an int; a value of another type is dropped, not
    // converted.
    std::optional<int> value;
    void put(bool) override {}
    void put(int v) override { value = v; }
    void put(float) override {}
    void put(double) override {}
    void put(const std::string&) override {}
    void put(Color) override {}
    void put(Vec2) override {}
    void put(Vec3) override {}
    void beginArray() override {}
    void endArray() override {}
};

// Returns nullopt when no main menu or no such field is found, and onEnable then keeps its present
// start value. Both names are compared as text, so renaming either one in the menu breaks the link
// without a compile error.
std::optional<int> mainMenuStartTab(const Engine& engine) {
    for (Component* c : engine.findObjectsOfType<Component>()) {
        if (c->typeName() != "MainMenuManager_qm") continue;
        for (const FieldInfo& f : c->typeInfo().fields) {
            if (f.name != "enableshoppanelvalue") continue;
            IntFieldReader reader;
            f.write(*c, reader);
            return reader.value;
        }
    }
    return std::nullopt;
}

void buttonSound() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayButtonSOund();
}

}  // namespace

void ShopManager_qm::onEnable() {
    if (std::optional<int> tab = mainMenuStartTab(engine())) shopstartpanelvalue = *tab;
    disableallshops();
    // The start value is not a panel index: 1 opens panel 0, while 0, 2 or any other value opens
    // panel 2.
    if (shopstartpanelvalue == 1)
        selectbg();
    else
        selectcoin();
}

// An index outside the list or an unset reference is ignored, so a scene may leave panels out.
void ShopManager_qm::showPanel(int i, bool on) {
    if (i < 0 || i >= static_cast<int>(shopspanel.size())) return;
    if (SceneObject* panel = shopspanel[i].get()) panel->setActive(on);
}

void ShopManager_qm::setTab(int i, const Sprite& picture) {
    if (i < 0 || i >= static_cast<int>(Shoppanelclickbuttons.size())) return;
    SceneObject* tab = Shoppanelclickbuttons[i].get();
    if (Image* image = tab ? tab->get<Image>() : nullptr) image->sprite = picture;
}

// Counts by panels, so a tab button beyond the last panel keeps its picture.
void ShopManager_qm::disableallshops() {
    for (int i = 0; i < static_cast<int>(shopspanel.size()); ++i) {
        showPanel(i, false);
        setTab(i, unSelectedBgSprite);
    }
}

// Also runs when the window opens on backgrounds, so opening it makes the button sound too.
void ShopManager_qm::selectbg() {
    buttonSound();
    showPanel(0, true);
    showPanel(1, false);
    showPanel(2, false);
    setTab(0, selectedBgSprite);
}

void ShopManager_qm::selectcoin() {
    buttonSound();
    showPanel(2, true);
    showPanel(1, false);
    showPanel(0, false);
    setTab(2, selectedCoinSprite);
}

void ShopManager_qm::Onshopbuttonclick(int value) {
    buttonSound();
    disableallshops();
    // With three panels, -1 or 3 becomes 0, so a bad index still opens backgrounds instead of
    // leaving the window blank.
    if (value < 0 || value >= static_cast<int>(shopspanel.size())) value = 0;
    showPanel(value, true);
    switch (value) {
        case 0:
            setTab(0, selectedBgSprite);
            break;
        case 1:
            setTab(1, selectedTubeSprite);
            break;
        case 2:
            setTab(2, selectedCoinSprite);
            break;
        // A fourth panel would show, but no tab would get a selected picture until a case is added
        // here.
        default:
            break;
    }
}

}  // namespace qm
