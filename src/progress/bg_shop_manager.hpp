// bgshopmanager_qm: the background shop panel. The player buys backgrounds with coins and
// equips an owned one; ownership lives in the "bglockfile" lock string.
#pragma once
#include <string>
#include <vector>

#include "platform/ref.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "progress/item_shop.hpp"

namespace qm {

class SceneObject;

class bgshopmanager_qm : public ItemShop<bgshopmanager_qm> {
    QM_COMPONENT(bgshopmanager_qm)
public:
    Sprite selected;
    Sprite Unselected;
    static Ref<bgshopmanager_qm> instance;
    Ref<Text> CoinsValue;
    std::vector<Ref<SceneObject>> bg;
    std::vector<int> Prices;
    int coinvalue = 0;
    std::string bgvalues;

    static const ItemShopKind<bgshopmanager_qm> kind;

    // awake, start, onEquipclick, onBackClick and the private unlockNow are the shared ones.
    void onBuyclick(int value);
    void unlockbg();

private:
    void unequipallbg();
};

}  // namespace qm
