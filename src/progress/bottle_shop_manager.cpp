// The bottle skin shop: the background shop's rules over "bottlelockfile" and "bottlevalue";
// the frame image sits on the item itself and the balance goes through prefmanager.
#include "progress/bottle_shop_manager.hpp"

#include "platform/log.hpp"
#include "platform/scene_object.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"

namespace qm {

void bottleshopmanager_qm::describe(TypeBuilder<bottleshopmanager_qm>& t) {
    t.field(QM_MEMBER(bottleshopmanager_qm, Prices))
        .field(QM_MEMBER(bottleshopmanager_qm, coinvalue))
        .field(QM_MEMBER(bottleshopmanager_qm, bottlevalues));
    describeOps(t, QM_MEMBER(bottleshopmanager_qm, unlockbottle));
}
QM_REGISTER(bottleshopmanager_qm);

namespace {
// The frame image sits on the item itself.
Image* frameOf(SceneObject& item) { return item.get<Image>(); }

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
}  // namespace

// Logs the cached balance; the check reads the store directly, not through prefmanager.
void bottleshopmanager_qm::onBuyclick(int value) {
    buy(value, [&] {
        debugLog("Buy bottle " + std::to_string(value) + ", coins " + std::to_string(coinvalue));
        coinvalue = readInt(keys::coinsvalue);
    });
}

Ref<bottleshopmanager_qm> bottleshopmanager_qm::instance;
const ItemShopKind<bottleshopmanager_qm> bottleshopmanager_qm::kind{
    {keys::bottlelockfile, keys::bottlevalue, coins, setCoins},
    {&bottleshopmanager_qm::bottlevalues, frameOf, &bottleshopmanager_qm::unequipallbotles}};

void bottleshopmanager_qm::unlockbottle() { reload(); }

void bottleshopmanager_qm::unequipallbotles() { frameAll(Unselected); }

}  // namespace qm
