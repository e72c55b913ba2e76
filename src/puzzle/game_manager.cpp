// Two-tap selection and the pour rule; the hand-over of a completed level.
#include "puzzle/game_manager.hpp"

#include "platform/engine.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/render.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"
#include "progress/sound_manager.hpp"
#include "puzzle/bottle_controller.hpp"
#include "puzzle/gameplay_hud.hpp"
#include "puzzle/level_container.hpp"

namespace qm {

Ref<GameManager> GameManager::instance;

void GameManager::describe(TypeBuilder<GameManager>& t) {
    t.field(QM_MEMBER(GameManager, numberofbottlestofill))
        .op(QM_MEMBER(GameManager, MakeLevelComplete))
        .op(QM_MEMBER(GameManager, enablelevelcompelete));
}
QM_REGISTER(GameManager);

void GameManager::start() { claimInstance(instance, *this); }

// A press on a shown control or overlay belongs to the UI, not to the bottles beneath it.
void GameManager::update() {
    if (!Input::pointerDown() || Input::pointerOverUI()) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    Vec3 world = cam->screenToWorld(Input::pointerPosition());
    BoxCollider2D* hit = Physics2D::pointCast({world.x, world.y});
    if (!hit) return;
    if (auto* tapped = hit->sceneObject().get<Bottlecontroller>()) handleTap(*tapped);
}

// With no bottle lifted, the tap tries to lift this one; a tap on the lifted bottle puts it down;
// a tap on another goes to secondTap. After a second tap both references are cleared whatever the
// outcome, so the next tap starts a new selection.
void GameManager::handleTap(Bottlecontroller& tapped) {
    Bottlecontroller* source = firstbottle.get();
    if (!source) {
        firstbottle = Ref<Bottlecontroller>(tapped);
        // A filled or empty bottle has nothing to pour, so it cannot become the source and
        // firstbottle is cleared again below.
        if (!tapped.filled && tapped.numberofcolorsinbottle > 0) {
            tapped.Selected = true;
            tapped.startSelectRoutine();
            debugLog("first bottle selected");
            return;
        }
        // Selected is set before the routine starts, as in the other branches that call it.
        tapped.Selected = false;
        tapped.startSelectRoutine();
        firstbottle.reset();
        return;
    }
    if (source == &tapped) {
        tapped.Selected = false;
        tapped.startSelectRoutine();
        firstbottle.reset();
        return;
    }
    secondTap(*source, tapped);
    firstbottle.reset();
    secondbottle.reset();
}

void GameManager::secondTap(Bottlecontroller& source, Bottlecontroller& target) {
    // The selection may have gone stale (a hint poured it meanwhile): then only drop it.
    if (!source.Selected || source.inPour() || source.filled || source.numberofcolorsinbottle < 1) return;
    debugLog("Second bottle selected");
    secondbottle = Ref<Bottlecontroller>(target);
    source.otherbottlecontrollerref = Ref<Bottlecontroller>(target);
    source.UpadteTopColorValues();
    target.UpadteTopColorValues();
    const LevelContainer_qm* board = LevelContainer_qm::instance.get();
    if (board && board->allowsPour(source, target)) {
        debugLog("color is trasnfering");
        source.StartColorTransfer();
        return;
    }
    if (SoundManager* s = SoundManager::instance.get()) {
        s->errorSOund();
        s->MakeVibaration();
    }
    target.shakeRefusal();
    source.Selected = false;
    source.startSelectRoutine();
}

void GameManager::MakeLevelComplete() {
    prefmanager* prefs = prefmanager::instance.get();
    int unlocked = prefs ? prefs->Getlevelsvalue() : readInt(keys::unlock);
    int played = readInt(keys::levelvalue1);
    // Only finishing the newest unlocked level opens another: with 7 unlocked, completing 7 stores
    // 8, while replaying 3 leaves 7.
    if (unlocked == played) {
        if (prefs)
            prefs->Setlevelsvalue(unlocked + 1);
        else
            writeInt(keys::unlock.name, unlocked + 1);
    }
    callLater("enablelevelcompelete", 1.0f);
}

void GameManager::enablelevelcompelete() {
    // The HUD is looked up when the delayed call runs, not when it is scheduled, and without one
    // nothing is shown.
    if (GameplayHud* hud = GameplayHud::current.get()) hud->LevelCompelete();
}

}  // namespace qm
