// The item shops' shared rules: the stored lock string is the truth about ownership, the
// shop's fields are copies for display and logging.
#include "progress/item_shop.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/scene_object.hpp"
#include "platform/scenes.hpp"
#include "progress/bg_shop_manager.hpp"
#include "progress/bottle_shop_manager.hpp"
#include "progress/prefmanager.hpp"
#include "progress/shop_manager.hpp"

namespace qm {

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

template <class Shop>
void ItemShop<Shop>::describeOps(TypeBuilder<Shop>& t, MemberName reloadName, void (Shop::*reload)()) {
    t.op(QM_MEMBER(Shop, onEquipclick))
        .op(QM_MEMBER(Shop, onBuyclick))
        .op(QM_MEMBER(Shop, onBackClick))
        .op(reloadName, reload);
}

template <class Shop>
void ItemShop<Shop>::awake() {
    if (!Shop::instance) Shop::instance = Ref<Shop>(&self());
}

template <class Shop>
void ItemShop<Shop>::start() {
    self().coinvalue = Shop::kind.stored.readCoins();
    showCoins();
    Shop::kind.stored.writeCoins(self().coinvalue);
    reload();
}

template <class Shop>
void ItemShop<Shop>::showCoins() {
    if (self().CoinsValue) self().CoinsValue->text = std::to_string(self().coinvalue);
}

template <class Shop>
bool ItemShop<Shop>::isItem(int value) {
    return value >= 0 && static_cast<std::size_t>(value) < self().bg.size() &&
           static_cast<std::size_t>(value) < self().Prices.size();
}

// Child 1 of an item is its lock; the stored lock string says which items are owned.
template <class Shop>
void ItemShop<Shop>::hideOwnedLocks() {
    std::string& lock = lockCopy();
    lock = readString(Shop::kind.stored.lock);
    const auto& items = self().bg;
    for (std::size_t i = 0; i < lock.size() && i < items.size(); ++i) {
        if (lock[i] != '1' || !items[i]) continue;
        if (SceneObject* overlay = items[i]->child(1)) overlay->setActive(false);
    }
}

template <class Shop>
void ItemShop<Shop>::markSelected(int value) {
    const auto& items = self().bg;
    if (value < 0 || value >= static_cast<int>(items.size()) || !items[value]) return;
    if (Image* frame = Shop::kind.shown.frameOf(*items[value])) frame->sprite = self().selected;
    showMarks(value);
}

namespace {
void showChild(SceneObject& item, std::string_view name, bool on) {
    if (SceneObject* mark = item.find(name)) mark->setActive(on);
}
}  // namespace

// Ownership from the lock string as last read, which every caller has just refreshed.
template <class Shop>
void ItemShop<Shop>::showMarks(int equipped) {
    const auto& items = self().bg;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (!items[i]) continue;
        showChild(*items[i], "Equipped", i == equipped);
        showChild(*items[i], "Owned", i != equipped && lockstring::owns(lockCopy(), i));
    }
}

template <class Shop>
void ItemShop<Shop>::reload() {
    hideOwnedLocks();
    (self().*Shop::kind.shown.unequipAll)();
    // NOTE: opening the shop only marks frames. An equipped index that is not owned (or not
    // an item) marks item 0 instead of starting a purchase, and nothing is stored.
    int equipped = readInt(Shop::kind.stored.equipped);
    if (!isItem(equipped) || !lockstring::owns(lockCopy(), equipped)) equipped = 0;
    markSelected(equipped);
}

// NOTE: ownership comes from the stored lock string, not from whether an overlay is showing.
template <class Shop>
void ItemShop<Shop>::onEquipclick(int value) {
    if (!isItem(value)) return;
    if (!lockstring::owns(readString(Shop::kind.stored.lock), value)) {
        self().onBuyclick(value);
        return;
    }
    // NOTE: owned through a lock string stored since the shop opened: its lock comes off too.
    hideOwnedLocks();
    (self().*Shop::kind.shown.unequipAll)();
    markSelected(value);
    writeInt(Shop::kind.stored.equipped.name, value);
}

// NOTE: an owned item, or one past the lock string, is neither charged nor stored.
template <class Shop>
bool ItemShop<Shop>::buyable(int value) {
    if (!isItem(value)) return false;
    std::string lock =
        lockstring::padded(readString(Shop::kind.stored.lock), Shop::kind.stored.lock.fallback);
    return static_cast<std::size_t>(value) < lock.size() && !lockstring::owns(lock, value);
}

template <class Shop>
void ItemShop<Shop>::buy(int value, const std::function<void()>& readBalance) {
    if (!buyable(value)) return;
    readBalance();
    if (self().coinvalue < self().Prices[value]) {
        openCoinsTab();
        return;
    }
    unlockNow(value);
}

template <class Shop>
void ItemShop<Shop>::frameAll(const Sprite& frame) {
    for (const Ref<SceneObject>& item : self().bg)
        if (Image* image = item ? Shop::kind.shown.frameOf(*item) : nullptr) image->sprite = frame;
}

// The lock string is written before the coins are taken.
template <class Shop>
void ItemShop<Shop>::unlockNow(int value) {
    std::string lock =
        lockstring::padded(readString(Shop::kind.stored.lock), Shop::kind.stored.lock.fallback);
    if (!isItem(value) || static_cast<std::size_t>(value) >= lock.size()) return;
    lock[value] = '1';
    lockCopy() = lock;
    writeString(Shop::kind.stored.lock.name, lock);
    self().coinvalue = Shop::kind.stored.readCoins() - self().Prices[value];
    showCoins();
    Shop::kind.stored.writeCoins(self().coinvalue);
    reload();
    debugLog(lock);
}

template <class Shop>
void ItemShop<Shop>::onBackClick() {
    Scenes::loadScene("MainMenu");
}

// The two shops.
template class ItemShop<bgshopmanager_qm>;
template class ItemShop<bottleshopmanager_qm>;

}  // namespace qm
