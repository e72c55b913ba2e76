// bgshopmanager_qm: the background shop panel. The player buys backgrounds with coins and
// equips an owned one; ownership lives in the "bglockfile" lock string.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"

namespace qm {

class SceneObject;

// Lock strings, shared by both item shops: one character per item, '1' owned.
namespace lockstring {
// True when `item` has a character in `lock` and it is '1'.
bool owns(std::string_view lock, int item);
// NOTE: a stored string shorter than its default is padded with '0' to the default length
// (a longer one is kept whole), so a purchase never writes a string shorter than the shop.
std::string padded(std::string lock, std::string_view fallback);
}  // namespace lockstring

// Tells the scene's shop tabs to open the coins panel; skipped when there are none.
void openCoinsTab();

class bgshopmanager_qm : public Component {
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

    void awake() override;
    void start() override;

    void onEquipclick(int value);
    void onBuyclick(int value);
    void onBackClick();
    void unlockbg();

private:
    void unlockNow(int value);
    void hideOwnedLocks();
    void unequipallbg();
    bool isItem(int value) const;
    void markSelected(int value);
    void showCoins();
};

}  // namespace qm
