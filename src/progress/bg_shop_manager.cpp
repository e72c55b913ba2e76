// The background shop: buying flips one character of "bglockfile" and charges the price;
// equipping an owned background stores its index in "backgroundvalue".
#include "progress/bg_shop_manager.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/scenes.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"
#include "progress/shop_manager.hpp"

namespace qm {

Ref<bgshopmanager_qm> bgshopmanager_qm::instance;

void bgshopmanager_qm::describe(TypeBuilder<bgshopmanager_qm>& t) {
    t.field("Prices", &bgshopmanager_qm::Prices)
        .field("coinvalue", &bgshopmanager_qm::coinvalue)
        .field("bgvalues", &bgshopmanager_qm::bgvalues)
        .op("onEquipclick", &bgshopmanager_qm::onEquipclick)
        .op("onBuyclick", &bgshopmanager_qm::onBuyclick)
        .op("onBackClick", &bgshopmanager_qm::onBackClick)
        .op("unlockbg", &bgshopmanager_qm::unlockbg);
}
QM_REGISTER(bgshopmanager_qm);

namespace lockstring {

bool owns(std::string_view lock, int item) {
    return item >= 0 && static_cast<std::size_t>(item) < lock.size() && lock[item] == '1';
}

std::string padded(std::string lock, std::string_view fallback) {
    if (lock.size() < fallback.size()) lock.resize(fallback.size(), '0');
    return lock;
}

}  // namespace lockstring

void openCoinsTab() {
    if (ShopManager_qm* tabs = Engine::current().findObjectOfType<ShopManager_qm>())
        tabs->Onshopbuttonclick(2);
}

// Registers the first shop; a later one stays but is not registered.
void bgshopmanager_qm::awake() {
    if (!instance) instance = Ref<bgshopmanager_qm>(this);
}

void bgshopmanager_qm::start() {
    coinvalue = readInt(keys::coinsvalue);
    showCoins();
    writeInt(keys::coinsvalue.name, coinvalue);
    unlockbg();
}

void bgshopmanager_qm::showCoins() {
    if (CoinsValue) CoinsValue->text = std::to_string(coinvalue);
}

bool bgshopmanager_qm::isItem(int value) const {
    return value >= 0 && static_cast<std::size_t>(value) < bg.size() &&
           static_cast<std::size_t>(value) < Prices.size();
}

// Child 1 of an item is its lock; the stored lock string says which items are owned.
void bgshopmanager_qm::hideOwnedLocks() {
    bgvalues = readString(keys::bglockfile);
    for (std::size_t i = 0; i < bgvalues.size() && i < bg.size(); ++i) {
        if (bgvalues[i] != '1' || !bg[i]) continue;
        if (SceneObject* overlay = bg[i]->child(1)) overlay->setActive(false);
    }
}

void bgshopmanager_qm::unlockbg() {
    hideOwnedLocks();
    unequipallbg();
    // NOTE: opening the shop only marks frames. An equipped index that is not owned (or not
    // an item) marks item 0 instead of starting a purchase, and nothing is stored.
    int equipped = readInt(keys::backgroundvalue);
    if (!isItem(equipped) || !lockstring::owns(bgvalues, equipped)) equipped = 0;
    markSelected(equipped);
}

void bgshopmanager_qm::markSelected(int value) {
    if (value < 0 || value >= static_cast<int>(bg.size()) || !bg[value] || !bg[value]->parent()) return;
    if (Image* frame = bg[value]->parent()->get<Image>()) frame->sprite = selected;
}

void bgshopmanager_qm::unequipallbg() {
    for (const Ref<SceneObject>& item : bg) {
        if (!item || !item->parent()) continue;
        if (Image* frame = item->parent()->get<Image>()) frame->sprite = Unselected;
    }
}

// NOTE: ownership comes from the stored lock string, not from whether an overlay is showing.
void bgshopmanager_qm::onEquipclick(int value) {
    if (!isItem(value)) return;  // NOTE: not an item of this shop
    if (!lockstring::owns(readString(keys::bglockfile), value)) {
        onBuyclick(value);
        return;
    }
    // NOTE: owned through a lock string stored since the shop opened: its lock comes off too.
    hideOwnedLocks();
    unequipallbg();
    markSelected(value);
    writeInt(keys::backgroundvalue.name, value);
}

void bgshopmanager_qm::onBuyclick(int value) {
    if (!isItem(value)) return;  // NOTE: not an item of this shop
    std::string lock = lockstring::padded(readString(keys::bglockfile), keys::bglockfile.fallback);
    // NOTE: an owned item, or one past the lock string, is neither charged nor stored.
    if (static_cast<std::size_t>(value) >= lock.size() || lockstring::owns(lock, value)) return;
    debugLog("Buy background " + std::to_string(value) + ", coins " + std::to_string(coinvalue));
    coinvalue = readInt(keys::coinsvalue);
    debugLog("Buy background " + std::to_string(value) + ", coins now " + std::to_string(coinvalue));
    if (coinvalue < Prices[value]) {
        openCoinsTab();
        return;
    }
    unlockNow(value);
}

// The lock string is written before the coins are taken.
void bgshopmanager_qm::unlockNow(int value) {
    std::string lock = lockstring::padded(readString(keys::bglockfile), keys::bglockfile.fallback);
    if (value < 0 || static_cast<std::size_t>(value) >= lock.size()) return;
    lock[value] = '1';
    bgvalues = lock;
    writeString(keys::bglockfile.name, lock);
    coinvalue = readInt(keys::coinsvalue) - Prices[value];
    showCoins();
    writeInt(keys::coinsvalue.name, coinvalue);
    unlockbg();
    debugLog(lock);
}

void bgshopmanager_qm::onBackClick() { Scenes::loadScene("MainMenu"); }

}  // namespace qm
