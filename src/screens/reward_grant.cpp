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

// Adds n to a stored count through prefmanager. It is registered from the launch scene on; a
// scene opened on its own may lack it, and then the same key is written straight to the store.
void add(const keys::IntKey& key, int (prefmanager::*get)() const, void (prefmanager::*set)(int), int n) {
    if (prefmanager* p = prefmanager::instance.get())
        (p->*set)((p->*get)() + n);
    else
        writeInt(key.name, readInt(key) + n);
}
void addCoins(int n) { add(keys::coinsvalue, &prefmanager::Getcoinsvalue, &prefmanager::SetcoinsValue, n); }
void addTube() { add(keys::tubepref, &prefmanager::Gettubevalue, &prefmanager::SettubeValue, 1); }
void addHint() { add(keys::hintpref, &prefmanager::Gethintvalue, &prefmanager::SetHintValue, 1); }
void unlockNext() { add(keys::unlock, &prefmanager::Getlevelsvalue, &prefmanager::Setlevelsvalue, 1); }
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
