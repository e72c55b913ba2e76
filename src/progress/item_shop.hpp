// What both item shops share: the lock string that says which items are owned, the purchase
// that flips one of its characters and charges the price, and equipping an owned item.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "progress/keys.hpp"

namespace qm {

class SceneObject;

// Lock strings: one character per item, '1' owned.
namespace lockstring {
// True when `item` has a character in `lock` and it is '1'.
bool owns(std::string_view lock, int item);
// NOTE: a stored string shorter than its default is padded with '0' to the default length
// (a longer one is kept whole), so a purchase never writes a string shorter than the shop.
std::string padded(std::string lock, std::string_view fallback);
}  // namespace lockstring

// Tells the scene's shop tabs to open the coins panel; skipped when there are none.
void openCoinsTab();

// How one shop differs from the other.
template <class Shop>
struct ItemShopKind {
    struct Stored {
        keys::StringKey lock;   // which items are owned
        keys::IntKey equipped;  // the equipped item's index
        int (*readCoins)();     // the balance at start and when a purchase is charged
        void (*writeCoins)(int coins);
    } stored;
    struct Shown {
        std::string Shop::*lockCopy;           // the lock string as last read or written
        Image* (*frameOf)(SceneObject& item);  // where an item's frame image sits
        void (Shop::*unequipAll)();            // gives every item the unselected frame
    } shown;
};

// The part of an item shop both shops share, over the shop's own fields (`selected`,
// `CoinsValue`, `bg`, `Prices`, `coinvalue`) and its `instance` and `kind`.
// Besides its lock (child 1), an item may carry two marks, children named "Owned" and
// "Equipped": whenever the shop marks the equipped item's frame it shows "Equipped" on that
// item and "Owned" on every other owned one, and hides the rest.
template <class Shop>
class ItemShop : public Component {
public:
    // Registers the first shop; a later one stays but is not registered.
    void awake() override;
    void start() override;

    // Equips an owned item, or starts the purchase of a locked one.
    void onEquipclick(int value);
    void onBackClick();

protected:
    // Describes the operations both shops bind by name, after the shop's own fields; the shop's
    // reload operation comes as QM_MEMBER(Shop, name).
    static void describeOps(TypeBuilder<Shop>& t, MemberName reloadName, void (Shop::*reload)());

    // Hides the locks of owned items and marks the equipped one.
    void reload();
    // A purchase of an item not owned yet: `readBalance` logs and reads the balance again,
    // then the item is bought if it covers the price, otherwise the coins panel opens.
    void buy(int value, const std::function<void()>& readBalance);
    // Gives every item's frame image `frame`.
    void frameAll(const Sprite& frame);

private:
    // Records the purchase and charges its price.
    void unlockNow(int value);
    bool buyable(int value);
    Shop& self() { return static_cast<Shop&>(*this); }
    std::string& lockCopy() { return self().*Shop::kind.shown.lockCopy; }
    bool isItem(int value);
    void hideOwnedLocks();
    // Gives item `value` the `selected` frame and every item the mark that fits it.
    void markSelected(int value);
    void showMarks(int equipped);
    void showCoins();
};

}  // namespace qm
