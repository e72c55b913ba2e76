// House ads drawn as ordinary UI on their own high canvases, so every renderer shows them:
// the full-screen view (card, countdown, close control) and the banner in its anchored slot.
// Used by the simulated SDK and the simulated cross-network package.
#pragma once
#include <functional>
#include <string>

#include "platform/component.hpp"
#include "platform/ui.hpp"
#include "services/ad_sdk.hpp"
#include "services/ad_sdk_config.hpp"

namespace qm {

inline constexpr int kBannerSorting = 31000;        // over the game and the loading screen
inline constexpr int kFullScreenAdSorting = 32000;  // over everything

struct FullScreenAdLook {
    HouseAd ad;
    std::string badge = "Ad";
    float countdownSeconds = 5;
    std::string rewardLine;  // rewarded kinds: what watching to the end earns; empty otherwise
};

// The full-screen ad on screen. Its countdown runs in real time, so a paused game (time
// scale 0) doesn't stop it.
class FullScreenAdView : public Component {
    QM_COMPONENT(FullScreenAdView)
public:
    float remaining = 5;            // seconds of countdown left
    float countdownSeconds = 5;     // the whole countdown, which the ring shows the rest of
    bool ended = false;             // the countdown has run out
    std::function<void()> onEnd;    // once, when the countdown runs out
    std::function<void()> onClose;  // once, when the player closes it
    Ref<Text> countdownLabel;
    Ref<SceneObject> countdownBadge;
    Ref<Image> countdownRing;
    Ref<Text> closeLabel;  // "Skip" on a rewarded ad until its end: closing early earns nothing
    Ref<Text> rewardLabel;
    std::string earnedLine;  // replaces the reward line at the end

    void update() override;
    // On screen, counting down or waiting to be closed.
    bool wantsFrames() const override { return true; }
    void Finish();              // runs the countdown to its end now
    void Close();               // what the close button does
    void onDestroy() override;  // gone some other way: closed all the same

private:
    void end();
    bool closed_ = false;
};

// A new root, kept across loads, drawing `look` over everything, registered as the ad on
// screen (Services::network().setOnScreen) until it is closed; then it removes itself.
FullScreenAdView& showFullScreenAdView(Engine& engine, const FullScreenAdLook& look);

// A new root, kept across loads, with a banner of `sizePx` reference pixels at its anchor.
SceneObject& showBannerView(Engine& engine, const HouseAd& ad, Vec2 sizePx, AdPosition position,
                            const std::string& badge);

}  // namespace qm
