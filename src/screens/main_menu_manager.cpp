// The main menu's switches, shop panel, banners and labels.
#include "screens/main_menu_manager.hpp"

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"
#include "progress/reduce_motion.hpp"
#include "progress/sound_manager.hpp"

namespace qm {

void MainMenuManager_qm::describe(TypeBuilder<MainMenuManager_qm>& t) {
    t.field(QM_MEMBER(MainMenuManager_qm, deleteallpref))
        .field(QM_MEMBER(MainMenuManager_qm, privacypolicy))
        .field(QM_MEMBER(MainMenuManager_qm, enableshoppanelvalue))
        .op(QM_MEMBER(MainMenuManager_qm, onPLayclick))
        .op(QM_MEMBER(MainMenuManager_qm, OnshopbuttonClick))
        .op(QM_MEMBER(MainMenuManager_qm, OnCoinButtonClick))
        .op(QM_MEMBER(MainMenuManager_qm, OnshopClosed))
        .op(QM_MEMBER(MainMenuManager_qm, onmusicclick))
        .op(QM_MEMBER(MainMenuManager_qm, onsoundclick))
        .op(QM_MEMBER(MainMenuManager_qm, onvibrationclick))
        .op(QM_MEMBER(MainMenuManager_qm, onsymbolsclick))
        .op(QM_MEMBER(MainMenuManager_qm, onmotionclick))
        .op(QM_MEMBER(MainMenuManager_qm, OnPrivacyclick))
        .op(QM_MEMBER(MainMenuManager_qm, RateUS));
    describeSounds(t);
}
QM_REGISTER(MainMenuManager_qm);

namespace {
SoundManager* sounds() { return SoundManager::instance.get(); }
AdsManagerWrapper* ads() { return AdsManagerWrapper::Instance.get(); }

// NOTE: a stored value outside the list shows the first picture instead of reading past it.
const Sprite* pick(const std::vector<Sprite>& list, int index) {
    // Callers take null as "leave the picture as it is", so an unfilled list changes nothing on
    // screen.
    if (list.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(list.size())) index = 0;
    return &list[static_cast<std::size_t>(index)];
}

// NOTE: only 1 is on, so any other stored value shows the "off" picture.
void showSwitch(const Ref<Image>& image, const std::vector<Sprite>& onoff, int value) {
    Image* i = image.get();
    if (!i) return;
    if (const Sprite* s = pick(onoff, value == 1 ? 1 : 0)) i->sprite = *s;
}

// Anything but 1 counts as off, in step with showSwitch: a stored 0 or 7 becomes 1, and a stored 1
// becomes 0. The new value is returned so that the caller draws exactly what was written.
int toggle(const keys::IntKey& key) {
    int next = readInt(key) == 1 ? 0 : 1;
    writeInt(key.name, next);
    return next;
}

void showBottomBanner() {
    if (AdsManagerWrapper* a = ads()) a->ShowBanner(AdPosition::Bottom, BannerSize::smartBanner());
}
void showRectBanner() {
    if (AdsManagerWrapper* a = ads()) a->ShowRectBanner(AdPosition::Bottom, BannerSize::mediumRectangle());
}
}  // namespace

void MainMenuManager_qm::start() {
    Time::setTimeScale(1);
    if (SoundManager* s = sounds()) s->playmusic();
    if (AdsManagerWrapper* a = ads()) a->HideBanner();
    // The erase has to come before setingdialogue(), or the switches would show values that the
    // store no longer holds.
    if (deleteallpref) engine().store().deleteAll();
    setingdialogue();
    showRectBanner();
}

void MainMenuManager_qm::update() {
    if (Image* bg = background.get())
        if (const Sprite* s = pick(gameplaybg, readInt(keys::backgroundvalue))) bg->sprite = *s;
    // One read serves both labels, so they cannot differ within a frame.
    std::string coins = std::to_string(readInt(keys::coinsvalue));
    if (Text* t = cointext.get()) t->text = coins;
    if (Text* t = cointext1.get()) t->text = coins;
}

void MainMenuManager_qm::setingdialogue() {
    showSwitch(music, onoff, readInt(keys::musicvalue));
    showSwitch(sound, onoff, readInt(keys::soundvalue));
    showSwitch(vibration, onoff, readInt(keys::vibrationvalue));
    showSwitch(symbols, onoff, readInt(keys::symbolsvalue));
    showSwitch(motion, onoff, motionReduced() ? 1 : 0);
}

void MainMenuManager_qm::onPLayclick() {
    if (SoundManager* s = sounds()) s->PlayButtonSOund();
    Scenes::loadScene("levelselection");
}

void MainMenuManager_qm::OnshopbuttonClick(int) {
    if (AdsManagerWrapper* a = ads()) a->HideRectBanner();
    // The tab is set before the panel is activated, so code that reads it as the panel comes up
    // finds the tab of this opening and not of the last one.
    enableshoppanelvalue = 1;
    if (SceneObject* s = Shop.get()) s->setActive(true);
    showBottomBanner();
}

void MainMenuManager_qm::OnCoinButtonClick(int) {
    if (AdsManagerWrapper* a = ads()) a->HideRectBanner();
    enableshoppanelvalue = 2;
    if (SceneObject* s = Shop.get()) s->setActive(true);
    showBottomBanner();
}

// Reverses either opener. The tab number stays as it was, which does no harm because both openers
// set it again before they show the panel.
void MainMenuManager_qm::OnshopClosed() {
    if (AdsManagerWrapper* a = ads()) a->HideBanner();
    if (SceneObject* s = Shop.get()) s->setActive(false);
    showRectBanner();
}

void MainMenuManager_qm::onmusicclick() {
    // toggle() must store the new value first: SetMusicSource() is given no argument and goes by
    // the stored switch.
    showSwitch(music, onoff, toggle(keys::musicvalue));
    if (SoundManager* s = sounds()) s->SetMusicSource();
}

void MainMenuManager_qm::onsoundclick() {
    showSwitch(sound, onoff, toggle(keys::soundvalue));
    if (SoundManager* s = sounds()) s->SetSoundSource();
}

void MainMenuManager_qm::onvibrationclick() { showSwitch(vibration, onoff, toggle(keys::vibrationvalue)); }

// The board reads the switch as it fills its bottles, the shop's pictures while they show.
void MainMenuManager_qm::onsymbolsclick() { showSwitch(symbols, onoff, toggle(keys::symbolsvalue)); }

// Shows what is in force, the system's own choice until the player makes one.
void MainMenuManager_qm::onmotionclick() { showSwitch(motion, onoff, toggleReducedMotion()); }

void MainMenuManager_qm::OnPrivacyclick() { engine().device().openAddress(privacypolicy); }

// The bare package name, as the store listing expects it on the handset.
void MainMenuManager_qm::RateUS() {
    engine().device().openAddress(engine().device().applicationIdentifier());
}

}  // namespace qm
