// AdsManagerWrapper: the one object through which every screen asks for ads. It starts the ad
// SDK, loads the full-screen formats one after another, and offers shows, hides and
// availability; until start-up has finished the gated operations do nothing.
#pragma once
#include <string>
#include <vector>

#include "ads/ad_loader_common.hpp"
#include "ads/app_open.hpp"
#include "ads/banner_ad.hpp"
#include "ads/interstitial.hpp"
#include "ads/rewarded.hpp"
#include "ads/rewarded_interstitial.hpp"
#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/routine.hpp"
#include "platform/ui.hpp"

namespace qm {

class AdsManagerWrapper : public Component {
    QM_COMPONENT(AdsManagerWrapper)
public:
    static Ref<AdsManagerWrapper> Instance;

    Ref<Interstitial> _inter;
    Ref<Rewarded> _rewarded;
    Ref<BannerAd> _banner;
    Ref<BannerAd> _rectBanner;
    Ref<AppOpen> _appOpen;
    Ref<Interstitial> _cp;
    Ref<RewardedInterstitial> _rewardInter;
    Ref<SceneObject> RewardPanel;
    bool InitSucceded = false;
    bool AdShown = false;
    std::vector<std::string> testDeviceIds;
    Ref<Text> _log;
    bool TopBannerCalled = false;

    void awake() override;
    void onDestroy() override;

    void initialize(bool agree);
    void ShowInterstitial();
    void ShowCpinterstitial();
    bool IsInterstitialAvailable();
    void ShowRewardedVideo(RewardAction _Reward);
    void ShowRewardedInterStitial(RewardAction _Reward);
    bool IsRewardedInterAvailable();
    void ShowRewardedInterStitialHandler();
    bool IsRewardedVideoAvailable();
    void ShowBanner(AdPosition adPosition, BannerSize _adSize);
    void HideBanner();
    void ShowRectBanner(AdPosition adPosition, BannerSize _adsize);
    void HideRectBanner();
    void ShowAppOpen();
    void Log(const std::string& text);

private:
    void onInitializationComplete(const AdapterStatusMap& statuses);
    Routine LoadAdsInTurn();  // the start-up loads, 0.2 s apart

    Subscription netShown_;  // the cross-network package's ads set AdShown too
};

}  // namespace qm
