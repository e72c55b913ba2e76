// ShopManager_qm: the shop window's three panels (backgrounds, bottle skins, coins) and their
// tab buttons. Exactly one panel shows; its tab carries the selected picture.
#pragma once
#include <vector>

#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/render.hpp"

namespace qm {

class SceneObject;

class ShopManager_qm : public Component {
    QM_COMPONENT(ShopManager_qm)
public:
    std::vector<Ref<SceneObject>> shopspanel;
    std::vector<Ref<SceneObject>> Shoppanelclickbuttons;
    int shopstartpanelvalue = 0;
    Sprite unSelectedBgSprite;
    Sprite selectedBgSprite;
    Sprite selectedTubeSprite;
    Sprite selectedCoinSprite;

    void onEnable() override;

    void Onshopbuttonclick(int value);

private:
    void selectbg();
    void selectcoin();
    void disableallshops();
    void showPanel(int i, bool on);
    void setTab(int i, const Sprite& picture);
};

}  // namespace qm
