// The launch scene: the title card over the equipped background, a bar that fills while the
// ads start, then the main menu. Every scene of the game is registered here.
#include "consent/analytics_starter.hpp"
#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "progress/background_appliers.hpp"
#include "progress/splash_script.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/scene_kit.hpp"
#include "scenes/title_card.hpp"

namespace qm {
namespace kit {

SceneObject& screenBackground(Engine& e, SceneObject& canvas) {
    SceneObject& o = e.create("Background", &canvas);
    auto& img = o.add<Image>();
    img.size = kScreen;
    img.raycastTarget = false;
    SceneObject& layer = e.create("Layer", &canvas);
    auto& glow = layer.add<Image>();
    glow.sprite = picture("backgrounds/bg_layer", 540, 960);
    glow.size = kScreen;
    glow.raycastTarget = false;
    auto& applier = o.add<bgmenu>();
    applier.gameplaybg = backgrounds();
    applier.background = Ref<Image>(img);
    applier.layer = Ref<SceneObject>(layer);
    return o;
}

ProgressBar progressBar(Engine& e, SceneObject& parent, Vec3 at, float width) {
    SceneObject& o = e.create("Progress", &parent);
    o.setLocalPosition(at);
    panel(o, {width + 16, 56}, Color{0, 0, 0, 0.4f}, 28).raycastTarget = false;
    SceneObject& fillObj = e.create("Fill", &o);
    auto& fill = fillObj.add<Image>();
    fill.sprite = roundRect(20);
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.fillAmount = 0;
    fill.size = {width, 40};
    fill.color = kGreen;
    fill.raycastTarget = false;
    Text& percent = label(e, o, "Percent", "0%", {0, -70, 0}, 46, {300, 70});
    return {fill, percent};
}

}  // namespace kit

namespace {

void buildSplash(Engine& e) {
    kit::services(e);
    kit::adsManager(e);
    kit::camera(e, kit::kNight);
    // A world backdrop, so the title card's bottles stand in front of it.
    SceneObject& backdrop = e.create("Backdrop");
    auto& sr = backdrop.add<SpriteRenderer>();
    sr.sprite = kit::backgrounds()[0];
    sr.size = {5.625f, 10};
    sr.sortingOrder = -10;
    SceneObject& front = kit::canvas(e, "Canvas");
    buildTitleCard(e, front);

    kit::label(e, front, "Loading", "Loading...", {0, -470, 0}, 50, {800, 80}, Color::rgb(220, 205, 255));
    auto bar = kit::progressBar(e, front, {0, -560, 0}, 720);
    kit::label(e, front, "Footer", "Quillmere  v1.0", {0, -880, 0}, 34, {1000, 50},
               Color::rgb(180, 170, 220));

    SceneObject& controller = e.create("Splash");
    controller.add<AnalyticsStarter>();
    auto& splash = controller.add<SplashScript_qm>();
    splash.NextScene = "MainMenu";
    splash.WaitTime = 3;
    splash.fillImg = Ref<Image>(bar.fill);
    splash.percentTxt = Ref<Text>(bar.percent);
}

}  // namespace

void registerGameScenes(Scenes& scenes) {
    scenes.add(std::string(kLaunchScene), buildSplash);
    registerMainMenuScene(scenes);
    registerLevelSelectionScene(scenes);
    registerGameplayScene(scenes);
    registerLoadingScene(scenes);
    registerAdTestScene(scenes);
}

}  // namespace qm
