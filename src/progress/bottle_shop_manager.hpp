// bottleshopmanager_qm: the bottle skin shop panel. Works like the background shop, with its
// own lock string ("bottlelockfile") and equip key ("bottlevalue").
#pragma once
#include <string>
#include <vector>

#include "platform/ref.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "progress/item_shop.hpp"

namespace qm {

class SceneObject;

class bottleshopmanager_qm : public ItemShop<bottleshopmanager_qm> {
    QM_COMPONENT(bottleshopmanager_qm)
public:
    Sprite selected;
    Sprite Unselected;
    Ref<Text> CoinsValue;
    static Ref<bottleshopmanager_qm> instance;
    std::vector<Ref<SceneObject>> bg;
    std::vector<int> Prices;
    int coinvalue = 0;
    std::string bottlevalues;

    static const ItemShopKind<bottleshopmanager_qm> kind;

    // awake, start, onEquipclick, onBackClick and the private unlockNow are the shared ones.
    void onBuyclick(int value);
    void unlockbottle();

private:
    void unequipallbotles();
};

}  // namespace qm
