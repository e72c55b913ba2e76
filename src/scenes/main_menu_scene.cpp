// The "MainMenu" scene: play, the coin labels, the five switches, privacy and rating links,
// the consent dialog, and the shop window with its background, bottle and coin panels.
#include "consent/gdpr_script.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/scene_kit.hpp"
#include "scenes/shop_window.hpp"
#include "scenes/transfer_window.hpp"
#include "screens/game_play_panel.hpp"
#include "screens/main_menu_manager.hpp"
#include "screens/transfer_panel.hpp"

namespace qm {
namespace {

// One switch: its icon and name over the on/off picture, which is the button.
Image& switchControl(Engine& e, SceneObject& parent, const char* name, const char* icon, const char* caption,
                     float x, std::function<void()> onClick) {
    SceneObject& o = e.create(name, &parent);
    o.setLocalPosition({x, 0, 0});
    if (icon) kit::image(e, o, "Icon", kit::uiPicture(icon), {0, 70, 0}, {96, 96});
    kit::edged(kit::label(e, o, "Caption", caption, {0, 0, 0}, 36, {200, 50}, kit::kLavender));
    SceneObject& toggle = e.create("Switch", &o);
    toggle.setLocalPosition({0, -70, 0});
    auto& img = toggle.add<Image>();
    img.sprite = kit::picture("ui/switch_on", 180, 100);
    img.size = {180, 100};
    toggle.add<Button>().addListener(std::move(onClick));
    return img;
}

// The reduce-motion switch's icon: a ball with the lines of its speed behind it, in the icons'
// cream, drawn from plain shapes.
void motionIcon(Engine& e, SceneObject& control) {
    SceneObject& icon = e.create("Icon", &control);
    icon.setLocalPosition({0, 70, 0});
    kit::image(e, icon, "Ball", Sprite::circle(), {20, 0, 0}, {48, 48}, kit::kCream);
    const float lengths[3] = {30, 40, 30};
    for (int i = 0; i < 3; ++i) {
        kit::image(e, icon, ("Line" + std::to_string(i)).c_str(), Sprite{},
                   {-32 + (40 - lengths[i]) / 2, 16.0f - 16 * static_cast<float>(i), 0}, {lengths[i], 9},
                   kit::kCream);
    }
}

// The script sits on the holder and the dialog is a child of it, so switching the dialog off
// leaves the script's own object active.
void consentDialog(Engine& e, SceneObject& canvas) {
    SceneObject& holder = e.create("Consent", &canvas);
    auto& gdpr = holder.add<GDPRScript>();
    SceneObject& dialog = e.create("GDPR", &holder);
    kit::dimmer(e, dialog, "Dim");
    SceneObject& box = kit::card(e, dialog, "Card", "Your privacy", {0, 300, 0}, {900, 800});
    // Positions are centres. The text spans 310 down to 10, Accept -10 to -130, Reject -145 to
    // -245 and the policy link -265 to -335, so a taller button needs the ones below it moved.
    kit::label(e, box, "Text",
               "We show ads to keep Quillmere free. May our ad partners use data from this device to pick "
               "ads for you? You can read how in our privacy policy.",
               {0, 160, 0}, 42, {800, 300}, kit::kCream);
    // Each handler copies this Ref and tests it, so a click that comes when the script is gone
    // does nothing.
    Ref<GDPRScript> g(gdpr);
    kit::button(e, box, "Accept", "ACCEPT", {0, -70, 0}, {560, 120}, kit::kGreen, [g] {
        if (g) g->OnAcceptclick();
    });
    kit::button(e, box, "Reject", "NO, THANKS", {0, -195, 0}, {560, 100}, Color::rgb(98, 80, 150), [g] {
        if (g) g->OnRejectclick();
    });
    kit::button(e, box, "Privacy", "Privacy policy", {0, -300, 0}, {420, 70}, kit::kCard, [g] {
        if (g) g->OnPrivacyClick();
    });
    gdpr.GDPR = Ref<SceneObject>(dialog);
}

void buildMainMenu(Engine& e) {
    kit::services(e);
    kit::adsManager(e);
    kit::camera(e, kit::kNight);
    SceneObject& canvas = kit::canvas(e, "Canvas");
    SceneObject& bg = kit::screenBackground(e, canvas);

    SceneObject& managerObj = e.create("MainMenu", &canvas);
    auto& menu = managerObj.add<MainMenuManager_qm>();
    Ref<MainMenuManager_qm> m(menu);
    menu.privacypolicy = "https://quillmere.app/privacy";
    menu.gameplaybg = kit::backgrounds();
    menu.background = Ref<Image>(bg.get<Image>());
    menu.onoff = {kit::picture("ui/switch_off", 180, 100), kit::picture("ui/switch_on", 180, 100)};
    managerObj.add<GamePlayPanel_qm>();  // the coins panel's free-coins video

    // Top bar: the balance with its "+" into the coin shop, the privacy and rating links.
    SceneObject& top = e.create("TopBar", &canvas);
    top.setLocalPosition({0, 850, 0});
    top.add<ScreenAnchor>().top = true;
    menu.cointext = Ref<Text>(kit::coinCounter(e, top, "Coins", {-330, 0, 0}));
    kit::button(e, top, "AddCoins", "+", {-160, 0, 0}, {84, 84}, kit::kGreen, [m] {
        if (m) m->OnCoinButtonClick(0);
    });
    TransferPanel_qm& transfer = buildTransferWindow(e, kit::canvas(e, "TransferCanvas", 8));
    Ref<TransferPanel_qm> t(transfer);
    Button& transferButton = kit::button(e, top, "Transfer", "Transfer progress", {65, 0, 0}, {350, 84},
                                         Color::rgb(98, 80, 150), [t] {
                                             if (t) t->Open();
                                         });
    transferButton.sceneObject().getInChildren<Text>(true)->fontSize = 30;  // one line between the links
    kit::iconButton(e, top, "Privacy", "privacy", {300, 0, 0}, 110, kit::kCard, [m] {
        if (m) m->OnPrivacyclick();
    });
    kit::iconButton(e, top, "Rate", "rate", {430, 0, 0}, 110, kit::kCard, [m] {
        if (m) m->RateUS();
    });

    Text& title = kit::label(e, canvas, "Title", "Quillmere", {0, 600, 0}, 150, {1000, 200});
    title.outlineColor = Color::rgb(60, 30, 100);  // dark enough to edge the letters on any background
    title.outlineWidth = 6;
    kit::edged(
        kit::label(e, canvas, "Tagline", "Pour. Sort. Relax.", {0, 470, 0}, 52, {1000, 80}, kit::kLavender));

    Button& play = kit::button(e, canvas, "Play", "PLAY", {0, 260, 0}, {600, 190}, kit::kGreen, [m] {
        if (m) m->onPLayclick();
    });
    play.sceneObject().getInChildren<Text>(true)->outlineColor = Color::rgb(16, 72, 36);
    play.sceneObject().getInChildren<Text>(true)->outlineWidth = 4;

    // The shop entry and a second coin label that opens the coin panel.
    kit::button(e, canvas, "Shop", "SHOP", {-160, 60, 0}, {290, 120}, kit::kOrange, [m] {
        if (m) m->OnshopbuttonClick(0);
    });
    Button& coinsButton =
        kit::button(e, canvas, "CoinsButton", "", {160, 60, 0}, {290, 120}, kit::kCard, [m] {
            if (m) m->OnCoinButtonClick(0);
        });
    kit::image(e, coinsButton.sceneObject(), "Coin", kit::uiPicture("coin"), {-80, 0, 0}, {70, 70});
    menu.cointext1 =
        Ref<Text>(kit::label(e, coinsButton.sceneObject(), "Value", "0", {30, 0, 0}, 48, {170, 90}));

    SceneObject& switches = e.create("Switches", &canvas);
    switches.setLocalPosition({0, -140, 0});
    menu.music = Ref<Image>(switchControl(e, switches, "Music", "music", "Music", -420, [m] {
        if (m) m->onmusicclick();
    }));
    menu.sound = Ref<Image>(switchControl(e, switches, "Sound", "sound", "Sound", -210, [m] {
        if (m) m->onsoundclick();
    }));
    menu.vibration = Ref<Image>(switchControl(e, switches, "Vibration", "vibration", "Vibration", 0, [m] {
        if (m) m->onvibrationclick();
    }));
    menu.symbols = Ref<Image>(switchControl(e, switches, "Symbols", "symbols", "Symbols", 210, [m] {
        if (m) m->onsymbolsclick();
    }));
    Image& motion = switchControl(e, switches, "Motion", nullptr, "Less motion", 420, [m] {
        if (m) m->onmotionclick();
    });
    SceneObject& motionControl = *motion.sceneObject().parent();
    motionIcon(e, motionControl);
    if (Text* caption = motionControl.getInChildren<Text>(true)) {  // its longer name on one line
        caption->fontSize = 31;
        caption->size = {230, 50};
    }
    menu.motion = Ref<Image>(motion);

    SceneObject& shopCanvas = kit::canvas(e, "ShopCanvas", 5);
    menu.Shop = Ref<SceneObject>(buildShopWindow(e, shopCanvas, menu));
    consentDialog(e, kit::canvas(e, "ConsentCanvas", 10));
}

}  // namespace

// The launch scene names its next scene with this same string, so a rename must be made in both
// places.
void registerMainMenuScene(Scenes& scenes) { scenes.add("MainMenu", buildMainMenu); }

}  // namespace qm
