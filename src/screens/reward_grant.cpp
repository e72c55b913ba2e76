// Paying a rewarded ad's grant through the kept prefmanager, with or without its scene.
#include "screens/reward_grant.hpp"

#include <utility>

#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"
#include "screens/game_play_panel.hpp"
#include "screens/level_complete_reward.hpp"
#include "screens/ui_manager.hpp"

namespace qm {
namespace {

// prefmanager is registered from the launch scene on; a scene opened on its own may lack
// it, and then the same keys are written straight to the store.
int coins() {
    if (prefmanager* p = prefmanager::instance.get()) return p->Getcoinsvalue();
    return readInt(keys::coinsvalue);
}
void addCoins(int n) {
    if (prefmanager* p = prefmanager::instance.get())
        p->SetcoinsValue(p->Getcoinsvalue() + n);
    else
        writeInt(keys::coinsvalue.name, coins() + n);
}
void addTube() {
    if (prefmanager* p = prefmanager::instance.get())
        p->SettubeValue(p->Gettubevalue() + 1);
    else
        writeInt(keys::tubepref.name, readInt(keys::tubepref) + 1);
}
void addHint() {
    if (prefmanager* p = prefmanager::instance.get())
        p->SetHintValue(p->Gethintvalue() + 1);
    else
        writeInt(keys::hintpref.name, readInt(keys::hintpref) + 1);
}
void unlockNext() {
    if (prefmanager* p = prefmanager::instance.get())
        p->Setlevelsvalue(p->Getlevelsvalue() + 1);
    else
        writeInt(keys::unlock.name, readInt(keys::unlock) + 1);
}
void refreshBadges() {
    if (UIManager_qm* hud = UIManager_qm::instance.get()) hud->Setaddtubeandhintvalue();
}

// Grant 5: the showing it was asked in pays once, whichever way comes first.
void payLevelBonus(const RewardGrant& g) {
    if (!g.showingPaid || *g.showingPaid) return;  // no panel was shown at the ask, or it has paid
    levelcompeletedoublereward* panel = g.rewardPanel.get();
    if (panel && panel->isActiveAndEnabled() && panel->showingMark() == g.showingPaid) {
        panel->payBonus(g.amount);
        return;
    }
    // NOTE: the level-complete screen has gone: the coins are stored and no scene loads; the
    // unlocked level was already raised when the level was completed.
    *g.showingPaid = true;
    addCoins(g.amount);
}

}  // namespace

void RewardGrant::pay() const {
    switch (code) {
        case GamePlayPanel_qm::Coins:
            addCoins(GamePlayPanel_qm::kCoinsGrant);
            break;
        case GamePlayPanel_qm::Tube:
            addTube();
            refreshBadges();
            break;
        case GamePlayPanel_qm::Hint:
            addHint();
            refreshBadges();
            break;
        case GamePlayPanel_qm::Skip:
            if (asker) {
                if (UIManager_qm* hud = UIManager_qm::instance.get()) hud->SkipLevel();
            } else {
                unlockNext();  // the level has gone: the skip is stored, no scene loads
            }
            break;
        case GamePlayPanel_qm::LevelBonus:
            payLevelBonus(*this);
            break;
        default:
            break;
    }
}

std::function<void()> RewardGrant::once() const {
    auto spent = std::make_shared<bool>(false);
    return [grant = *this, spent] {
        if (std::exchange(*spent, true)) return;
        grant.pay();
    };
}

}  // namespace qm
