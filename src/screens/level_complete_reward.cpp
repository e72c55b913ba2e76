// The reward panel: the band follows the slider until an ad is asked for; one payment per
// showing, then the loading scene. The card's stars landing one by one.
#include "screens/level_complete_reward.hpp"

#include <utility>

#include "ads/ads_manager_wrapper.hpp"
#include "platform/curve.hpp"
#include "platform/engine.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"
#include "progress/reduce_motion.hpp"
#include "screens/game_play_panel.hpp"
#include "services/services.hpp"

namespace qm {

void levelcompeletedoublereward::describe(TypeBuilder<levelcompeletedoublereward>& t) {
    t.op(QM_MEMBER(levelcompeletedoublereward, RewardPanel))
        .op(QM_MEMBER(levelcompeletedoublereward, CollectRewardClick))
        .op(QM_MEMBER(levelcompeletedoublereward, CollectAdRewardClick))
        .op(QM_MEMBER(levelcompeletedoublereward, assigndoublereward));
}
QM_REGISTER(levelcompeletedoublereward);

// The middle pays most; the bands are deliberately not symmetric.
levelcompeletedoublereward::Band levelcompeletedoublereward::bandFor(float v) {
    if (v <= 0.135f) return {100, 2};
    if (v <= 0.351f) return {150, 3};
    if (v <= 0.631f) return {250, 5};
    if (v < 0.86f) return {150, 3};
    return {100, 2};
}

// NOTE: the band follows the slider at the layout step, after the slider's animation has
// moved it this frame, so the label never shows the band of the frame before.
void levelcompeletedoublereward::awake() { engine().registerLayout(*this); }

void levelcompeletedoublereward::onEnable() {
    showing_ = std::make_shared<bool>(false);
    callLater("RewardPanel", 1.0f);
}

// Decided once, at the first showing.
void levelcompeletedoublereward::start() {
    CrossNetworkAds& net = Services::of(engine()).crossNetwork();
    bool ready =
        net.isRewardedReady(CrossNetworkAds::Network::A) || net.isRewardedReady(CrossNetworkAds::Network::B);
    if (SceneObject* b = doublerewardbutton.get()) b->setActive(ready);
}

void levelcompeletedoublereward::onLayout() { followSlider(); }

void levelcompeletedoublereward::followSlider() {
    if (Slider* s = slid.get()) {
        Band band = bandFor(s->value);
        rewardvalue = band.reward;
        xvalue = band.multiplier;
    }
    if (Text* t = doublerewardtext.get()) t->text = std::to_string(rewardvalue);
}

void levelcompeletedoublereward::RewardPanel() {
    if (AdsManagerWrapper* a = AdsManagerWrapper::Instance.get()) a->ShowRewardedInterStitialHandler();
}

void levelcompeletedoublereward::CollectRewardClick() {
    if (!claimPayment()) return;
    addCoins(kBaseReward);
    leave();
}

void levelcompeletedoublereward::CollectAdRewardClick() {
    if (Slider* s = slid.get())
        if (auto* a = s->sceneObject().get<Animation>()) a->setEnabled(false);
    if (SceneObject* o = spin.get())
        if (auto* a = o->get<Animation>()) a->setEnabled(false);
    if (auto* panel = engine().findObjectOfType<GamePlayPanel_qm>()) panel->OnClickRewardAd(5);
}

void levelcompeletedoublereward::assigndoublereward() { payBonus(rewardvalue); }

void levelcompeletedoublereward::payBonus(int coins) {
    if (!claimPayment()) return;
    addCoins(coins);
    if (SceneObject* b = doublerewardbutton.get()) b->setActive(false);
    leave();
}

// NOTE: one payment per showing, whichever path comes first: a second tap in the same frame
// (the load only happens at its end) or a reward arriving after a collect pays nothing.
bool levelcompeletedoublereward::claimPayment() { return !std::exchange(*showing_, true); }

void levelcompeletedoublereward::addCoins(int coins) {
    writeInt(keys::coinsvalue.name, readInt(keys::coinsvalue) + coins);
}

// The next level is the stored frontier, which completion has already raised if it was played.
void levelcompeletedoublereward::leave() {
    writeInt(keys::levelvalue1.name, readInt(keys::unlock));
    Scenes::loadScene("Loading");
}

// ---------------------------------------------------------------- stars

void LevelCompleteStars::describe(TypeBuilder<LevelCompleteStars>& t) {
    t.field(QM_MEMBER(LevelCompleteStars, landed)).op(QM_MEMBER(LevelCompleteStars, LandNextStar));
}
QM_REGISTER(LevelCompleteStars);

// Out of nothing, past full size, back: a landing with some weight.
float LevelCompleteStars::popScale(float t) {
    static const Curve pop({{0, 0.3f, 0, 9}, {0.15f, 1.18f, 0, 0}, {kPopSeconds, 1, 0, 0}});
    return pop.evaluate(t);
}

float LevelCompleteStars::popTurn(float t) {
    static const Curve turn({{0, -40, 0, 300}, {0.15f, 6, 0, 0}, {kPopSeconds, 0, 0, 0}});
    return turn.evaluate(t);
}

void LevelCompleteStars::onEnable() {
    cancelCall("LandNextStar");
    landed = 0;
    for (const Ref<SceneObject>& star : stars)
        if (SceneObject* o = star.get()) o->setLocalScale({0, 0, 1});
    LandNextStar();
}

void LevelCompleteStars::onDisable() { cancelCall("LandNextStar"); }

void LevelCompleteStars::LandNextStar() {
    if (landed >= static_cast<int>(stars.size())) return;
    landedAt_[static_cast<std::size_t>(landed)] = Time::time();
    pose(landed, 0);
    settled_ = false;
    if (++landed < static_cast<int>(stars.size())) callLater("LandNextStar", kGap);
}

void LevelCompleteStars::update() {
    if (settled_) return;
    settled_ = true;
    for (int i = 0; i < landed; ++i) {
        float t = static_cast<float>(Time::time() - landedAt_[static_cast<std::size_t>(i)]);
        pose(i, t);
        if (t < kPopSeconds) settled_ = false;
    }
}

void LevelCompleteStars::pose(int i, float t) {
    if (motionReduced()) t = kPopSeconds;  // in place at once, without the bounce
    if (SceneObject* o = stars[static_cast<std::size_t>(i)].get()) {
        float s = popScale(t);
        o->setLocalScale({s, s, 1});
        o->setLocalRotation(popTurn(t));
    }
}

}  // namespace qm
