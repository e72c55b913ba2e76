// The "gameplay" scene: the board's two grids of eight slots, the shared water line, the
// level builder and tap handler, the stuck detector, the HUD, the tutorial pages, the
// level-complete screen and the stuck panel.
#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "puzzle/board_layout.hpp"
#include "puzzle/bottle_skins.hpp"
#include "puzzle/catalogue_cache.hpp"
#include "puzzle/game_manager.hpp"
#include "puzzle/level_container.hpp"
#include "puzzle/stuck_detector.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/gameplay_hud_scene.hpp"
#include "scenes/scene_data.hpp"
#include "scenes/scene_kit.hpp"
#include "screens/ui_manager.hpp"
#include "services/ad_sdk.hpp"

namespace qm {
namespace {

constexpr float kPixelsPerUnit = 192;  // reference pixels per world unit (camera size 5)

// A grid lays its slots out in reference pixels; slots scale back to world units.
SceneObject& grid(Engine& e, SceneObject& board, const char* name, float y) {
    SceneObject& g = e.create(name, &board);
    g.setLocalPosition({0, y, 0});
    g.setLocalScale({1 / kPixelsPerUnit, 1 / kPixelsPerUnit, 1});
    auto& layout = g.add<GridLayout>();
    layout.cellSize = {120, 430};
    layout.spacing = {26, 0};
    for (int i = 0; i < 8; ++i) {
        SceneObject& slot = e.create("Slot" + std::to_string(i), &g);
        slot.setLocalScale({kPixelsPerUnit, kPixelsPerUnit, 1});
        slot.setActive(false);
    }
    return g;
}

SceneObject& waterLine(Engine& e) {
    SceneObject& o = e.create("WaterLine");
    auto& line = o.add<LineRenderer>();
    line.startWidth = line.endWidth = 0.085f;
    // Over every resting bottle (glass and cap 2) and under the pouring one (liquid 3, glass 4,
    // created later), so the stream leaves its mouth in front of the rest of the board.
    line.sortingOrder = 3;
    line.material.shader = "Stream";
    line.setPositionCount(2);
    line.setEnabled(false);
    return o;
}

const char* kTutorialPages[7] = {"Tap a bottle to lift it.",
                                 "Tap another bottle to pour into it.",
                                 "Liquid pours onto the same colour...",
                                 "...or into an empty bottle.",
                                 "A bottle holds four layers.",
                                 "Fill a bottle with one colour to seal it.",
                                 "Seal every colour to finish the level!"};

SceneObject& tutorial(Engine& e, SceneObject& canvas, LevelContainer_qm& board) {
    SceneObject& t = e.create("Tutorial", &canvas);
    t.setLocalPosition({0, -560, 0});
    kit::panel(t, {980, 300}, Color{0.12f, 0.08f, 0.25f, 0.92f}, 40);
    SceneObject& pages = e.create("Pages", &t);
    pages.setLocalPosition({0, 50, 0});
    for (int i = 0; i < 7; ++i) {
        Text& page = kit::label(e, pages, ("Page" + std::to_string(i)).c_str(), kTutorialPages[i], {0, 0, 0},
                                50, {920, 120});
        page.sceneObject().setActive(i == 0);
    }
    kit::button(e, t, "Next", "NEXT", {0, -80, 0}, {300, 100}, kit::kGreen,
                [b = Ref<LevelContainer_qm>(board)] {
                    if (b) b->ontutorialnextclick();
                });
    t.setActive(false);
    board.tutorial = Ref<SceneObject>(t);
    board.tutorialInfo = Ref<SceneObject>(pages);
    return t;
}

void buildGameplay(Engine& e) {
    kit::services(e);
    kit::adsManager(e);
    kit::camera(e, kit::kNight);
    SpriteRenderer& backdrop = kit::backdrop(e, "Background");

    e.create("GameManager").add<GameManager>();
    SceneObject& boardObj = e.create("Board");
    // The rows' spacing as designed for a full board; BoardLayout scales and spreads them to
    // the room between the HUD and the banner once the level's bottles are in.
    SceneObject& g1 = grid(e, boardObj, "Grid1", 225 / kPixelsPerUnit);
    SceneObject& g2 = grid(e, boardObj, "Grid2", -225 / kPixelsPerUnit);
    SceneObject& line = waterLine(e);
    auto& layout = boardObj.add<BoardLayout>();
    layout.Grids = {Ref<SceneObject>(g1), Ref<SceneObject>(g2)};
    layout.stream = Ref<LineRenderer>(line.get<LineRenderer>());
    // The bottom banner that the HUD asks for; dialogs with the larger one cover the board.
    layout.bannerHeight = BannerSize::smartBanner().referencePixels().y;

    SceneObject& builder = e.create("LevelContainer");
    auto& board = builder.add<LevelContainer_qm>();
    const auto& palette = shippedPalette(e.assets());
    board.NewColors = palette;
    board.leveldata = gameCatalogue(e.assets(), catalogueOverride(e), palette.size());
    board.Bottledata = bottleEditorOf(shippedSkins(e.assets()));
    board.Grids = {Ref<SceneObject>(g1), Ref<SceneObject>(g2)};
    board.WaterLine = Ref<LineRenderer>(line.get<LineRenderer>());
    // Judges the board after the builder has laid it out and after every pour.
    auto& detector = e.create("StuckDetector").add<StuckDetector>();
    SceneObject& canvas = kit::canvas(e, "Canvas");
    UIManager_qm& hud = buildHud(e, canvas, board);
    hud.background = Ref<SpriteRenderer>(backdrop);
    layout.hud = Ref<SceneObject>(canvas.find("Controls"));
    layout.footer = Ref<SceneObject>(tutorial(e, canvas, board));
    board.Layout = Ref<BoardLayout>(layout);
    buildLevelComplete(e, canvas, hud);
    buildStuckPanel(e, canvas, hud, detector);
}

}  // namespace

void registerGameplayScene(Scenes& scenes) { scenes.add("gameplay", buildGameplay); }

}  // namespace qm
