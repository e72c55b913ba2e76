// The ad manager as the game's kept object carries it: the seven loaders, each with its unit
// ids (one per format unless a test asks for more).
#pragma once
#include <string>
#include <vector>

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "platform/scene_object.hpp"
#include "services/ad_sdk_scripted.hpp"
#include "support/frames.hpp"

namespace qm::test {

struct AdUnits {
    std::vector<std::string> inter{"inter0"}, rewarded{"rew0"}, banner{"banner0"}, rect{"rect0"},
        appOpen{"open0"}, cp{"cp0"}, rewardInter{"ri0"};
};

// Call inside Engine::buildScope, so the loaders have their units before they wake.
inline AdsManagerWrapper& addAdsManager(SceneObject& o, const AdUnits& units = {}) {
    auto& m = o.add<AdsManagerWrapper>();
    auto loader = [](auto& l, const std::vector<std::string>& ids) -> auto& {
        l.AdUnitID = ids;
        return l;
    };
    m._inter = &loader(o.add<Interstitial>(), units.inter);
    m._rewarded = &loader(o.add<Rewarded>(), units.rewarded);
    m._banner = &loader(o.add<BannerAd>(), units.banner);
    m._rectBanner = &loader(o.add<BannerAd>(), units.rect);
    m._appOpen = &loader(o.add<AppOpen>(), units.appOpen);
    m._cp = &loader(o.add<Interstitial>(), units.cp);
    m._rewardInter = &loader(o.add<RewardedInterstitial>(), units.rewardInter);
    return m;
}

// The manager through start-up on the scripted SDK: initialised, answered, stepped until it
// says it succeeded (two seconds at most), then every pending load filled. Whether it succeeded.
inline bool startAdsFilled(Engine& engine, AdsManagerWrapper& m, ScriptedAdSdk& sdk) {
    m.initialize(true);
    sdk.completeInitialization();
    for (int i = 0; i < 120 && !m.InitSucceded; ++i) frames(engine, 1);
    if (!m.InitSucceded) return false;
    sdk.answerPending(true);
    frames(engine, 1);
    return true;
}

}  // namespace qm::test
