// The HUD's content. The helps sit in the top rows, clear of the bottom banner and of the
// board's pours; dialogs keep above the rectangle banner that shows with them.
#include "scenes/gameplay_hud_scene.hpp"

#include <tuple>

#include "platform/curve.hpp"
#include "platform/ui.hpp"
#include "puzzle/level_container.hpp"
#include "puzzle/stuck_detector.hpp"
#include "scenes/scene_kit.hpp"
#include "screens/game_play_panel.hpp"
#include "screens/level_complete_reward.hpp"
#include "screens/stuck_panel.hpp"
#include "screens/ui_manager.hpp"

namespace qm {
namespace {

const Color kPink = Color::rgb(239, 71, 111);
const Color kBlue = Color::rgb(17, 138, 178);
const Color kViolet = Color::rgb(98, 80, 150);

// A badge in the corner of a help button: the count (child 1) or the video offer (child 2).
SceneObject& badge(Engine& e, SceneObject& button, const char* name, Color color) {
    SceneObject& o = e.create(name, &button);
    o.setLocalPosition({58, 58, 0});
    auto& disc = o.add<Image>();
    disc.sprite = kit::circle();
    disc.size = {70, 70};
    disc.color = color;
    // The badge lies over its button, so it must not take the clicks meant for the button.
    disc.raycastTarget = false;
    return o;
}

// Keeps a help button reading as itself while it cannot be pressed (during a pour, after a
// hint): its face, icon and badges dimmed together, opaque, instead of a see-through disc.
class HelpButtonLook : public Component {
    QM_COMPONENT(HelpButtonLook)
public:
    Ref<Image> face;
    std::vector<Ref<Image>> marks;  // the icon and the badges' discs and pictures
    Color faceColor;

