// A headless engine for the screen controllers: scripted ad SDK, cross-network package and
// loading screen, the launch services (prefmanager, SoundManager with named clips) and the
// ad manager with one unit per format. Scene loads only record their names.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "progress/prefmanager.hpp"
#include "progress/sound_manager.hpp"
#include "services/ad_sdk_scripted.hpp"
#include "support/ad_manager.hpp"
#include "support/frames.hpp"
#include "support/serviced_engine.hpp"

namespace qm::testing {

inline Sprite sprite(const std::string& name) {
    Sprite s;
    s.name = name;
    return s;
}

inline std::string describeSlot(const BannerAd* b) {
    if (!b || !b->AdView) return "none";
    std::string where = b->AdView->position() == AdPosition::Bottom ? "bottom" : "other";
    BannerSize s = b->AdView->size();
    std::string size = s == BannerSize::smartBanner()       ? "smart"
                       : s == BannerSize::mediumRectangle() ? "rect"
                                                            : "other";
    return where + " " + size;
}

struct Rig {
    Rig() : engine({.ads = sdk, .crossNetwork = net, .loadingScreen = loadingScreen}) {
        for (const char* name : {"MainMenu", "LevelSelection", "gameplay", "Loading"})
            engine.scenes().add(name, [this, n = std::string(name)](Engine&) { loaded.push_back(n); });
        engine.buildScope([&] {
            SceneObject& o = engine.create("Services");
            engine.keepAcrossLoads(o);
            o.add<prefmanager>();
            auto& music = o.createChild("Music").add<AudioSource>();
            auto& fx = o.createChild("Effects").add<AudioSource>();
            sound = &o.add<SoundManager>();
            sound->MusicSource = Ref<AudioSource>(music);
            sound->SoundSource = Ref<AudioSource>(fx);
            sound->PlayClip = {"select", "", 0.2f};
            sound->ButtonSound = {"button", "", 0.2f};
            sound->errormessage = {"error", "", 0.2f};
            sound->Popsound = {"pop", "", 0.2f};
            sound->Popsound2 = {"pop2", "", 0.2f};
            sound->starcollectsound = {"star", "", 0.2f};
            sound->starcollectsound1 = {"star1", "", 0.2f};
            sound->starcollectsound2 = {"star2", "", 0.2f};

            SceneObject& a = engine.create("AdsManager");
            ads = &test::addAdsManager(a);
        });
    }

    void frames(int n) { test::frames(engine, n); }
    // The ad manager through start-up with every full-screen format filled; its calls dropped.
    void startAds() {
        ASSERT_TRUE(test::startAdsFilled(engine, *ads, *sdk));
        sdk->takeCalls();
    }
    // "bottom smart" / "bottom rect" / "none" for the bottom slot, then the rectangle slot.
    std::string banners() const {
        return describeSlot(ads->_banner.get()) + " | " + describeSlot(ads->_rectBanner.get());
    }
    // Interstitials asked of the SDK and of the package since the last call.
    int interstitials() {
        int n = 0;
        for (const AdCall& c : sdk->takeCalls()) n += c.call == "ShowInterstitial";
        for (; netInterSeen < net->calls().size(); ++netInterSeen)
            n += net->calls()[netInterSeen].call == "NetShowInterstitial";
        return n;
    }
    // The package's show calls since the last call, as "NetShowRewarded B".
    std::vector<std::string> netShows() {
        std::vector<std::string> out;
        for (; netSeen < net->calls().size(); ++netSeen) {
            const AdCall& c = net->calls()[netSeen];
            auto n = c.extras.find("network");
            out.push_back(c.call + (n == c.extras.end() ? "" : " " + n->second));
        }
        return out;
    }
    std::string requested() {
        auto r = engine.scenes().takeRequest();
        return r ? *r : "";
    }
    std::vector<std::string> sounds() { return engine.takeSounds(); }
    int stored(const std::string& key, int def = -1) { return engine.store().getInt(key, def); }

    SceneObject& object(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
        SceneObject& o = engine.create(name, parent);
        o.setActive(active);
        return o;
    }

    std::shared_ptr<ScriptedAdSdk> sdk = std::make_shared<ScriptedAdSdk>();
    std::shared_ptr<ScriptedCrossNetworkAds> net = std::make_shared<ScriptedCrossNetworkAds>();
    std::shared_ptr<ScriptedLoadingScreen> loadingScreen = std::make_shared<ScriptedLoadingScreen>();
    test::ServicedEngine engine;
    LogCapture log;
    SoundManager* sound = nullptr;
    AdsManagerWrapper* ads = nullptr;
    std::vector<std::string> loaded;  // scenes built, in order
    std::size_t netSeen = 0, netInterSeen = 0;
};

}  // namespace qm::testing
