// The bottle skin shop: the background shop's rules over "bottlelockfile" and "bottlevalue";
// the frame image sits on the item itself and the balance goes through prefmanager.
#include "progress/bottle_shop_manager.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/scenes.hpp"
#include "progress/bg_shop_manager.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"

namespace qm {

Ref<bottleshopmanager_qm> bottleshopmanager_qm::instance;

void bottleshopmanager_qm::describe(TypeBuilder<bottleshopmanager_qm>& t) {
    t.field("Prices", &bottleshopmanager_qm::Prices)
        .field("coinvalue", &bottleshopmanager_qm::coinvalue)
        .field("bottlevalues", &bottleshopmanager_qm::bottlevalues)
        .op("onEquipclick", &bottleshopmanager_qm::onEquipclick)
        .op("onBuyclick", &bottleshopmanager_qm::onBuyclick)
        .op("onBackClick", &bottleshopmanager_qm::onBackClick)
        .op("unlockbottle", &bottleshopmanager_qm::unlockbottle);
}
QM_REGISTER(bottleshopmanager_qm);

namespace {
// The balance through prefmanager; the same key straight from the store when it is missing,
// so a purchase is never left uncharged.
int coins() {
    if (prefmanager* p = prefmanager::instance.get()) return p->Getcoinsvalue();
    return readInt(keys::coinsvalue);
}
void setCoins(int value) {
    if (prefmanager* p = prefmanager::instance.get())
        p->SetcoinsValue(value);
    else
        writeInt(keys::coinsvalue.name, value);
}
std::string storedLock() {
    return lockstring::padded(readString(keys::bottlelockfile), keys::bottlelockfile.fallback);
}
}  // namespace

// Registers the first shop; a later one stays but is not registered.
void bottleshopmanager_qm::awake() {
    if (!instance) instance = Ref<bottleshopmanager_qm>(this);
}

void bottleshopmanager_qm::start() {
    coinvalue = coins();
    showCoins();
    setCoins(coinvalue);
    unlockbottle();
}

void bottleshopmanager_qm::showCoins() {
    if (CoinsValue) CoinsValue->text = std::to_string(coinvalue);
}

bool bottleshopmanager_qm::isItem(int value) const {
    return value >= 0 && static_cast<std::size_t>(value) < bg.size() &&
           static_cast<std::size_t>(value) < Prices.size();
}

// Child 1 of an item is its lock; the stored lock string says which items are owned.
void bottleshopmanager_qm::hideOwnedLocks() {
    bottlevalues = readString(keys::bottlelockfile);
    for (std::size_t i = 0; i < bottlevalues.size() && i < bg.size(); ++i) {
        if (bottlevalues[i] != '1' || !bg[i]) continue;
        if (SceneObject* overlay = bg[i]->child(1)) overlay->setActive(false);
    }
}

void bottleshopmanager_qm::unlockbottle() {
    hideOwnedLocks();
    unequipallbotles();
    // NOTE: opening the shop only marks frames. An equipped index that is not owned (or not
    // an item) marks item 0 instead of starting a purchase, and nothing is stored.
    int equipped = readInt(keys::bottlevalue);
    if (!isItem(equipped) || !lockstring::owns(bottlevalues, equipped)) equipped = 0;
    markSelected(equipped);
}

void bottleshopmanager_qm::markSelected(int value) {
    if (value < 0 || value >= static_cast<int>(bg.size()) || !bg[value]) return;
    if (Image* frame = bg[value]->get<Image>()) frame->sprite = selected;
}

void bottleshopmanager_qm::unequipallbotles() {
    for (const Ref<SceneObject>& item : bg)
        if (Image* frame = item ? item->get<Image>() : nullptr) frame->sprite = Unselected;
}

// NOTE: ownership comes from the stored lock string, not from whether an overlay is showing.
void bottleshopmanager_qm::onEquipclick(int value) {
    if (!isItem(value)) return;  // NOTE: not an item of this shop
    if (!lockstring::owns(readString(keys::bottlelockfile), value)) {
        onBuyclick(value);
        return;
    }
    // NOTE: owned through a lock string stored since the shop opened: its lock comes off too.
    hideOwnedLocks();
    unequipallbotles();
    markSelected(value);
    writeInt(keys::bottlevalue.name, value);
}

void bottleshopmanager_qm::onBuyclick(int value) {
    if (!isItem(value)) return;  // NOTE: not an item of this shop
    std::string lock = storedLock();
    // NOTE: an owned item, or one past the lock string, is neither charged nor stored.
    if (static_cast<std::size_t>(value) >= lock.size() || lockstring::owns(lock, value)) return;
    debugLog("Buy bottle " + std::to_string(value) + ", coins " + std::to_string(coinvalue));
    coinvalue = readInt(keys::coinsvalue);
    if (coinvalue < Prices[value]) {
        openCoinsTab();
        return;
    }
    unlockNow(value);
}

// The lock string is written before the coins are taken.
void bottleshopmanager_qm::unlockNow(int value) {
    std::string lock = storedLock();
    if (value < 0 || static_cast<std::size_t>(value) >= lock.size()) return;
    lock[value] = '1';
    bottlevalues = lock;
    writeString(keys::bottlelockfile.name, lock);
    coinvalue = coins() - Prices[value];
    showCoins();
    setCoins(coinvalue);
    unlockbottle();
    debugLog(lock);
}

void bottleshopmanager_qm::onBackClick() { Scenes::loadScene("MainMenu"); }

}  // namespace qm
