// The level grid: unlocked buttons, the frontier level marked and moving, locked ones
// answering with the error sound; a chosen level loads behind the loading screen.
#include "screens/level_selection.hpp"

#include <algorithm>

#include "ads/ads_manager_wrapper.hpp"
#include "ads/scene_loader.hpp"
#include "platform/curve.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"
#include "progress/sound_manager.hpp"

namespace qm {

void levelSelection_qm::describe(TypeBuilder<levelSelection_qm>& t) {
    t.field(QM_MEMBER(levelSelection_qm, unlockalllevel))
        .field(QM_MEMBER(levelSelection_qm, TotalLevelsbuttons))
        .field(QM_MEMBER(levelSelection_qm, levelsUnlockLevel))
        .op(QM_MEMBER(levelSelection_qm, onbackClick));
    describeSounds(t);
}
QM_REGISTER(levelSelection_qm);

void FrontierJump::describe(TypeBuilder<FrontierJump>& t) {
    t.field(QM_MEMBER(FrontierJump, seconds)).op(QM_MEMBER(FrontierJump, onJumpClick));
}
QM_REGISTER(FrontierJump);

void OnButtonClick_qm::describe(TypeBuilder<OnButtonClick_qm>& t) {
    t.field(QM_MEMBER(OnButtonClick_qm, buttonvalue)).op(QM_MEMBER(OnButtonClick_qm, onPlayclick));
}
QM_REGISTER(OnButtonClick_qm);

void GamePlayManager::describe(TypeBuilder<GamePlayManager>& t) {
    t.op(QM_MEMBER(GamePlayManager, nextclick)).op(QM_MEMBER(GamePlayManager, onbackclick));
}
QM_REGISTER(GamePlayManager);

namespace {
SoundManager* sounds() { return SoundManager::instance.get(); }

void showCoins(const Ref<Text>& label) {
    if (Text* t = label.get()) t->text = std::to_string(readInt(keys::coinsvalue));
}
}  // namespace

void levelSelection_qm::start() {
    AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get();
    if (ads) ads->HideRectBanner();
    if (SoundManager* s = sounds()) s->playmusic();
    showCoins(cointext);
    // NOTE: a stored background outside the list shows the first one; the store keeps its value.
    if (Image* bg = background.get(); bg && !gameplaybg.empty()) {
        int v = readInt(keys::backgroundvalue);
        bool inRange = v >= 0 && v < static_cast<int>(gameplaybg.size());
        bg->sprite = gameplaybg[inRange ? static_cast<std::size_t>(v) : 0];
    }
    levelvalue = readInt(keys::unlock);
    // An authored switch: the imposed level stays stored, even below a level already reached.
    if (unlockalllevel) {
        levelvalue = levelsUnlockLevel;
        writeInt(keys::unlock.name, levelsUnlockLevel);
    }
    showCoins(cointext);
    placeLevelbuttons();
    if (ads) ads->ShowBanner(AdPosition::Bottom, BannerSize::smartBanner());
}

void levelSelection_qm::placeLevelbuttons() {
    SceneObject* area = SpawnArea.get();
    if (!area || !levelbuttonprefab) return;
    for (int i = 1; i <= TotalLevelsbuttons; ++i) {
        SceneObject& b = engine().instantiate(levelbuttonprefab, area);
        if (auto* click = b.get<OnButtonClick_qm>()) click->buttonvalue = i;
        if (SceneObject* number = b.child(0))
            if (auto* label = number->getInChildren<Text>(true)) label->text = std::to_string(i);
        if (i > levelvalue) continue;  // the template's lock stays shown
        if (SceneObject* lock = b.child(1)) lock->setActive(false);
        if (i != levelvalue) continue;
        if (auto* face = b.get<Image>()) face->sprite = selectedsprite;
        if (auto* motion = b.get<Animation>()) motion->setEnabled(true);
    }
}

void levelSelection_qm::onbackClick() { Scenes::loadScene("MainMenu"); }

SceneObject* levelSelection_qm::frontierButton() const {
    SceneObject* area = SpawnArea.get();
    if (!area || area->children().empty()) return nullptr;
    int last = static_cast<int>(area->children().size());
    return area->child(std::clamp(levelvalue, 1, last) - 1);
}

namespace {
enum class Jump { None, ToFrontier, ToTop };

// A press brings the frontier into view; once it is there, it goes back to the top. At the
// top with the frontier in view there is nowhere to go.
Jump nextJump(const ScrollView& list, const SceneObject& frontier) {
    const auto* box = frontier.get<UIElement>();
    if (!box || !list.showsWhole(*box)) return Jump::ToFrontier;
    bool atTop = (1 - list.normalizedPosition) * list.scrollRange() < 0.5f;
    return atTop ? Jump::None : Jump::ToTop;
}
}  // namespace

void FrontierJump::awake() { engine().registerLayout(*this); }

void FrontierJump::onLayout() {
    ScrollView* view = list.get();
    SceneObject* frontier = screen ? screen->frontierButton() : nullptr;
    Jump jump = view && frontier ? nextJump(*view, *frontier) : Jump::None;
    if (SceneObject* b = button.get()) b->setActive(jump != Jump::None);
    if (jump == Jump::None) return;
    if (Text* t = label.get()) t->text = jump == Jump::ToTop ? "Top" : "My level";
    bool down = jump == Jump::ToFrontier && frontier->position().y < view->sceneObject().position().y;
    if (SceneObject* a = arrowUp.get()) a->setActive(!down);
    if (SceneObject* a = arrowDown.get()) a->setActive(down);
}

void FrontierJump::onJumpClick() {
    ScrollView* view = list.get();
    SceneObject* frontier = screen ? screen->frontierButton() : nullptr;
    if (!view || !frontier) return;
    switch (nextJump(*view, *frontier)) {
        case Jump::ToFrontier:
            view->scrollTo(view->positionCentring(*frontier), seconds);
            break;
        case Jump::ToTop:
            view->scrollTo(1, seconds);
            break;
        case Jump::None:
            break;
    }
}

// The lock's visibility is the only test of whether a level is locked.
void OnButtonClick_qm::onPlayclick() {
    SceneLoader* loader = engine().findObjectOfType<SceneLoader>();
    // NOTE: once a load has been asked for, further taps do nothing: no second load, no second
    // count toward the every-second-load interstitial, no other level stored meanwhile.
    if (asked_ || (loader && loader->loading())) return;
    SceneObject* lock = sceneObject().child(1);
    if (lock && lock->activeSelf()) {
        if (SoundManager* s = sounds()) s->errorSOund();
        return;
    }
    if (SoundManager* s = sounds()) s->PlaySound();
    writeInt(keys::levelvalue1.name, buttonvalue);
    if (auto* screen = engine().findObjectOfType<levelSelection_qm>())
        if (SceneObject* overlay = screen->loading.get()) overlay->setActive(true);
    if (loader) asked_ = loader->LoadScene("gameplay");
}

void GamePlayManager::start() {
    stage = engine().store().getInt(std::string(keys::level), stage);
    // A stored stage with no object shows none.
    if (stage >= 0 && stage < static_cast<int>(levels.size()))
        if (SceneObject* shown = levels[static_cast<std::size_t>(stage)].get()) shown->setActive(true);
}

void GamePlayManager::nextclick() {
    debugLog(std::to_string(stage));
    if (stage == readInt(keys::unlockForStagePager)) {
        ++stage;
        writeInt(keys::unlockForStagePager.name, stage);
    }
    Scenes::loadScene("levelSelection");
}

void GamePlayManager::onbackclick() { Scenes::loadScene("levelSelection"); }

}  // namespace qm
