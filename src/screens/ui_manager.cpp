// The HUD's counters, help buttons, pause dialogue and ways out; the banner follows each state.
#include "screens/ui_manager.hpp"

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"
#include "progress/sound_manager.hpp"
#include "puzzle/level_container.hpp"

namespace qm {

// Drives the gameplay HUD from the integer store. A help click reads its count: at zero or below
// it opens the ad offer, otherwise it acts on the board, stores the count less one and redraws the
// badges. update() refreshes the coin label alone, so code that changes the tube or hint count
// must call Setaddtubeandhintvalue() itself. Pausing silences the music and puts the rectangular
// banner in place of the bottom one, and the ways out of the pause that stay on this screen or
// replay the level undo both.
Ref<UIManager_qm> UIManager_qm::instance;

void UIManager_qm::describe(TypeBuilder<UIManager_qm>& t) {
    t.field(QM_MEMBER(UIManager_qm, AddTubes))
        .op(QM_MEMBER(UIManager_qm, Setaddtubeandhintvalue))
        .op(QM_MEMBER(UIManager_qm, HintClick))
        .op(QM_MEMBER(UIManager_qm, AddTubeClick))
        .op(QM_MEMBER(UIManager_qm, SkipLevel))
        .op(QM_MEMBER(UIManager_qm, RetryClick))
        .op(QM_MEMBER(UIManager_qm, pauseClick))
        .op(QM_MEMBER(UIManager_qm, resumeClick))
        .op(QM_MEMBER(UIManager_qm, OnstagClick))
        .op(QM_MEMBER(UIManager_qm, OnMenuClick))
        .op(QM_MEMBER(UIManager_qm, LevelCompelete))
        .op(QM_MEMBER(UIManager_qm, Rewardpanel))
        .op(QM_MEMBER(UIManager_qm, MakeHintButtoninteractable))
        .op(QM_MEMBER(UIManager_qm, stopHintButtoninteractable))
        .op(QM_MEMBER(UIManager_qm, Interstitial_NetA_NetB))
        .op(QM_MEMBER(UIManager_qm, ShowRectBannerAd))
        .op(QM_MEMBER(UIManager_qm, ShowBannerAd));
    describeSounds(t);
}
QM_REGISTER(UIManager_qm);

namespace {
SoundManager* sounds() { return SoundManager::instance.get(); }
AdsManagerWrapper* ads() { return AdsManagerWrapper::Instance.get(); }

void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* s = o.get()) s->setActive(on);
}

// Changes whether the button answers a press, not whether it is visible. A null reference or an
// object without a Button is passed over.
void setButton(const Ref<SceneObject>& o, bool on) {
    if (o)
        if (auto* b = o->get<Button>()) b->interactable = on;
}

// Depends on the order of the button's children in the scene: moving them would switch the wrong
// badge. With a count of 3, child 1 is on and reads "3" while child 2 is off; with 0 it is the
// other way round.
void showBadges(const Ref<SceneObject>& button, int count) {
    SceneObject* b = button.get();
    if (!b) return;
    if (SceneObject* badge = b->child(1)) {
        badge->setActive(count != 0);
        if (auto* label = badge->getInChildren<Text>(true)) label->text = std::to_string(count);
    }
    if (SceneObject* ad = b->child(2)) ad->setActive(count == 0);
}

// NOTE: only the menu's music switch stores "musicvalue". Pause silences the music without
// storing anything; leaving the pause plays it again only if the player's switch is on.
void silenceMusic() {
    if (SoundManager* s = sounds()) s->SilenceMusic();
}
void restoreMusic() {
    if (SoundManager* s = sounds()) s->SetMusicSource();
}

void bottomBanner() {
    if (AdsManagerWrapper* a = ads()) a->ShowBanner(AdPosition::Bottom, BannerSize::smartBanner());
}
void rectBanner() {
    if (AdsManagerWrapper* a = ads()) a->ShowRectBanner(AdPosition::Bottom, BannerSize::mediumRectangle());
}
void hideBanner() {
    if (AdsManagerWrapper* a = ads()) a->HideBanner();
}
void hideRectBanner() {
    if (AdsManagerWrapper* a = ads()) a->HideRectBanner();
}
}  // namespace

void UIManager_qm::awake() {
    // The board side reaches the HUD through GameplayHud::current, which is set only when the
    // claim on instance succeeds, so a HUD that fails the claim does not replace it.
    if (claimInstance(instance, *this)) GameplayHud::current = Ref<GameplayHud>(this);
}

void UIManager_qm::start() {
    // Stored ahead of Setaddtubeandhintvalue() below, so the badge already reads 500 on this
    // start.
    if (AddTubes) writeInt(keys::tubepref.name, 500);
    hideRectBanner();
    if (SoundManager* s = sounds()) s->playmusic();
    Time::setTimeScale(1);
    // NOTE: a stored background outside the list shows the first one; the store keeps its value.
    if (SpriteRenderer* bg = background.get(); bg && !gameplaybg.empty()) {
        int v = readInt(keys::backgroundvalue);
        // Both ends are checked because a negative value cast to size_t would become a huge index.
        // With five sprites, 4 picks the last one, while 5 and -1 both fall back to sprite 0.
        bool inRange = v >= 0 && v < static_cast<int>(gameplaybg.size());
        bg->sprite = gameplaybg[inRange ? static_cast<std::size_t>(v) : 0];
    }
    coinvalue = readInt(keys::coinsvalue);
    if (Text* t = CoinsValue.get()) t->text = std::to_string(coinvalue);
    writeInt(keys::coinsvalue.name, coinvalue);
    Setaddtubeandhintvalue();
    // This can only turn the two buttons on. While they are locked nothing here hides them, so
    // they keep the state they had in the scene.
    if (helpButtonsUnlocked()) {
        show(AddTube, true);
        show(hint, true);
    }
    bottomBanner();
}