    void update() override {
        const Button* b = sceneObject().get<Button>();
        const bool on = !b || b->interactable;
        if (face) set(*face, on ? faceColor : dimmed(faceColor));
        for (const Ref<Image>& m : marks)
            if (m) {
                Color c = m->color;
                c.a = on ? 1.0f : 0.55f;
                set(*m, c);
            }
    }
    // The same colour with its light and strength taken down, toward the HUD's violet.
    static Color dimmed(Color c) {
        const Color toward = Color::rgb(150, 130, 180);
        const float k = 0.45f;
        return Color{c.r + (toward.r - c.r) * k, c.g + (toward.g - c.g) * k, c.b + (toward.b - c.b) * k, 1};
    }

private:
    static void set(Image& img, Color c) {
        if (!(img.color == c)) img.color = c;
    }
};
void HelpButtonLook::describe(TypeBuilder<HelpButtonLook>&) {}
QM_REGISTER(HelpButtonLook);

SceneObject& helpButton(Engine& e, SceneObject& parent, const char* name, const char* icon,
                        const char* caption, float x, std::function<void()> onClick) {
    constexpr float kSize = 150;
    SceneObject& o = e.create(name, &parent);
    o.setLocalPosition({x, 0, 0});
    // The button's own image only takes the presses; the face is drawn by its first child, so
    // the look while it cannot be pressed is this button's own (HelpButtonLook).
    auto& catcher = o.add<Image>();
    catcher.sprite = kit::roundRect(kSize / 2.6f);
    catcher.size = {kSize, kSize};
    catcher.color = Color{1, 1, 1, 0};
    auto& look = o.add<HelpButtonLook>();
    look.faceColor = kit::kOrange;
    // Child 0 is the face with the icon; the badges follow at 1 and 2, then the caption.
    SceneObject& faceObj = e.create("Face", &o);
    auto& face = faceObj.add<Image>();
    face.sprite = kit::roundRect(kSize / 2.6f);
    face.type = Image::Type::Sliced;
    face.size = {kSize, kSize};
    face.color = kit::kOrange;
    face.raycastTarget = false;
    look.face = Ref<Image>(face);
    Image& glyph =
        kit::image(e, faceObj, "Icon", kit::uiPicture(icon), {0, 0, 0}, {kSize * 0.62f, kSize * 0.62f});
    glyph.raycastTarget = false;
    look.marks.emplace_back(glyph);
    SceneObject& count = badge(e, o, "Count", kPink);
    look.marks.emplace_back(*count.get<Image>());
    kit::label(e, count, "Value", "0", {0, 0, 0}, 38, {70, 70});
    SceneObject& ad = badge(e, o, "WatchAd", kBlue);
    look.marks.emplace_back(*ad.get<Image>());
    look.marks.emplace_back(kit::image(e, ad, "Icon", kit::uiPicture("ad"), {0, 0, 0}, {48, 48}));
    ad.setActive(false);
    kit::edged(kit::label(e, o, "Caption", caption, {0, -105, 0}, 34, {230, 50}, kit::kCream));
    o.add<Button>().addListener(std::move(onClick));
    return o;
}

// An offer to watch a video for one help: `code` is the grant it asks the panel for.
SceneObject& offer(Engine& e, SceneObject& canvas, const char* name, const char* title, const char* text,
                   const char* icon, int code, UIManager_qm& hud) {
    // Built hidden, with two ways out. Both hide the offer and ask the HUD for the banner again;
    // only Watch goes on to request the video. The handlers outlive this function, so they capture
    // Refs and test them before use.
    SceneObject& o = e.create(name, &canvas);
    kit::dimmer(e, o, "Dim");
    SceneObject& box = kit::card(e, o, "Card", title, {0, 330, 0}, {860, 780});
    kit::image(e, box, "Icon", kit::uiPicture(icon), {0, 150, 0}, {200, 200});
    kit::label(e, box, "Text", text, {0, -20, 0}, 46, {760, 130});
    Ref<UIManager_qm> h(hud);
    Ref<SceneObject> self(o);
    kit::videoButton(e, box, "Watch", "WATCH", {0, -180, 0}, {460, 130}, [h, self, code] {
        if (self) self->setActive(false);
        if (h) h->ShowBannerAd();
        // The panel is looked up at the click, so the offer needs no link to it when built; if
        // none is found, no video is requested.
        if (auto* panel = Engine::current().findObjectOfType<GamePlayPanel_qm>())
            panel->OnClickRewardAd(code);
    });
    kit::iconButton(e, box, "Close", "close", {380, 340, 0}, 100, kPink, [h, self] {
        if (self) self->setActive(false);
        if (h) h->ShowBannerAd();
    });
    o.setActive(false);
    return o;
}

SceneObject& pauseDialog(Engine& e, SceneObject& canvas, UIManager_qm& hud) {
    SceneObject& o = e.create("Pause", &canvas);
    kit::dimmer(e, o, "Dim");
    SceneObject& box = kit::card(e, o, "Card", "PAUSED", {0, 330, 0}, {820, 860});
    Ref<UIManager_qm> h(hud);
    // One row per button, so the loop below can build all four. The rows sit 150 apart at y 190,
    // 40, -110 and -260, which leaves 30 between buttons 120 high.
    struct Entry {
        const char* name;
        const char* text;
        Color color;
        void (UIManager_qm::*op)();
    } entries[] = {{"Resume", "RESUME", kit::kGreen, &UIManager_qm::resumeClick},
                   {"Retry", "RETRY", kit::kOrange, &UIManager_qm::RetryClick},
                   {"Levels", "LEVELS", kViolet, &UIManager_qm::OnstagClick},
                   {"Menu", "MAIN MENU", kViolet, &UIManager_qm::OnMenuClick}};
    for (int i = 0; i < 4; ++i)
        kit::button(e, box, entries[i].name, entries[i].text, {0, 190.0f - 150.0f * static_cast<float>(i), 0},
                    {540, 120}, entries[i].color, [h, op = entries[i].op] {
                        // op was copied into the capture because entries is a local array that is
                        // gone by the time of a click. The built-in ->* needs a plain pointer,
                        // hence h.get().
                        if (h) (h.get()->*op)();
                    });
    o.setActive(false);
    return o;
}

}  // namespace

// Creates the HUD component first, since the buttons' handlers capture a Ref to it, then fills its
// Refs as each part is built. It must run before buildStuckPanel, which reads the pause box and
// both offers from the HUD.
UIManager_qm& buildHud(Engine& e, SceneObject& canvas, LevelContainer_qm& board) {
    SceneObject& hudObj = e.create("UIManager", &canvas);
    auto& hud = hudObj.add<UIManager_qm>();
    hud.gameplaybg = kit::backgrounds();
    Ref<UIManager_qm> h(hud);
    // Nothing keeps a reference to this panel here: the video offers and the Skip button find it
    // by type when clicked.
    e.create("GamePlayPanel", &canvas).add<GamePlayPanel_qm>();

    SceneObject& top = e.create("TopBar", &canvas);
    top.setLocalPosition({0, 860, 0});
    top.add<ScreenAnchor>().top = true;
    kit::iconButton(e, top, "Menu", "home", {-440, 0, 0}, 120, kit::kCard, [h] {
        if (h) h->OnMenuClick();
    });
    Text& level = kit::label(e, top, "LevelText", "LEVEL: 1", {-40, 0, 0}, 72, {560, 110});
    level.outlineColor = Color::rgb(90, 50, 140);
    level.outlineWidth = 4;
    // The level text is handed to the board, not to the HUD; "LEVEL: 1" is just its opening text.
    board.LevelText = Ref<Text>(level);
    hud.CoinsValue = Ref<Text>(kit::coinCounter(e, top, "Coins", {350, 0, 0}));

    SceneObject& row = e.create("Controls", &canvas);
    row.setLocalPosition({0, 690, 0});
    row.add<ScreenAnchor>().top = true;
    kit::iconButton(e, row, "Pause", "pause", {-440, 0, 0}, 120, kit::kCard, [h] {
        if (h) h->pauseClick();
    });
    kit::iconButton(e, row, "Retry", "retry", {-300, 0, 0}, 120, kit::kCard, [h] {
        if (h) h->RetryClick();
    });
    hud.hint = Ref<SceneObject>(helpButton(e, row, "Hint", "hint", "Hint", -105, [h] {
        if (h) h->HintClick();
    }));
    hud.AddTube = Ref<SceneObject>(helpButton(e, row, "AddTube", "tube", "Tube", 105, [h] {
        if (h) h->AddTubeClick();
    }));
    // The helps appear once the third level is reached; the HUD shows them from then on.
    hud.hint->setActive(false);
    hud.AddTube->setActive(false);
    // Skipping asks for a video first: grant 4 skips the level once it has been watched.
    kit::iconButton(e, row, "Skip", "skip", {300, 0, 0}, 120, kit::kCard, [] {
        if (auto* panel = Engine::current().findObjectOfType<GamePlayPanel_qm>()) panel->OnClickRewardAd(4);
    });
    kit::iconButton(e, row, "Levels", "levels", {440, 0, 0}, 120, kit::kCard, [h] {
        if (h) h->OnstagClick();
    });

    // The number before hud is the grant requested once Watch is pressed: 3 for a hint, 2 for a
    // tube.
    hud.WatchHintAd = Ref<SceneObject>(offer(e, canvas, "WatchHintAd", "OUT OF HINTS",
                                             "Watch a short video\nfor one more hint.", "hint", 3, hud));
    hud.WatchtubeAd = Ref<SceneObject>(offer(e, canvas, "WatchtubeAd", "OUT OF TUBES",
                                             "Watch a short video\nfor one more tube.", "tube", 2, hud));
    hud.pausebox = Ref<SceneObject>(pauseDialog(e, canvas, hud));
    return hud;
}

namespace {

// The reward bar's bands, left to right: where each ends and what it multiplies by.
struct Band {
    // A fraction of the bar's width from 0 to 1. A band starts where the previous one ends, so the
    // ends must rise and the last must be 1 to fill the bar.
    float end;
    const char* text;
    Color color;
};
// These numbers size, colour and label the painted bar; nothing here passes them to the slider or
// the reward panel, so changing a band changes only what the player sees.
const Band kBands[] = {{0.135f, "x2", Color::rgb(17, 138, 178)},
                       {0.351f, "x3", Color::rgb(72, 199, 116)},
                       {0.631f, "x5", Color::rgb(255, 190, 60)},
                       {0.86f, "x3", Color::rgb(72, 199, 116)},
                       {1.0f, "x2", Color::rgb(17, 138, 178)}};
// Shared by the painted bands and the slider, so that a slider value and a band end of the same
// fraction fall on the same spot.
constexpr float kBarWidth = 760;

// The bar: one raised, rounded block per band (a darker side under a face, a gap between blocks)
// with its multiplier on it, and a needle of two pointers, one over the bar and one under it,
// that never crosses a block's label.
Slider& rewardBar(Engine& e, SceneObject& parent, float y) {
    constexpr float kHeight = 72, kGap = 8, kDepth = 7;
    SceneObject& bar = e.create("Bar", &parent);
    bar.setLocalPosition({0, y, 0});
    float start = 0;
    for (const Band& b : kBands) {
        SceneObject& seg = e.create(b.text, &bar);
        float w = (b.end - start) * kBarWidth;
        seg.setLocalPosition({-kBarWidth / 2 + (start + b.end) / 2 * kBarWidth, 0, 0});
        const Color side{b.color.r * 0.62f, b.color.g * 0.62f, b.color.b * 0.62f, 1};
        for (const auto& [part, color, at, h] : {std::tuple{"Side", side, -kDepth / 2, kHeight - kDepth},
                                                 std::tuple{"Face", b.color, kDepth / 2, kHeight - kDepth}}) {
            Image& img = kit::image(e, seg, part, kit::roundRect(22), {0, at, 0}, {w - kGap, h}, color);
            img.type = Image::Type::Sliced;
            img.raycastTarget = false;
        }
        kit::label(e, *seg.find("Face"), "Label", b.text, {0, 0, 0}, 38, {w - kGap, kHeight - kDepth},
                   kit::kNight);
        start = b.end;
    }
    SceneObject& sliderObj = e.create("Slider", &bar);
    auto& slider = sliderObj.add<Slider>();
    slider.size = {kBarWidth, kHeight};
    slider.interactable = false;
    slider.raycastTarget = false;
    SceneObject& handle = e.create("Handle", &sliderObj);
    // Pointing down at the bar from above, and up at it from below (the triangle mark points up).
    for (const auto& [part, at] :
         {std::pair{"Pointer", kHeight / 2 + 20}, std::pair{"PointerBelow", -kHeight / 2 - 20}}) {
        Image& tip = kit::image(e, handle, part, Sprite::mark(3), {0, at, 0}, {46, 38}, kit::kCream);
        tip.raycastTarget = false;
        if (at > 0) tip.sceneObject().setLocalScale({1, -1, 1});
    }
    slider.handle = Ref<SceneObject>(handle);
    // The sweep: across and back in 2.2 s, without end, until the player stops it.
    auto& sweep = sliderObj.add<Animation>();
    sweep.tracks.push_back({Animation::Property::SliderValue,
                            Curve({{0, 0, 0, 0.9f}, {1.1f, 1, 0.9f, -0.9f}, {2.2f, 0, -0.9f, 0}})});
    sweep.length = 2.2f;
    sweep.loop = true;
    return slider;
}

SceneObject& spinningGlow(Engine& e, SceneObject& parent, Vec3 at) {
    SceneObject& o = e.create("Spin", &parent);
    o.setLocalPosition(at);
    auto& rays = o.add<Image>();
    rays.sprite = kit::uiPicture("rays", 512);
    rays.size = {300, 300};
    rays.color = Color{1, 0.9f, 0.5f, 0.8f};
    rays.raycastTarget = false;
    auto& turn = o.add<Animation>();
    // One full turn in 6 s. It ends at the angle it began with, so the loop shows no seam as long
    // as the length below matches the last key.
    turn.tracks.push_back({Animation::Property::Rotation, Curve::linear(0, 0, 6, -360)});
    turn.length = 6;
    turn.loop = true;
    return o;
}

}  // namespace

SceneObject& buildLevelComplete(Engine& e, SceneObject& canvas, UIManager_qm& hud) {
    SceneObject& screen = e.create("LevelComplete", &canvas);
    screen.setActive(false);  // its reward panel starts its clock when the screen shows
    kit::dimmer(e, screen, "Dim");
    SceneObject& box = kit::card(e, screen, "Card", "LEVEL COMPLETE!", {0, 330, 0}, {920, 1000});
    const float starX[3] = {-180, 0, 180}, starY[3] = {320, 350, 320}, starSize[3] = {140, 180, 140};
    auto& stars = box.add<LevelCompleteStars>();
    for (int i = 0; i < 3; ++i)
        stars.stars[static_cast<std::size_t>(i)] =
            Ref<SceneObject>(kit::image(e, box, ("Star" + std::to_string(i)).c_str(), kit::uiPicture("star"),
                                        {starX[i], starY[i], 0}, {starSize[i], starSize[i]})
                                 .sceneObject());
    kit::label(e, box, "Hint", "Stop the bar for a bigger reward!", {0, 200, 0}, 42, {860, 70},
               Color::rgb(220, 205, 255));

    SceneObject& panelObj = e.create("RewardPanel", &box);
    auto& reward = panelObj.add<levelcompeletedoublereward>();
    Ref<levelcompeletedoublereward> r(reward);
    reward.slid = Ref<Slider>(rewardBar(e, panelObj, 84));
    reward.spin = Ref<SceneObject>(spinningGlow(e, panelObj, {-80, -70, 0}));
    kit::image(e, panelObj, "Coin", kit::uiPicture("coin"), {-80, -70, 0}, {120, 120});
    Text& amount =
        kit::label(e, panelObj, "Amount", "100", {80, -70, 0}, 96, {260, 130}, Color::rgb(255, 209, 102));
    amount.outlineColor = Color::rgb(120, 70, 20);
    amount.outlineWidth = 4;
    reward.doublerewardtext = Ref<Text>(amount);
    Button& claim = kit::videoButton(e, panelObj, "Claim", "CLAIM", {0, -230, 0}, {560, 140}, [r] {
        if (r) r->CollectAdRewardClick();
    });
    reward.doublerewardbutton = Ref<SceneObject>(claim.sceneObject());
    // The way without a video: second to the claim, but a button that stands out on the card.
    kit::button(e, panelObj, "Collect", "Collect 50", {0, -390, 0}, {480, 100}, kit::kLavender, [r] {
        if (r) r->CollectRewardClick();
    });

    // A short flash over the card when coins come in.
    SceneObject& flash = e.create("Reward", &screen);
    kit::edged(kit::label(e, flash, "Text", "+ coins!", {0, 0, 0}, 90, {800, 140}, Color::rgb(255, 209, 102)),
               5);
    flash.setActive(false);
    hud.Reward = Ref<SceneObject>(flash);
    hud.LevelComplete = Ref<SceneObject>(screen);
    return screen;
}

// The panel component sits on the outer object, which stays active, and only the inner dialog is
// hidden. Hiding the dialog therefore does not deactivate the panel that has to open it again.
SceneObject& buildStuckPanel(Engine& e, SceneObject& canvas, UIManager_qm& hud, StuckDetector& detector) {
    SceneObject& o = e.create("Stuck", &canvas);
    auto& panel = o.add<StuckPanel_qm>();
    panel.detector = Ref<StuckDetector>(detector);
    panel.hud = Ref<UIManager_qm>(hud);
    // These Refs are read now, not when the panel opens, so the HUD must already hold all four:
    // three come from buildHud, LevelComplete from buildLevelComplete. One filled in later would
    // be missing from the list.
    panel.heldBackBy = {hud.pausebox, hud.WatchtubeAd, hud.WatchHintAd, hud.LevelComplete};
    SceneObject& dialog = e.create("Dialog", &o);
    kit::dimmer(e, dialog, "Dim");
    SceneObject& box = kit::card(e, dialog, "Card", "Stuck!", {0, 330, 0}, {860, 640});
    kit::image(e, box, "Icon", kit::uiPicture("retry"), {0, 130, 0}, {150, 150});
    kit::label(e, box, "Text", "No pours can finish this board.", {0, -20, 0}, 44, {800, 120});
    Ref<StuckPanel_qm> p(panel);
    // One row: the tube beside the retry when the tube would save the board, the retry alone
    // in the middle otherwise (the panel moves it).
    Button& tube = kit::button(e, box, "AddTube", "ADD TUBE", {-200, -190, 0}, {370, 120}, kit::kGreen, [p] {
        if (p) p->AddTubeClick();
    });
    Button& retry = kit::button(e, box, "Retry", "RETRY", {200, -190, 0}, {370, 120}, kit::kOrange, [p] {
        if (p) p->RetryClick();
    });
    kit::iconButton(e, box, "Close", "close", {380, 260, 0}, 100, kPink, [p] {
        if (p) p->CloseClick();
    });
    // The panel needs both buttons as objects, not just their clicks, because it rearranges the
    // row to suit the detector's answer.
    panel.retryButton = Ref<SceneObject>(retry.sceneObject());
    panel.dialog = Ref<SceneObject>(dialog);
    panel.tubeButton = Ref<SceneObject>(tube.sceneObject());
    dialog.setActive(false);
    return o;
}

}  // namespace qm
