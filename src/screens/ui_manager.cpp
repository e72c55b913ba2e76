// The HUD's counters and help buttons; the level-complete screen moves on to the next level.
#include "screens/ui_manager.hpp"

#include "platform/engine.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"
#include "progress/sound_manager.hpp"
#include "puzzle/level_container.hpp"

namespace qm {

Ref<UIManager_qm> UIManager_qm::instance;

void UIManager_qm::describe(TypeBuilder<UIManager_qm>& t) {
    t.field("AddTubes", &UIManager_qm::AddTubes)
        .op("Setaddtubeandhintvalue", &UIManager_qm::Setaddtubeandhintvalue)
        .op("HintClick", &UIManager_qm::HintClick)
        .op("AddTubeClick", &UIManager_qm::AddTubeClick)
        .op("MakeHintButtoninteractable", &UIManager_qm::MakeHintButtoninteractable)
        .op("stopHintButtoninteractable", &UIManager_qm::stopHintButtoninteractable)
        .op("LevelCompelete", &UIManager_qm::LevelCompelete)
        .op("NextLevelClick", &UIManager_qm::NextLevelClick);
}
QM_REGISTER(UIManager_qm);

namespace {
prefmanager* prefs() { return prefmanager::instance.get(); }
SoundManager* sounds() { return SoundManager::instance.get(); }

void setButton(const Ref<SceneObject>& o, bool on) {
    if (o)
        if (auto* b = o->get<Button>()) b->interactable = on;
}

void showBadges(const Ref<SceneObject>& button, int count) {
    SceneObject* b = button.get();
    if (!b) return;
    if (SceneObject* badge = b->child(1)) {
        badge->setActive(count != 0);
        if (auto* label = badge->getInChildren<Text>(true)) label->text = std::to_string(count);
    }
    if (SceneObject* ad = b->child(2)) ad->setActive(count == 0);
}
}  // namespace

void UIManager_qm::awake() {
    if (claimInstance(instance, *this)) GameplayHud::current = Ref<GameplayHud>(this);
}

void UIManager_qm::start() {
    if (AddTubes && prefs()) prefs()->SettubeValue(500);
    if (SoundManager* s = sounds()) s->playmusic();
    Time::setTimeScale(1);
    coinvalue = readInt(keys::coinsvalue);
    if (Text* t = CoinsValue.get()) t->text = std::to_string(coinvalue);
    writeInt(keys::coinsvalue.name, coinvalue);
    Setaddtubeandhintvalue();
    if (readInt(keys::unlock) >= 3) {
        if (SceneObject* h = hint.get()) h->setActive(true);
        if (SceneObject* a = AddTube.get()) a->setActive(true);
    }
}

void UIManager_qm::update() {
    if (Text* t = CoinsValue.get()) t->text = std::to_string(readInt(keys::coinsvalue));
}

void UIManager_qm::Setaddtubeandhintvalue() {
    showBadges(AddTube, readInt(keys::tubepref));
    showBadges(hint, readInt(keys::hintpref));
}

void UIManager_qm::HintClick() {
    if (SoundManager* s = sounds()) s->PlaySound();
    int hints = readInt(keys::hintpref);
    if (hints <= 0) return;
    setButton(hint, false);
    if (auto* board = engine().findObjectOfType<LevelContainer_qm>()) board->OnHintClick();
    writeInt(keys::hintpref.name, hints - 1);
    Setaddtubeandhintvalue();
}

void UIManager_qm::AddTubeClick() {
    if (SoundManager* s = sounds()) s->PlaySound();
    int tubes = readInt(keys::tubepref);
    if (tubes <= 0) return;
    if (auto* board = engine().findObjectOfType<LevelContainer_qm>()) board->Addcube();
    writeInt(keys::tubepref.name, tubes - 1);
    Setaddtubeandhintvalue();
}

void UIManager_qm::MakeHintButtoninteractable() { setButton(hint, true); }
void UIManager_qm::stopHintButtoninteractable() { setButton(hint, false); }

void UIManager_qm::setHelpButtonsInteractable(bool on) {
    setButton(hint, on);
    setButton(AddTube, on);
}

void UIManager_qm::LevelCompelete() {
    if (SceneObject* panel = LevelComplete.get()) panel->setActive(true);
    if (SoundManager* s = sounds()) s->playstarcollectsound();
}

// Until the reward panel arrives: the next level is the highest unlocked one.
void UIManager_qm::NextLevelClick() {
    if (SoundManager* s = sounds()) s->PlayButtonSOund();
    writeInt(keys::levelvalue1.name, readInt(keys::unlock));
    Scenes::loadScene("gameplay");
}

}  // namespace qm
