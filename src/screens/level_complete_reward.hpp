// levelcompeletedoublereward: the level-complete panel's payment: 50 coins, or the band
// under a moving slider (100, 150 or 250) after a rewarded ad; then the next level loads.
#pragma once
#include <memory>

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

    void awake() override;
    void onEnable() override;
    void start() override;
    void onLayout() override;

    void RewardPanel();
    void CollectRewardClick();
    void CollectAdRewardClick();
    void assigndoublereward();

    // The band's coins now, and the once-only mark of this showing, for an ad asked now.
    int bandReward() const { return rewardvalue; }
    std::shared_ptr<bool> showingMark() const { return showing_; }
    // Pays `coins` instead of the base reward unless this showing has paid; then leaves.
    void payBonus(int coins);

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
    void followSlider();

    int xvalue = 2;
    int rewardvalue = kBaseReward;
    // This showing has paid; shared with the grant of an ad asked during it, which may
    // arrive after the panel has gone.
    std::shared_ptr<bool> showing_ = std::make_shared<bool>(false);
};

}  // namespace qm
