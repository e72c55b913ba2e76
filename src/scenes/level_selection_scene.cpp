// The "LevelSelection" scene: a scrolling grid with one numbered button per level of the
// catalogue, the balance, the way back to the menu, and the loader that opens a level.
#include "ads/scene_loader.hpp"
#include "platform/curve.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "progress/background_appliers.hpp"
#include "puzzle/catalogue_cache.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/scene_data.hpp"
#include "scenes/scene_kit.hpp"
#include "screens/level_selection.hpp"

namespace qm {
namespace {

constexpr float kButton = 176;
constexpr Vec2 kPill{330, 108};              // the frontier button
constexpr float kPillMargin = 24;            // between the pill and the list's foot
constexpr float kLip = 8;                    // the pill's darker lower edge
const Color kInk = Color::rgb(74, 40, 120);  // the pill's label and badge

// A gentle pulse for the frontier level's button, off until the grid turns it on.
void pulse(Animation& a) {
    a.tracks.push_back(
        {Animation::Property::Scale, Curve({{0, 1, 0, 0}, {0.45f, 1.08f, 0, 0}, {0.9f, 1, 0, 0}})});
    a.length = 0.9f;
    a.loop = true;
    a.setEnabled(false);
}

Prefab levelButton() {
    return Prefab{"LevelButton", [](SceneObject& o) {
                      Engine& e = Engine::current();
                      auto& face = o.add<Image>();
                      face.sprite = kit::picture("ui/level_button", 200, 200);
                      face.size = {kButton, kButton};
                      auto& b = o.add<Button>();
                      pulse(o.add<Animation>());
                      auto& click = o.add<OnButtonClick_qm>();
                      b.addListener([c = Ref<OnButtonClick_qm>(click)] {
                          if (c) c->onPlayclick();
                      });
                      Text& number = kit::label(e, o, "Number", "", {0, 6, 0}, 64, {kButton, kButton});
                      number.outlineColor = Color::rgb(60, 36, 110);
                      number.outlineWidth = 3;
                      // The lock covers the number: a locked level shows only its padlock.
                      SceneObject& lock = e.create("Lock", &o);
                      kit::panel(lock, {kButton, kButton}, Color::rgb(58, 44, 104), 40).raycastTarget = false;
                      kit::image(e, lock, "Padlock", kit::uiPicture("lock"), {0, 0, 0}, {92, 92});
                  }};
}

// Two rounded strokes meeting at a point, above or below.
SceneObject& chevron(Engine& e, SceneObject& parent, const char* name, bool up) {
    constexpr float kStroke = 11, kArm = 34;
    const float reach = kArm / 2 * 0.7071f;  // half an arm along each axis, at 45 degrees
    SceneObject& o = e.create(name, &parent);
    for (int side : {-1, 1}) {
        SceneObject& arm = e.create(side < 0 ? "Left" : "Right", &o);
        arm.setLocalPosition({static_cast<float>(side) * (reach - kStroke / 4), 0, 0});
        arm.setLocalRotation((up ? -45.0f : 45.0f) * static_cast<float>(side));
        kit::panel(arm, {kArm, kStroke}, kit::kCream, kStroke / 2).raycastTarget = false;
    }
    return o;
}

// A pill under the foot of the list, clear of its rows: it takes the player to their own level
// and, from there, back to the top. It keeps to the screen's foot, above the banner.
void frontierButton(Engine& e, SceneObject& canvas, SceneObject& manager, ScrollView& list,
                    levelSelection_qm& screen) {
    SceneObject& o = e.create("FrontierButton", &canvas);
    const Vec3 listAt = list.sceneObject().localPosition();
    o.setLocalPosition({0, listAt.y - list.size.y / 2 - kPillMargin - kPill.y / 2, 0});
    o.add<ScreenAnchor>().bottom = true;
    kit::panel(o, kPill, Color::rgb(196, 98, 38), kPill.y / 2);
    SceneObject& face = e.create("Face", &o);
    face.setLocalPosition({0, kLip / 2, 0});
    kit::panel(face, {kPill.x, kPill.y - kLip}, kit::kOrange, (kPill.y - kLip) / 2).raycastTarget = false;
    // The arrow sits in a round badge at the pill's left end; the label fills the rest.
    constexpr float kBadge = kPill.y - kLip - 20;
    SceneObject& badge = e.create("Badge", &o);
    badge.setLocalPosition({-kPill.x / 2 + 10 + kBadge / 2, kLip / 2, 0});
    kit::panel(badge, {kBadge, kBadge}, kInk, kBadge / 2).raycastTarget = false;
    SceneObject& up = chevron(e, badge, "ArrowUp", true);
    SceneObject& down = chevron(e, badge, "ArrowDown", false);
    const float textLeft = -kPill.x / 2 + 20 + kBadge, textRight = kPill.x / 2 - 24;
    Text& label = kit::label(e, o, "Label", "My level", {(textLeft + textRight) / 2, kLip / 2 + 2, 0}, 48,
                             {textRight - textLeft, kPill.y - kLip}, kInk);

    auto& jump = manager.add<FrontierJump>();
    jump.screen = Ref<levelSelection_qm>(screen);
    jump.list = Ref<ScrollView>(list);
    jump.button = Ref<SceneObject>(o);
    jump.label = Ref<Text>(label);
    jump.arrowUp = Ref<SceneObject>(up);
    jump.arrowDown = Ref<SceneObject>(down);
    o.add<Button>().addListener([j = Ref<FrontierJump>(jump)] {
        if (j) j->onJumpClick();
    });
}

// Dims the grid and takes presses until the loading screen, which brings the caption and the
// bar, has faded in over it; a caption here would show through that fade as a second one.
SceneObject& loadingOverlay(Engine& e, SceneObject& canvas) {
    SceneObject& o = e.create("LoadingOverlay", &canvas);
    kit::dimmer(e, o, "Dim", 0.5f);
    o.setActive(false);
    return o;
}

void buildLevelSelection(Engine& e) {
    kit::services(e);
    kit::adsManager(e);
    kit::camera(e, kit::kNight);
    SceneObject& canvas = kit::canvas(e, "Canvas");
    SceneObject& bg = kit::screenBackground(e, canvas);

    SceneObject& managerObj = e.create("LevelSelection", &canvas);
    managerObj.add<SceneLoader>();
    auto& screen = managerObj.add<levelSelection_qm>();
    Ref<levelSelection_qm> s(screen);

    SceneObject& top = e.create("TopBar", &canvas);
    top.setLocalPosition({0, 850, 0});
    auto& topEdge = top.add<ScreenAnchor>();  // its band spans a wider screen too
    topEdge.top = topEdge.left = topEdge.right = true;
    kit::panel(top, {1080, 180}, Color{0.08f, 0.05f, 0.18f, 0.55f}, 0).raycastTarget = false;
    kit::iconButton(e, top, "Back", "back", {-440, 0, 0}, 120, kit::kCard, [s] {
        if (s) s->onbackClick();
    });
    Text& title = kit::label(e, top, "Title", "LEVELS", {-40, 0, 0}, 80, {500, 120});
    title.outlineColor = Color::rgb(90, 50, 140);
    title.outlineWidth = 4;
    screen.cointext = Ref<Text>(kit::coinCounter(e, top, "Coins", {350, 0, 0}));

    // Between the top bar and the frontier button over the bottom banner.
    SceneObject& view = e.create("Scroll", &canvas);
    view.setLocalPosition({0, 67.5f, 0});
    auto& sv = view.add<ScrollView>();
    sv.size = {1040, 1355};
    auto& stretch = view.add<ScreenAnchor>();  // a taller screen shows more rows
    stretch.top = stretch.bottom = true;
    view.add<setscrollreacttoabove>();
    SceneObject& area = e.create("SpawnArea", &view);
    auto& grid = area.add<GridLayout>();
    grid.cellSize = {kButton, kButton};
    grid.spacing = {24, 24};
    grid.constraintCount = 5;
    grid.centerLastRow = false;
    sv.content = Ref<SceneObject>(area);
    frontierButton(e, canvas, managerObj, sv, screen);

    const auto& catalogue =
        gameCatalogue(e.assets(), catalogueOverride(e), shippedPalette(e.assets()).size());
    screen.TotalLevelsbuttons = static_cast<int>(catalogue->Levels.size());
    screen.levelsUnlockLevel = static_cast<int>(catalogue->Levels.size());
    screen.selectedsprite = kit::picture("ui/level_current", 200, 200);
    screen.SpawnArea = Ref<SceneObject>(area);
    screen.levelbuttonprefab = levelButton();
    screen.loading = Ref<SceneObject>(loadingOverlay(e, canvas));
    screen.gameplaybg = kit::backgrounds();
    screen.background = Ref<Image>(bg.get<Image>());
}

}  // namespace

void registerLevelSelectionScene(Scenes& scenes) { scenes.add("LevelSelection", buildLevelSelection); }

}  // namespace qm
