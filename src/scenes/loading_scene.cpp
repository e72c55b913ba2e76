// The "Loading" scene between levels: the next level's number over a turning glow, a bar
// that fills while the rectangle banner shows, then the board.
#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "progress/background_appliers.hpp"
#include "progress/flow/qm_loading.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/scene_kit.hpp"

namespace qm {

// Shows the level about to be played, as the board will read it.
class NextLevelLabel : public Component {
    QM_COMPONENT(NextLevelLabel)
public:
    void start() override {
        if (auto* t = sceneObject().get<Text>())
            t->text = "LEVEL " + std::to_string(readInt(keys::levelvalue1));
    }
};
void NextLevelLabel::describe(TypeBuilder<NextLevelLabel>&) {}
QM_REGISTER(NextLevelLabel);

namespace {

const char* kTips[] = {"Tip: an empty bottle takes any colour.", "Tip: stuck? A hint pours for you.",
                       "Tip: an extra tube gives you room to think."};
constexpr int kHelpsUnlock = 3;  // the HUD shows hints and extra tubes once this level is unlocked

// A tip for the level about to be played: the helps only once the player has them.
const char* tipFor(int level, int unlocked) {
    if (unlocked < kHelpsUnlock) return kTips[0];
    return kTips[(level % 3 + 3) % 3];
}

void buildLoading(Engine& e) {
    kit::services(e);
    kit::camera(e, kit::kNight);
    // A world backdrop that always shows the third picture of its list.
    kit::backdrop(e, "Backdrop").sceneObject().add<bgChanger>().bg1 = kit::backgrounds();

    SceneObject& canvas = kit::canvas(e, "Canvas");
    // The turning rays behind the tube: one emblem, drawn as one piece.
    SceneObject& emblem = e.create("Emblem", &canvas);
    emblem.setLocalPosition({0, 260, 0});
    SceneObject& glow = e.create("Glow", &emblem);
    auto& rays = glow.add<Image>();
    rays.sprite = kit::uiPicture("rays", 512);
    rays.size = {760, 760};
    rays.color = Color{1, 0.92f, 0.6f, 0.55f};
    rays.raycastTarget = false;
    glow.add<rotatescript>().speed = -0.6f;
    kit::image(e, emblem, "Bottle", kit::uiPicture("tube"), {0, 0, 0}, {260, 260});

    Text& level = kit::label(e, canvas, "Level", "LEVEL", {0, 620, 0}, 110, {1000, 160});
    level.outlineColor = Color::rgb(90, 50, 140);
    level.outlineWidth = 6;
    level.sceneObject().add<NextLevelLabel>();
    // Room for two lines, clear of the bar below.
    kit::edged(kit::label(e, canvas, "Tip", tipFor(readInt(keys::levelvalue1), readInt(keys::unlock)),
                          {0, -45, 0}, 44, {960, 120}, kit::kCream));
    auto bar = kit::progressBar(e, canvas, {0, -170, 0}, 720);

    SceneObject& controller = e.create("Loading");
    auto& loading = controller.add<qm_Loading>();
    loading.NextScene = "gameplay";
    loading.WaitTime = 2;
    loading.fillImg = Ref<Image>(bar.fill);
    loading.percentTxt = Ref<Text>(bar.percent);
}

}  // namespace

void registerLoadingScene(Scenes& scenes) { scenes.add("Loading", buildLoading); }

}  // namespace qm
