// The board's helps and its completion count: the hint search, the extra tube, and the
// seal count that ends a level.
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "progress/sound_manager.hpp"
#include "puzzle/board_layout.hpp"
#include "puzzle/bottle_controller.hpp"
#include "puzzle/game_manager.hpp"
#include "puzzle/level_container.hpp"
#include "puzzle/rules/board.hpp"

namespace qm {

namespace {
// Finds and plays a hint, adds an extra tube, and counts sealed bottles. OnHintClick lists the
// bottles on active slots in bottlesinuse, then pickfirstbottle and picksecondbottle call each
// other until a source and target fit or the sources run out. Firstbottle, SecondBottle and
// firstbottlevalueValue carry the search state between them. Addcube shares the skin choice and
// the bottle counters with the level builder, and tubeSlot tells beforehand where it would put the
// tube.
Bottlecontroller* bottleOf(const Ref<SceneObject>& o) { return o ? o->get<Bottlecontroller>() : nullptr; }
}  // namespace

void LevelContainer_qm::OnHintClick() {
    // A search that finds no source leaves these two untouched, so an old pair would pass for a
    // new hint if it were not cleared.
    Firstbottle.reset();
    SecondBottle.reset();
    bottlesinuse.clear();
    for (const auto& g : Grids) {
        SceneObject* grid = g.get();
        if (!grid) continue;
        debugLog("Grid Value" + std::to_string(grid->childCount()));
        for (const auto& s : grid->children())
            if (s->activeInHierarchy() && s->childCount() > 0) bottlesinuse.emplace_back(s->child(0));
    }
    if (!pickbottletoswap()) return;
    Bottlecontroller* source = bottleOf(Firstbottle);
    Bottlecontroller* target = bottleOf(SecondBottle);
    source->UpadteTopColorValues();
    target->UpadteTopColorValues();
    // A hint that uses the lifted bottle ends the player's selection.
    if (GameManager* taps = GameManager::instance.get())
        if (Bottlecontroller* lifted = taps->firstbottle.get(); lifted == source || lifted == target) {
            taps->firstbottle.reset();
            if (lifted == target) target->settleNow();
        }
    source->otherbottlecontrollerref = Ref<Bottlecontroller>(target);
    source->StartColorTransfer();
}

// The pour is the value's first legal pour in board order, bottles taking part in a running pour
// left out; the two scans below walk to it, logging each source they try.
bool LevelContainer_qm::pickbottletoswap() {
    firstbottlevalueValue = 0;
    std::vector<bool> busy;
    for (const Ref<Bottlecontroller>& b : onBoard_) busy.push_back(!b.get() || b->inPour());
    hint_ = rules::firstLegalPour(board_, busy);
    pickfirstbottle();
    return Firstbottle && SecondBottle;
}

// NOTE: bottles taking part in a running pour are neither sources nor targets of a hint.
void LevelContainer_qm::pickfirstbottle() {
    for (int k = firstbottlevalueValue; k < static_cast<int>(board_.bottles.size()); ++k) {
        Bottlecontroller* b = bottleAt(k);
        if (!b || !rules::canPourFrom(board_.bottles[static_cast<std::size_t>(k)]) || b->inPour()) continue;
        Firstbottle = Ref<SceneObject>(b->sceneObject());
        firstbottlevalueValue = k;
        debugLog("first bottle Selected And Value Is" + std::to_string(k));
        picksecondbottle();
        return;
    }
    debugLog("Not found");
}

void LevelContainer_qm::picksecondbottle() {
    const int k = firstbottlevalueValue;
    const bool found = hint_ && hint_->from == k;
    const int scanned = found ? hint_->to : static_cast<int>(board_.bottles.size());
    if (k < scanned) debugLog("skip that bottle");
    if (found) {
        if (board_.bottles[static_cast<std::size_t>(hint_->to)].count > 0) debugLog("Second Bottle Called");
        SecondBottle = Ref<SceneObject>(bottleAt(hint_->to)->sceneObject());
        return;
    }
    Firstbottle.reset();
    SecondBottle.reset();
    ++firstbottlevalueValue;
    debugLog("Change First Bottle" + std::to_string(firstbottlevalueValue));
    pickfirstbottle();
}

// NOTE: the grid holding fewer bottles (the first on a tie) takes the tube in its lowest
// free slot. On two grids this is the documented alternation; on one grid it never names a
// slot that already holds a bottle.
LevelContainer_qm::TubePlace LevelContainer_qm::tubePlace() const {
    auto bottlesIn = [&](int g) {
        int n = 0;
        if (SceneObject* grid =
                g < static_cast<int>(Grids.size()) ? Grids[static_cast<std::size_t>(g)].get() : nullptr)
            for (const auto& s : grid->children()) n += s->childCount() > 0 ? 1 : 0;
        return n;
    };
    TubePlace place;
    // With 3 and 2 bottles the tube goes to grid 1; at 3 and 3 the tie sends the next one to grid
    // 0.
    place.grid = bottlesIn(1) < bottlesIn(0) ? 1 : 0;
    // If every slot of the chosen grid is taken, the result's slot is null; the other grid is not
    // tried.
    for (; (place.slot = slot(place.grid, place.index)) != nullptr; ++place.index)
        if (place.slot->childCount() == 0) break;
    return place;
}

SceneObject* LevelContainer_qm::tubeSlot() const { return tubePlace().slot; }

void LevelContainer_qm::Addcube() {
    ++gridvalue;
    const TubePlace place = tubePlace();
    SceneObject* free = place.slot;
    if (place.grid == 0) debugLog(std::to_string(place.index));
    if (free) {
        SceneObject& bottle = engine().instantiate(skinTemplate(), free);
        bottle.setPosition(free->position());
        ++bottleassigningvalue;
        ++TotalBottles;
        free->setActive(true);
        if (auto* b = bottle.get<Bottlecontroller>()) {
            b->waterdropline = WaterLine;
            takeBottle(*b);
        }
    }
    if (bottleassigningvalue > 12)
        for (const auto& g : Grids)
            if (SceneObject* o = g.get())
                if (auto* layout = o->get<GridLayout>()) layout->spacing = {5, 0};
    if (BoardLayout* l = Layout.get()) l->Arrange();
    callLater("UpdateAllBottlesPositions", 0.1f);
}

// Called when a pour has sealed its target, which the value already holds.
void LevelContainer_qm::FillBottleAndCheckLevelComplete() {
    CurrentfilledBottles = rules::sealedCount(board_);
    if (CurrentfilledBottles != board_.target) return;
    if (SoundManager* s = SoundManager::instance.get()) {
        s->PlaylevelcompeleteSOund();
        s->MakeVibaration();
    }
    if (GameManager* taps = GameManager::instance.get()) taps->MakeLevelComplete();
}

}  // namespace qm
