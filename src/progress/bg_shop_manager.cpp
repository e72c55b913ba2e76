// The background shop: buying flips one character of "bglockfile" and charges the price;
// equipping an owned background stores its index in "backgroundvalue".
#include "progress/bg_shop_manager.hpp"

#include "platform/log.hpp"
#include "platform/scene_object.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"

namespace qm {

void bgshopmanager_qm::describe(TypeBuilder<bgshopmanager_qm>& t) {
    t.field(QM_MEMBER(bgshopmanager_qm, Prices))
        .field(QM_MEMBER(bgshopmanager_qm, coinvalue))
        .field(QM_MEMBER(bgshopmanager_qm, bgvalues));
    describeOps(t, QM_MEMBER(bgshopmanager_qm, unlockbg));
}
QM_REGISTER(bgshopmanager_qm);

namespace {
// The frame image sits on the item's parent.
Image* frameOf(SceneObject& item) { return item.parent() ? item.parent()->get<Image>() : nullptr; }

// The balance straight from the store.
int coins() { return readInt(keys::coinsvalue); }
void setCoins(int value) { writeInt(keys::coinsvalue.name, value); }
}  // namespace

// Logs the balance before and after it is read again.
void bgshopmanager_qm::onBuyclick(int value) {
    buy(value, [&] {
        debugLog("Buy background " + std::to_string(value) + ", coins " + std::to_string(coinvalue));
        coinvalue = readInt(keys::coinsvalue);
        debugLog("Buy background " + std::to_string(value) + ", coins now " + std::to_string(coinvalue));
    });
}

Ref<bgshopmanager_qm> bgshopmanager_qm::instance;
const ItemShopKind<bgshopmanager_qm> bgshopmanager_qm::kind{
    {keys::bglockfile, keys::backgroundvalue, coins, setCoins},
    {&bgshopmanager_qm::bgvalues, frameOf, &bgshopmanager_qm::unequipallbg}};

void bgshopmanager_qm::unlockbg() { reload(); }

void bgshopmanager_qm::unequipallbg() { frameAll(Unselected); }

}  // namespace qm