void UIManager_qm::update() {
    if (Text* t = CoinsValue.get()) t->text = std::to_string(readInt(keys::coinsvalue));
}

// Reads both counts from the store, so it has to be called after a count is written, never before.
void UIManager_qm::Setaddtubeandhintvalue() {
    showBadges(AddTube, readInt(keys::tubepref));
    showBadges(hint, readInt(keys::hintpref));
}

// The count drops by one whether or not the board found a move.
void UIManager_qm::HintClick() {
    if (SoundManager* s = sounds()) s->PlaySound();
    int hints = readInt(keys::hintpref);
    // With no hint left the click ends in the offer: the board, the count and the button stay
    // untouched.
    if (hints <= 0) {
        show(WatchHintAd, true);
        ShowRectBannerAd();
        return;
    }
    // Disabled before the board is called, so that a board which enables the button again during
    // OnHintClick() is not overruled afterwards. Nothing later in this method enables it; that is
    // left to MakeHintButtoninteractable() or setHelpButtonsInteractable().
    setButton(hint, false);
    if (auto* board = engine().findObjectOfType<LevelContainer_qm>()) board->OnHintClick();
    writeInt(keys::hintpref.name, hints - 1);
    Setaddtubeandhintvalue();
}

// Follows the same steps as HintClick() but leaves its button enabled, so repeated clicks go on
// spending tubes until the count reaches zero and the offer opens. With 2 stored, two clicks add
// tubes and the third shows WatchtubeAd.
void UIManager_qm::AddTubeClick() {
    if (SoundManager* s = sounds()) s->PlaySound();
    int tubes = readInt(keys::tubepref);
    if (tubes <= 0) {
        show(WatchtubeAd, true);
        ShowRectBannerAd();
        return;
    }
    if (auto* board = engine().findObjectOfType<LevelContainer_qm>()) board->Addcube();
    writeInt(keys::tubepref.name, tubes - 1);
    Setaddtubeandhintvalue();
}

// Raises the unlocked level whichever level is being played.
void UIManager_qm::SkipLevel() {
    if (SoundManager* s = sounds()) s->PlaySound();
    writeInt(keys::unlock.name, readInt(keys::unlock) + 1);
    Scenes::loadScene("LevelSelection");
}

// The load happens at the end of the frame, so the interstitial is still asked for.
void UIManager_qm::RetryClick() {
    // Retry may be pressed from the pause dialogue, where the rectangular banner is up and the
    // music silent. resumeClick() does not run on that path, so both are put right here.
    hideRectBanner();
    restoreMusic();
    Scenes::loadScene("gameplay");
    Interstitial_NetA_NetB();
}

// The board keeps running behind the dialogue.
void UIManager_qm::pauseClick() {
    silenceMusic();
    ShowRectBannerAd();
    show(pausebox, true);
    Interstitial_NetA_NetB();
}

// Mirrors pauseClick(): the music returns only if the player's switch is on, and the bottom banner
// is asked for after the rectangular one is hidden.
void UIManager_qm::resumeClick() {
    restoreMusic();
    hideRectBanner();
    show(pausebox, false);
    bottomBanner();
}

void UIManager_qm::OnstagClick() { Scenes::loadScene("LevelSelection"); }

void UIManager_qm::OnMenuClick() {
    // The pause may have silenced the music, and that state is not stored, so it is lifted before
    // leaving for the menu.
    restoreMusic();
    Scenes::loadScene("MainMenu");
}

void UIManager_qm::LevelCompelete() {
    hideBanner();
    show(LevelComplete, true);
    rectBanner();
    if (SoundManager* s = sounds()) s->playstarcollectsound();
}

void UIManager_qm::Rewardpanel() {
    show(Reward, true);
    show(Reward, false);
}

void UIManager_qm::MakeHintButtoninteractable() { setButton(hint, true); }
void UIManager_qm::stopHintButtoninteractable() { setButton(hint, false); }

// Covers both help buttons at once, whereas the two methods above touch the hint button alone.
void UIManager_qm::setHelpButtonsInteractable(bool on) {
    setButton(hint, on);
    setButton(AddTube, on);
}

void UIManager_qm::Interstitial_NetA_NetB() {
    if (AdsManagerWrapper* a = ads()) a->ShowInterstitial();
}

// Hides one banner before asking for the other, so the two do not overlap. ShowBannerAd() is the
// same swap in reverse.
void UIManager_qm::ShowRectBannerAd() {
    hideBanner();
    rectBanner();
}

void UIManager_qm::ShowBannerAd() {
    hideRectBanner();
    bottomBanner();
}

}  // namespace qm
