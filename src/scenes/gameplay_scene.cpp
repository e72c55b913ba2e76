// The "gameplay" scene: the board's two grids of eight slots, the shared water line, the
// level builder and tap handler, the HUD, the tutorial pages and the level-complete screen.
#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "puzzle/bottle_skins.hpp"
#include "puzzle/catalogue_cache.hpp"
#include "puzzle/game_manager.hpp"
#include "puzzle/level_container.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/scene_data.hpp"
#include "scenes/scene_kit.hpp"
#include "screens/ui_manager.hpp"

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
    // Over resting bottles (glass 2) and under the pouring one (liquid 3, glass 4, created
    // later): a fall into the lower row may pass in front of an upper-row bottle.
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

// A help button with its count badge (child 1) and its watch-an-ad badge (child 2).
SceneObject& helpButton(Engine& e, SceneObject& canvas, const char* name, const char* text, float x,
                        std::function<void()> onClick) {
    Button& b =
        kit::button(e, canvas, name, text, {x, -830, 0}, {300, 130}, kit::kOrange, std::move(onClick));
    SceneObject& o = b.sceneObject();
    SceneObject& badge = e.create("Count", &o);
    badge.setLocalPosition({130, 55, 0});
    auto& disc = badge.add<Image>();
    disc.sprite = kit::circle();
    disc.size = {78, 78};
    disc.color = Color::rgb(239, 71, 111);
    disc.raycastTarget = false;
    kit::label(e, badge, "Value", "0", {0, 0, 0}, 40, {78, 78});
    SceneObject& ad = e.create("WatchAd", &o);
    ad.setLocalPosition({130, 55, 0});
    auto& adDisc = ad.add<Image>();
    adDisc.sprite = kit::circle();
    adDisc.size = {78, 78};
    adDisc.color = Color::rgb(17, 138, 178);
    adDisc.raycastTarget = false;
    kit::label(e, ad, "Value", "AD", {0, 0, 0}, 32, {78, 78});
    ad.setActive(false);
    return o;
}

SceneObject& levelCompleteScreen(Engine& e, SceneObject& canvas, UIManager_qm& hud) {
    SceneObject& screen = e.create("LevelComplete", &canvas);
    auto& dim = screen.add<Image>();
    dim.size = {1080, 1920};
    dim.color = Color{0.05f, 0.02f, 0.12f, 0.72f};
    SceneObject& card = e.create("Card", &screen);
    kit::panel(card, {860, 640}, kit::kCard, 56);
    kit::label(e, card, "Title", "LEVEL COMPLETE!", {0, 190, 0}, 78, {820, 120});
    kit::label(e, card, "Subtitle", "Every colour sorted.", {0, 60, 0}, 48, {820, 80},
               Color::rgb(220, 205, 255));
    kit::button(e, card, "Next", "NEXT LEVEL", {0, -170, 0}, {520, 150}, kit::kGreen,
                [h = Ref<UIManager_qm>(hud)] {
                    if (h) h->NextLevelClick();
                });
    screen.setActive(false);
    return screen;
}

void buildHud(Engine& e, LevelContainer_qm& board) {
    SceneObject& canvas = kit::canvas(e, "Canvas");
    SceneObject& hudObj = e.create("UIManager", &canvas);
    auto& hud = hudObj.add<UIManager_qm>();
    Text& level = kit::label(e, canvas, "LevelText", "LEVEL: 1", {0, 830, 0}, 72, {700, 110});
    level.outlineColor = Color::rgb(90, 50, 140);
    level.outlineWidth = 4;
    board.LevelText = Ref<Text>(level);
    SceneObject& coins = e.create("Coins", &canvas);
    coins.setLocalPosition({380, 830, 0});
    kit::panel(coins, {230, 90}, Color{0, 0, 0, 0.3f}, 45).raycastTarget = false;
    hud.CoinsValue =
        Ref<Text>(kit::label(e, coins, "CoinsValue", "0", {20, 0, 0}, 46, {180, 90}, kit::kCream));
    SceneObject& coinIcon = e.create("Icon", &coins);
    coinIcon.setLocalPosition({-80, 0, 0});
    auto& icon = coinIcon.add<Image>();
    icon.sprite = kit::circle();
    icon.size = {56, 56};
    icon.color = Color::rgb(255, 209, 102);
    icon.raycastTarget = false;

    Ref<UIManager_qm> h(hud);
    hud.hint = Ref<SceneObject>(helpButton(e, canvas, "Hint", "HINT", -200, [h] {
        if (h) h->HintClick();
    }));
    hud.AddTube = Ref<SceneObject>(helpButton(e, canvas, "AddTube", "+TUBE", 200, [h] {
        if (h) h->AddTubeClick();
    }));
    tutorial(e, canvas, board);
    hud.LevelComplete = Ref<SceneObject>(levelCompleteScreen(e, canvas, hud));
}

void buildGameplay(Engine& e) {
    kit::services(e);
    kit::camera(e, kit::kNight);
    SceneObject& bg = e.create("Background");
    auto& glow = bg.add<SpriteRenderer>();
    glow.sprite.name = "@vgradient";
    glow.size = {5.7f, 10.1f};
    glow.color = Color{0.55f, 0.35f, 0.85f, 0.35f};
    glow.sortingOrder = -10;

    e.create("GameManager").add<GameManager>();
    SceneObject& boardObj = e.create("Board");
    // The rows sit low: a pour into the upper row lifts its source about 400 px above it
    // (tools/skins checks every pour of every skin against the HUD and the screen's edges).
    SceneObject& g1 = grid(e, boardObj, "Grid1", -20 / kPixelsPerUnit);
    SceneObject& g2 = grid(e, boardObj, "Grid2", -470 / kPixelsPerUnit);
    SceneObject& line = waterLine(e);

    SceneObject& builder = e.create("LevelContainer");
    auto& board = builder.add<LevelContainer_qm>();
    const auto& palette = shippedPalette(e.assets());
    board.NewColors = palette;
    board.leveldata = gameCatalogue(e.assets(), e.levelsOverride(), palette.size());
    board.Bottledata = bottleEditorOf(shippedSkins(e.assets()));
    board.Grids = {Ref<SceneObject>(g1), Ref<SceneObject>(g2)};
    board.WaterLine = Ref<LineRenderer>(line.get<LineRenderer>());
    buildHud(e, board);
}

}  // namespace

void registerGameplayScene(Scenes& scenes) { scenes.add("gameplay", buildGameplay); }

}  // namespace qm
