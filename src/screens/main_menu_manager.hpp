// MainMenuManager_qm: the main menu: play, the music/sound/vibration/symbols switches, the shop panel
// with its start tab, privacy and rate buttons, the coin labels and the equipped background.
#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/render.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"
#include "progress/screen_sounds.hpp"

namespace qm {

class MainMenuManager_qm : public Component, public ScreenSounds {
    QM_COMPONENT(MainMenuManager_qm)
public:
    bool deleteallpref = false;  // start-up erases the whole store when set
    std::string privacypolicy;   // the consent dialog opens the same address
    Ref<SceneObject> Shop;
    int enableshoppanelvalue = 0;  // the shop's start tab: 1 shop button, 2 coin button
    std::vector<Sprite> gameplaybg;
    Ref<Image> background;
    Ref<Text> cointext;
    Ref<Text> cointext1;
    std::vector<Sprite> onoff;  // 0: switch off, 1: switch on
    Ref<Image> music;
    Ref<Image> sound;
    Ref<Image> vibration;
    Ref<Image> symbols;  // the colour symbols switch ("symbolsvalue", read and written directly)
    Ref<Image> motion;   // the reduce-motion switch ("reducemotionvalue", likewise)

    void start() override;
    void update() override;

    void onPLayclick();
    void OnshopbuttonClick(int n);
    void OnCoinButtonClick(int n);
    void OnshopClosed();
    void onmusicclick();
    void onsoundclick();
    void onvibrationclick();
    void onsymbolsclick();
    void onmotionclick();
    void OnPrivacyclick();
    void RateUS();

private:
    void setingdialogue();
};

}  // namespace qm
