// The launch scene: the title card over the equipped background, a bar that fills while the
// ads start, then the main menu. Every scene of the game is registered here.
#include "consent/analytics_starter.hpp"
#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "progress/flow/splash_script.hpp"
#include "puzzle/catalogue_cache.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/scene_kit.hpp"
#include "scenes/title_card.hpp"

namespace qm {
namespace {

void buildSplash(Engine& e) {
    kit::services(e);
    kit::adsManager(e);
    kit::camera(e, kit::kNight);
    // A world backdrop, so the title card's bottles stand in front of it.
    kit::backdrop(e, "Backdrop").sprite = kit::backgrounds()[0];
    SceneObject& front = kit::canvas(e, "Canvas");
    buildTitleCard(e, front);

    kit::label(e, front, "Loading", "Loading...", {0, -470, 0}, 50, {800, 80}, Color::rgb(220, 205, 255));
    auto bar = kit::progressBar(e, front, {0, -560, 0}, 720);
    kit::label(e, front, "Footer", "Quillmere  v1.0", {0, -880, 0}, 34, {1000, 50}, Color::rgb(180, 170, 220))
        .sceneObject()
        .add<ScreenAnchor>()
        .bottom = true;

    SceneObject& controller = e.create("Splash");
    controller.add<AnalyticsStarter>();
    auto& splash = controller.add<SplashScript_qm>();
    splash.NextScene = "MainMenu";
    splash.WaitTime = 3;
    splash.fillImg = Ref<Image>(bar.fill);
    splash.percentTxt = Ref<Text>(bar.percent);
}

}  // namespace

void setUpGame(Engine& engine, const std::filesystem::path& levels) {
    registerGameScenes(engine.scenes());
    engine.device().setApplicationIdentifier(std::string(kApplicationIdentifier));
    if (!levels.empty()) playCatalogueFrom(engine, levels);
}

void registerGameScenes(Scenes& scenes) {
    scenes.add(std::string(kLaunchScene), buildSplash);
    registerMainMenuScene(scenes);
    registerLevelSelectionScene(scenes);
    registerGameplayScene(scenes);
    registerLoadingScene(scenes);
    registerAdTestScene(scenes);
}

}  // namespace qm
