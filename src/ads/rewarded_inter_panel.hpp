// RewardedInterPanel: the panel that announces a rewarded interstitial. It counts five seconds
// down on screen, then shows the ad and pays 100 coins once the reward is earned; declining
// shows an ordinary interstitial instead.
#pragma once
#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/routine.hpp"
#include "platform/ui.hpp"

namespace qm {

class RewardedInterPanel : public Component {
    QM_COMPONENT(RewardedInterPanel)
public:
    Ref<Text> msg;
    int i = 5;  // seconds left; kept when the panel is closed any other way

    void onEnable() override;

    Routine StartTimer();
    void Nothanks();
    void Reward();

private:
    RoutineHandle timer_;
};

}  // namespace qm
