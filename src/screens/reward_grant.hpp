// RewardGrant: what one rewarded ad pays, fixed when the ad is asked for, so that a reward
// reported after the level that asked for it has gone is still paid, and paid once.
#pragma once
#include <functional>
#include <memory>

#include "platform/ref.hpp"

namespace qm {

class GamePlayPanel_qm;
class levelcompeletedoublereward;

struct RewardGrant {
    int code = 0;                                 // the grant code of the ask
    int amount = 0;                               // grant 5: the band's coins at the ask
    Ref<GamePlayPanel_qm> asker;                  // its level is still there while it lives
    Ref<levelcompeletedoublereward> rewardPanel;  // grant 5: the reward panel shown at the ask
    std::shared_ptr<bool> showingPaid;            // grant 5: that showing's once-only mark

    // Pays now: the whole effect while the asking level is there; once it has gone, what the
    // store keeps (the counts, the coins, the next level unlocked) without loading a scene.
    void pay() const;
    // The reward action of one ask: it pays on its first run only.
    std::function<void()> once() const;
};

}  // namespace qm
