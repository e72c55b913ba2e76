// bottleshopmanager_qm: the bottle skin shop panel. Works like the background shop, with its
// own lock string ("bottlelockfile") and equip key ("bottlevalue").
#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"

namespace qm {

class SceneObject;

class bottleshopmanager_qm : public Component {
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

    void awake() override;
    void start() override;

    void onEquipclick(int value);
    void onBuyclick(int value);
    void onBackClick();
    void unlockbottle();

private:
    void unlockNow(int value);
    void hideOwnedLocks();
    void unequipallbotles();
    bool isItem(int value) const;
    void markSelected(int value);
    void showCoins();
};

}  // namespace qm
