// levelcompeletedoublereward: the level-complete panel's payment: 50 coins, or the band
// under a moving slider (100, 150 or 250) after a rewarded ad; then the next level loads. And
// LevelCompleteStars, the card's three stars landing one by one.
#pragma once
#include <array>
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

// The card's three stars: hidden when the card shows, then each lands, popping in, with its
// star sound. Each landing is timed from the one before, as the sound chain times its sounds,
// so a star and its sound fall in one frame.
class LevelCompleteStars : public Component {
    QM_COMPONENT(LevelCompleteStars)
public:
    std::array<Ref<SceneObject>, 3> stars;
    int landed = 0;  // stars down so far in this showing

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void LandNextStar();

    static constexpr float kGap = 0.5f;         // between two stars, as between their sounds
    static constexpr float kPopSeconds = 0.3f;  // from landing to resting size
    // A star's scale and turn (degrees) `t` seconds after it landed.
    static float popScale(float t);
    static float popTurn(float t);

private:
    void pose(int i, float t);

    std::array<double, 3> landedAt_{};
    bool settled_ = true;  // every landed star rests; nothing to do each frame
};

}  // namespace qm
