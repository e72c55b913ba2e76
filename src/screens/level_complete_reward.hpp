// levelcompeletedoublereward: the level-complete panel's payment: 50 coins, or the band
// under a moving slider (100, 150 or 250) after a rewarded ad; then the next level loads.
#pragma once
#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"

namespace qm {

class levelcompeletedoublereward : public Component {
    QM_COMPONENT(levelcompeletedoublereward)
public:
    Ref<SceneObject> doublerewardbutton;  // collect with an ad; shown when a network has one
    Ref<Text> doublerewardtext;           // the current band's reward
    Ref<Slider> slid;                     // moved by an Animation on its own object
    Ref<SceneObject> spin;                // decoration with an Animation; stops with the slider

    void onEnable() override;
    void start() override;
    void update() override;

    void RewardPanel();
    void CollectRewardClick();
    void CollectAdRewardClick();
    void assigndoublereward();

    static constexpr int kBaseReward = 50;
    // The band for a slider value: {coins, multiplier}.
    struct Band {
        int reward;
        int multiplier;
    };
    static Band bandFor(float v);

private:
    bool claimPayment();
    void addCoins(int coins);
    void leave();

    int xvalue = 2;
    int rewardvalue = kBaseReward;
    bool paid_ = false;  // this showing has paid
};

}  // namespace qm
