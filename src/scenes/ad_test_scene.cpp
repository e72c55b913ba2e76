// The "AdTest" scene: the ad manager with the house units, AdScript, SampleScript and the
// consent dialog, with a button per format so each ad can be shown by hand in the window.
#include "ads/ad_script.hpp"
#include "ads/ads_manager_wrapper.hpp"
#include "ads/rewarded_inter_panel.hpp"
#include "ads/sample_script.hpp"
#include "consent/gdpr_script.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/scene_kit.hpp"

namespace qm {
namespace {

void consentDialog(Engine& e, SceneObject& canvas) {
    SceneObject& holder = e.create("Consent", &canvas);
    auto& gdpr = holder.add<GDPRScript>();
    SceneObject& dialog = e.create("GDPR", &holder);
    // Below the buttons and the log line, so every test button stays usable while it waits.
    dialog.setLocalPosition({0, -600, 0});
    kit::panel(dialog, {900, 560}, Color{0.12f, 0.08f, 0.25f, 0.96f}, 40);
    kit::label(e, dialog, "Text", "May we show ads picked for you?", {0, 160, 0}, 52, {820, 140});
    Ref<GDPRScript> g(gdpr);
    kit::button(e, dialog, "Accept", "ACCEPT", {-200, -20, 0}, {340, 110}, kit::kGreen, [g] {
        if (g) g->OnAcceptclick();
    });
    kit::button(e, dialog, "Reject", "NO THANKS", {200, -20, 0}, {340, 110}, kit::kOrange, [g] {
        if (g) g->OnRejectclick();
    });
    kit::button(e, dialog, "Privacy", "Privacy policy", {0, -170, 0}, {420, 90}, kit::kCard, [g] {
        if (g) g->OnPrivacyClick();
    });
    gdpr.GDPR = Ref<SceneObject>(dialog);
}

void buildAdTest(Engine& e) {
    kit::services(e);
    kit::camera(e, kit::kNight);
    kit::adsManager(e);

    SceneObject& canvas = kit::canvas(e, "Canvas");
    // The loaders' progress lines, on whichever manager is the live one: the kept one of an
    // earlier scene, or this scene's own when the scene is opened directly (it only claims
    // the instance once the scene is built).
    Text& log = kit::label(e, canvas, "Log", "", {0, -230, 0}, 36, {1000, 60}, Color::rgb(180, 170, 220));
    for (const auto& root : e.roots())
        if (auto* m = root->get<AdsManagerWrapper>()) m->_log = Ref<Text>(log);
    kit::label(e, canvas, "Title", "Ad test", {0, 720, 0}, 90, {1000, 120});
    SceneObject& scripts = e.create("AdScripts", &canvas);
    Ref<SampleScript> s(scripts.add<SampleScript>());
    Ref<AdScript> direct(scripts.add<AdScript>());

    struct Entry {
        const char* name;
        const char* text;
        std::function<void()> press;
    };
    const Entry entries[] = {
        {"Init", "Start ads",
         [s] {
             if (s) s->initialize(true);
         }},
        {"Interstitial", "Interstitial",
         [s] {
             if (s) s->ShowInterstitial();
         }},
        {"Rewarded", "Rewarded",
         [s] {
             if (s) s->ShowRewardedVideo();
         }},
        {"RewardedInter", "Rewarded inter",
         [s] {
             if (s) s->ShowRewardedInter();
         }},
        {"SmartBanner", "Top banner",
         [s] {
             if (s) s->ShowSmartBanner();
         }},
        {"HideBanner", "Hide banner",
         [s] {
             if (s) s->HideBanner();
         }},
        {"RectBanner", "Rect banner",
         [s] {
             if (s) s->ShowRectBanner();
         }},
        {"HideRectBanner", "Hide rect",
         [s] {
             if (s) s->HideRectBanner();
         }},
        {"AppOpen", "App open",
         [s] {
             if (s) s->ShowAppOpen();
         }},
        {"Back", "Back", [] { Scenes::loadScene(kLaunchScene); }},
        {"DirectInterstitial", "Direct inter",
         [direct] {
             if (direct) direct->ShowInterstitial();
         }},
        {"DirectRewarded", "Direct rewarded",
         [direct] {
             if (direct) direct->ShowRewardedVideo();
         }},
    };
    // Two columns, top down; the rect banner's corner (bottom right) stays clear below them.
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        float x = i % 2 == 0 ? -250.f : 250.f;
        float y = 560.f - 140.f * static_cast<float>(i / 2);
        kit::button(e, canvas, entries[i].name, entries[i].text, {x, y, 0}, {460, 120}, kit::kGreen,
                    entries[i].press);
    }
    consentDialog(e, canvas);
}

}  // namespace

void registerAdTestScene(Scenes& scenes) {
    scenes.add("AdTest", [](Engine& e) { buildAdTest(e); });
}

}  // namespace qm
