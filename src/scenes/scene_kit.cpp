// Shared scene builders.
#include "scenes/scene_kit.hpp"

#include <algorithm>
#include <cmath>

#include "ads/ads_manager_wrapper.hpp"
#include "ads/rewarded_inter_panel.hpp"
#include "platform/audio.hpp"
#include "progress/background_appliers.hpp"
#include "progress/do_not_destroy_on_load.hpp"
#include "progress/prefmanager.hpp"
#include "progress/sound_manager.hpp"

namespace qm::kit {

namespace {
// Builds the widgets, dialogs and long-lived service objects that scenes are assembled from. A
// typical builder creates an object under a parent, adds its components and returns a reference
// for the caller to adjust. The larger ones are composed of the small ones: button and card rest
// on panel and label, and adsManager on canvas, dimmer, card and button. The colour functions at
// the top supply a button's label colour, computed from its fill by contrast ratio.
double linear(float c) { return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(Color c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }
double contrast(Color a, Color b) {
    double la = luminance(a), lb = luminance(b);
    // Taking the larger luminance first makes the argument order irrelevant, and the 0.05 keeps
    // the divisor above zero for black. White on black gives 1.05 / 0.05 = 21, two equal colours
    // give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

// On kGreen cream reaches about 4.5 and night about 3.1, so cream is picked; a tie also goes to
// cream. Alpha plays no part, so a translucent fill is judged as if it were opaque.
Color inkOn(Color fill) { return contrast(kCream, fill) >= contrast(kNight, fill) ? kCream : kNight; }

Text& edged(Text& t, float width) {
    t.outlineColor = kTextEdge;
    t.outlineWidth = width;
    return t;
}

Sprite roundRect(float radius) { return Sprite::roundRect(radius); }
Sprite circle() { return Sprite::circle(); }

SceneObject& camera(Engine& e, Color background) {
    SceneObject& cam = e.create("Main Camera");
    cam.setPosition({0, 0, -10});
    auto& c = cam.add<Camera>();
    c.orthographicSize = 5;
    c.backgroundColor = background;
    return cam;
}

SceneObject& canvas(Engine& e, const char* name, int sortingOrder) {
    SceneObject& o = e.create(name);
    o.add<Canvas>().sortingOrder = sortingOrder;
    return o;
}

// Puts the image on the given object itself, not on a child, so a button or card can be pressed
// and filled as one object. Callers that only want decoration switch raycastTarget off on the
// returned image.
Image& panel(SceneObject& o, Vec2 size, Color color, float radius) {
    auto& img = o.add<Image>();
    img.sprite = roundRect(radius);
    img.type = Image::Type::Sliced;
    img.size = size;
    img.color = color;
    return img;
}

Text& label(Engine& e, SceneObject& parent, const char* name, const std::string& text, Vec3 at, float size,
            Vec2 box, Color color) {
    SceneObject& o = e.create(name, &parent);
    o.setLocalPosition(at);
    auto& t = o.add<Text>();
    t.text = text;
    t.fontSize = size;
    t.size = box;
    t.color = color;
    return t;
}

Button& button(Engine& e, SceneObject& parent, const char* name, const std::string& text, Vec3 at, Vec2 size,
               Color color, std::function<void()> onClick) {
    SceneObject& o = e.create(name, &parent);
    o.setLocalPosition(at);
    // The corner radius grows with the height up to a cap: a height of 110 gives 44, and from 120
    // upwards it stays at 48.
    panel(o, size, color, std::min(size.y / 2.5f, 48.0f));
    auto& b = o.add<Button>();
    // An empty text creates no label at all, so code that later looks for a Text under the button
    // needs a non-empty one.
    if (!text.empty()) label(e, o, "Label", text, {0, 0, 0}, size.y * 0.42f, size, inkOn(color));
    b.addListener(std::move(onClick));
    return b;
}

namespace {
AudioClip clip(const char* name, const char* file) {
    return AudioClip{name, std::string("sounds/") + file, 0};
}
}  // namespace

void services(Engine& e) {
    SceneObject& o = e.create("GameServices");
    // The first copy is kept; a later scene's copy logs "Occur" and removes itself.
    o.add<donotdestroyonload>();
    o.add<prefmanager>();
    SceneObject& musicObj = e.create("Music", &o);
    // Music and effects have separate sources, so the loop flag and the lower volume apply to the
    // music alone. Both sit on children of the services object and stay with it.
    auto& music = musicObj.add<AudioSource>();
    music.loop = true;
    music.volume = 0.55f;
    SceneObject& fxObj = e.create("Effects", &o);
    auto& fx = fxObj.add<AudioSource>();
    auto& s = o.add<SoundManager>();
    s.MusicSource = Ref<AudioSource>(music);
    s.SoundSource = Ref<AudioSource>(fx);
    s.Music = clip("Music", "music_menu.ogg");
    s.SelectionMusic = clip("SelectionMusic", "music_menu.ogg");
    s.GameplayMusic = clip("GameplayMusic", "music_gameplay.ogg");
    s.errormessage = clip("errormessage", "error.wav");
    s.PlayClip = clip("PlayClip", "select.wav");
    s.ButtonSound = clip("ButtonSound", "button.wav");
    s.waterdropsound = clip("waterdropsound", "water.wav");
    s.levelcompeletesound = clip("levelcompeletesound", "levelcomplete.wav");
    s.bottlefillsound = clip("bottlefillsound", "pop.wav");
    s.confettiparticle = clip("confettiparticle", "confetti.wav");
    s.starcollectsound = clip("starcollectsound", "star.wav");
    s.starcollectsound1 = clip("starcollectsound1", "star.wav");
    s.starcollectsound2 = clip("starcollectsound2", "star.wav");
    s.Popsound = clip("Popsound", "pop.wav");
    s.Popsound2 = clip("Popsound2", "coins.wav");
}

namespace {
template <class Loader>
Loader& loader(SceneObject& o, std::vector<std::string> units) {
    auto& l = o.add<Loader>();
    l.AdUnitID = std::move(units);
    return l;
}
}  // namespace

// The manager's object is a canvas of its own, so its countdown panel travels with it when it
// is kept across loads. The canvas draws over every scene's own, so the panel's dim lies over
// whatever card is open and takes the presses meant for its buttons.
void adsManager(Engine& e) {
    SceneObject& o = canvas(e, "AdsManager", 20);
    auto& m = o.add<AdsManagerWrapper>();
    // The manager gets the addresses of loaders that sit on its own object, so they must stay
    // there as long as it uses them.
    m._inter = &loader<Interstitial>(o, {"house-interstitial-main", "house-interstitial-backup"});
    m._rewarded = &loader<Rewarded>(o, {"house-rewarded", "house-rewarded-backup"});
    m._banner = &loader<BannerAd>(o, {"house-banner-top"});
    m._rectBanner = &loader<BannerAd>(o, {"house-banner-rect"});
    m._appOpen = &loader<AppOpen>(o, {"house-app-open"});
    m._cp = &loader<Interstitial>(o, {"house-interstitial-cp"});
    m._rewardInter = &loader<RewardedInterstitial>(o, {"house-rewarded-interstitial"});

    // It opens over the level-complete card (920x1000 about y 330): wider than that card and
    // from the seam under its stars to just above the rectangle banner, so the card's title and
    // stars show dimmed above it and nothing of the card's body shows beside or below it. Its
    // title sits inside its top edge, clear of the stars.
    SceneObject& panelObj = e.create("RewardPanel", &o);
    dimmer(e, panelObj, "Dim", 0.7f);
    // These are the card's edges in canvas units: its height is 566 + 240 = 806 and its centre
    // lies at y 163.
    constexpr float kTop = 566, kBottom = -240;
    SceneObject& box =
        card(e, panelObj, "Card", "Reward ahead!", {0, (kTop + kBottom) / 2, 0}, {960, kTop - kBottom});
    // card() centres the strip 20 below the top edge, which lets it stick out by 40. Here its
    // centre moves from 383 to 323, so its top at 383 stays 20 inside the edge at 403. The lookup
    // relies on the name card() gives the strip.
    box.find("TitleStrip")->setLocalPosition({0, (kTop - kBottom) / 2 - 80, 0});
    auto& countdown = panelObj.add<RewardedInterPanel>();
    SceneObject& badge = e.create("Badge", &box);
    badge.setLocalPosition({0, 150, 0});
    panel(badge, {170, 170}, kGreen, 85).raycastTarget = false;
    image(e, badge, "Icon", uiPicture("ad"), {0, 4, 0}, {104, 104});
    label(e, box, "Info", "A short video, then your coins.", {0, -5, 0}, 46, {860, 70},
          Color::rgb(220, 205, 255));
    SceneObject& clock = e.create("Clock", &box);
    clock.setLocalPosition({0, -135, 0});
    panel(clock, {340, 130}, Color{0, 0, 0, 0.3f}, 65).raycastTarget = false;
    countdown.msg = &label(e, clock, "Msg", "5  sec", {0, 0, 0}, 84, {320, 120}, kOrange);
    // The callback holds a Ref and tests it first, so a press does nothing if the Ref is empty.
    button(e, box, "NoThanks", "No thanks", {0, -305, 0}, {400, 110}, Color::rgb(98, 80, 150),
           [p = Ref<RewardedInterPanel>(countdown)] {
               if (p) p->Nothanks();
           });
    panelObj.setActive(false);
    m.RewardPanel = Ref<SceneObject>(panelObj);
}

void CoinBalanceLabel::describe(TypeBuilder<CoinBalanceLabel>&) {}
QM_REGISTER(CoinBalanceLabel);

// Reads the stored balance on every update, so whoever changes the coins need not notify the
// label. Without a Text on the same object it does nothing.
void CoinBalanceLabel::update() {
    if (auto* t = sceneObject().get<Text>()) t->text = std::to_string(readInt(keys::coinsvalue));
}

Sprite picture(const std::string& name, float width, float height) {
    return Sprite::picture(name, width, height);
}

Sprite uiPicture(const char* name, float size) { return picture(std::string("ui/") + name, size, size); }

// The position in this list is the background's index: the shop uses it for the price and the
// click, so the order and count must agree with kBackgroundPrices.
std::vector<Sprite> backgrounds() {
    std::vector<Sprite> list;
    for (int i = 0; i < 8; ++i) list.push_back(picture("backgrounds/bg" + std::to_string(i), 540, 960));
    return list;
}

Image& image(Engine& e, SceneObject& parent, const char* name, const Sprite& sprite, Vec3 at, Vec2 size,
             Color tint) {
    SceneObject& o = e.create(name, &parent);
    o.setLocalPosition(at);
    auto& img = o.add<Image>();
    img.sprite = sprite;
    img.size = size;
    img.color = tint;
    // Pictures let presses through, so an icon laid over a button does not block it.
    img.raycastTarget = false;
    return img;
}

Button& iconButton(Engine& e, SceneObject& parent, const char* name, const char* icon, Vec3 at,
                   float diameter, Color color, std::function<void()> onClick, const char* caption) {
    SceneObject& o = e.create(name, &parent);
    o.setLocalPosition(at);
    auto& disc = o.add<Image>();
    // Less than half the diameter, so the corners are strongly rounded but the shape is not a full
    // circle: 110 gives about 42, where a circle needs 55.
    disc.sprite = roundRect(diameter / 2.6f);
    disc.type = Image::Type::Sliced;
    disc.size = {diameter, diameter};
    disc.color = color;
    image(e, o, "Icon", uiPicture(icon), {0, 0, 0}, {diameter * 0.62f, diameter * 0.62f});
    // For a diameter of 110 the caption's centre is at -85 and its 50-high box starts at -60, just
    // 5 below the button's edge.
    if (caption) edged(label(e, o, "Caption", caption, {0, -diameter / 2 - 30, 0}, 34, {diameter + 80, 50}));
    auto& b = o.add<Button>();
    b.addListener(std::move(onClick));
    return b;
}

Text& coinCounter(Engine& e, SceneObject& parent, const char* name, Vec3 at) {
    SceneObject& o = e.create(name, &parent);
    o.setLocalPosition(at);
    panel(o, {250, 92}, Color{0, 0, 0, 0.35f}, 46).raycastTarget = false;
    image(e, o, "Coin", uiPicture("coin"), {-88, 0, 0}, {76, 76});
    Text& t = label(e, o, "Value", "0", {22, 0, 0}, 48, {170, 90});
    return t;
}

SceneObject& dimmer(Engine& e, SceneObject& parent, const char* name, float alpha) {
    SceneObject& o = e.create(name, &parent);
    // raycastTarget is left at its default here, unlike on the decorative images, because this
    // layer has to take the presses meant for what lies beneath.
    auto& dim = o.add<Image>();
    dim.size = kScreen;
    dim.color = Color{0.04f, 0.02f, 0.1f, alpha};
    o.add<ScreenFill>();  // the whole window at any shape
    return o;
}

SceneObject& card(Engine& e, SceneObject& parent, const char* name, const std::string& title, Vec3 at,
                  Vec2 size) {
    SceneObject& o = e.create(name, &parent);
    o.setLocalPosition(at);
    panel(o, size, kCard, 56);
    SceneObject& strip = e.create("TitleStrip", &o);
    // The 120-high strip straddles the card's top edge, reaching 40 above it and 80 below.
    // adsManager finds it by this name, so renaming it breaks that lookup.
    strip.setLocalPosition({0, size.y / 2 - 20, 0});
    panel(strip, {size.x * 0.72f, 120}, Color::rgb(118, 82, 196), 60).raycastTarget = false;
    Text& t = label(e, strip, "Title", title, {0, 0, 0}, 62, {size.x * 0.7f, 110});
    t.outlineColor = Color::rgb(60, 36, 110);
    t.outlineWidth = 4;
    return o;
}

SceneObject& screenBackground(Engine& e, SceneObject& canvas) {
    SceneObject& o = e.create("Background", &canvas);
    // No sprite is set on this image; the applier below receives it together with the list of
    // pictures and the glow layer.
    auto& img = o.add<Image>();
    img.size = kScreen;
    img.raycastTarget = false;
    o.add<ScreenFill>().keepAspect = true;  // a longer screen crops the picture's sides
    SceneObject& layer = e.create("Layer", &canvas);
    auto& glow = layer.add<Image>();
    glow.sprite = picture("backgrounds/bg_layer", 540, 960);
    glow.size = kScreen;
    glow.raycastTarget = false;
    layer.add<ScreenFill>().keepAspect = true;
    auto& applier = o.add<bgmenu>();
    applier.gameplaybg = backgrounds();
    applier.background = Ref<Image>(img);
    applier.layer = Ref<SceneObject>(layer);
    return o;
}

ProgressBar progressBar(Engine& e, SceneObject& parent, Vec3 at, float width) {
    SceneObject& o = e.create("Progress", &parent);
    o.setLocalPosition(at);
    // A deep violet track in a light rim, opaque enough to read the same on every background
    // (a see-through dark track turns brown over the warm ones).
    panel(o, {width + 30, 70}, Color{kLavender.r, kLavender.g, kLavender.b, 0.55f}, 35).raycastTarget = false;
    SceneObject& track = e.create("Track", &o);
    panel(track, {width + 16, 56}, Color{kNight.r, kNight.g, kNight.b, 0.92f}, 28).raycastTarget = false;
    SceneObject& fillObj = e.create("Fill", &o);
    auto& fill = fillObj.add<Image>();
    fill.sprite = roundRect(20);
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.fillAmount = 0;
    fill.size = {width, 40};
    fill.color = kGreenLight;
    fill.raycastTarget = false;
    Text& percent = edged(label(e, o, "Percent", "0%", {0, -70, 0}, 46, {300, 70}));
    return {fill, percent};
}

SpriteRenderer& backdrop(Engine& e, const char* name) {
    SceneObject& o = e.create(name);
    auto& sr = o.add<SpriteRenderer>();
    // The height is twice the camera's orthographicSize of 5, and the width is 10 * 1080 / 1920 =
    // 5.625.
    sr.size = {5.625f, 10};  // the camera's whole view on the designed screen
    sr.sortingOrder = -10;
    o.add<ScreenFill>().keepAspect = true;  // and on any other, cropping the picture's sides
    return sr;
}

Button& videoButton(Engine& e, SceneObject& parent, const char* name, const char* text, Vec3 at, Vec2 size,
                    std::function<void()> onClick) {
    Button& b = button(e, parent, name, text, at, size, kGreen, std::move(onClick));
    // The badge ends half its own width from the right edge: on a 420x120 button it is about 70
    // wide, centred at x 140, with about 35 left beside it.
    float icon = size.y * 0.58f;
    image(e, b.sceneObject(), "Ad", uiPicture("ad"), {size.x / 2 - icon, 0, 0}, {icon, icon});
    // Shifts the label left to make room for the badge. The result is used without a check, so
    // `text` must not be empty, as button() would then have made no label.
    b.sceneObject().getInChildren<Text>(true)->sceneObject().setLocalPosition({-30, 0, 0});
    return b;
}

}  // namespace qm::kit
