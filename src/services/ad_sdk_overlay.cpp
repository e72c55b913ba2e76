// Builds the house-ad views from plain UI objects and runs the full-screen countdown. The house
// ads advertise the game's own backgrounds and bottle skins, so their pictures are the game's
// own: the background itself, or the skin's glass, liquid mask and cap standing on a shelf.
#include "services/ad_sdk_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/input.hpp"
#include "services/services.hpp"

namespace qm {

void FullScreenAdView::describe(TypeBuilder<FullScreenAdView>& t) {
    t.field(QM_MEMBER(FullScreenAdView, remaining))
        .field(QM_MEMBER(FullScreenAdView, ended))
        .op(QM_MEMBER(FullScreenAdView, Finish))
        .op(QM_MEMBER(FullScreenAdView, Close));
}
QM_REGISTER(FullScreenAdView);

namespace {

// Every text sits on a plain panel of these, at AA or better: night and the muted ink on cream
// (16:1 and 5.5:1), cream on the action's green (5.3:1) and on the dark controls (10:1), night
// on the orange badge (7.7:1).
const Color kNight = Color::rgb(38, 28, 74);
const Color kCream = Color::rgb(255, 244, 214);
const Color kMuted = Color::rgb(104, 90, 150);
const Color kAction = Color::rgb(28, 116, 60);
const Color kOrange = Color::rgb(255, 159, 67);
const Color kCardDark = Color::rgb(62, 48, 112);
const Color kShadow{0.04f, 0.02f, 0.1f, 0.45f};

constexpr float kBackgroundAspect = 540.0f / 960.0f;  // every background picture, width over height

SceneObject& node(Engine& e, SceneObject& parent, const char* name, Vec2 at) {
    SceneObject& o = e.create(name, &parent);
    o.setLocalPosition({at.x, at.y, 0});
    return o;
}

Image& image(SceneObject& o, const Sprite& sprite, Vec2 size, Color color) {
    auto& img = o.add<Image>();
    img.sprite = sprite;
    img.size = size;
    img.color = color;
    img.raycastTarget = false;
    return img;
}

Image& panel(SceneObject& o, Vec2 size, Color color, float radius) {
    Image& img = image(o, Sprite::roundRect(std::min(radius, std::min(size.x, size.y) / 2)), size, color);
    img.type = Image::Type::Sliced;
    return img;
}

// A rounded panel with a soft shadow under it, the shadow first so that the panel covers it.
Image& raised(Engine& e, SceneObject& parent, const char* name, Vec2 at, Vec2 size, Color color, float radius,
              float drop) {
    panel(node(e, parent, "Shadow", {at.x, at.y - drop}), size, kShadow, radius);
    return panel(node(e, parent, name, at), size, color, radius);
}

Image& dot(SceneObject& o, float diameter, Color color) {
    return image(o, Sprite::circle(), {diameter, diameter}, color);
}

Text& label(Engine& e, SceneObject& parent, const char* name, const std::string& text, Vec2 at, float size,
            Vec2 box, Color color, Text::Align align = Text::Align::Center) {
    auto& t = node(e, parent, name, at).add<Text>();
    t.text = text;
    t.fontSize = size;
    t.size = box;
    t.color = color;
    t.alignment = align;
    return t;
}

Color accent(const HouseAd& ad, std::size_t i) {
    static const Color stock[] = {Color::rgb(255, 99, 132), Color::rgb(255, 206, 86),
                                  Color::rgb(54, 214, 160), Color::rgb(80, 160, 255)};
    return ad.accents.empty() ? stock[i % 4] : ad.accents[i % ad.accents.size()];
}

// What an ad's picture shows: a background, a bottle skin (the stem its pictures share, as in
// "bottles/crystal" for "bottles/crystal_glass"), or any other sprite, shown whole.
struct Art {
    enum class Kind { Background, Skin, Sprite } kind;
    std::string name;
};

Art artOf(const HouseAd& ad) {
    const std::string& p = ad.picture;
    const std::string glass = "_glass";
    if (p == "@landscape") return {Art::Kind::Background, "backgrounds/bg0"};
    if (p.rfind("backgrounds/", 0) == 0) return {Art::Kind::Background, p};
    if (p.rfind("bottles/", 0) == 0 && p.size() > glass.size() &&
        p.compare(p.size() - glass.size(), glass.size(), glass) == 0)
        return {Art::Kind::Skin, p.substr(0, p.size() - glass.size())};
    if (p.empty() || p[0] == '@') return {Art::Kind::Skin, "bottles/classic"};
    return {Art::Kind::Sprite, p};
}

// A background scaled to the frame's width and cut to its height from the top, so that the
// ground and the horizon, where the backgrounds keep their detail, stay in view. The image's box
// reaches above the frame by what is cut: a caller keeps that room inside its own view.
void croppedBackground(Engine& e, SceneObject& pic, const std::string& name, Vec2 size) {
    Image& img = image(node(e, pic, "Art", {0, 0}), Sprite::picture(name, 540, 960), size, Color{});
    float tall = size.x / kBackgroundAspect;
    if (tall <= size.y + 0.5f) return;  // the picture's own shape: shown whole
    img.type = Image::Type::Filled;
    img.fillMethod = Image::FillMethod::Vertical;
    img.fillAmount = size.y / tall;
    img.size = {size.x, tall};
    img.sceneObject().setLocalPosition({0, (tall - size.y) / 2, 0});
}

// One bottle of the skin standing at `foot`, `height` tall, holding `layers` from the bottom up
// (the skin's liquid mask in each colour under its glass), sealed with its cap when full.
void bottle(Engine& e, SceneObject& parent, const std::string& skin, Vec2 foot, float height,
            const std::vector<Color>& layers, bool sealed) {
    // Every skin's mask is centred on its glass at 97% of its height, and four layers of 15% of
    // it stay below each neck; the cap sits on the mouth, a fifth of the glass tall. Boxes are a
    // little wider than any skin's picture, which keeps its shape inside them.
    constexpr float kLayer = 0.15f;
    SceneObject& b = node(e, parent, "Bottle", {foot.x, foot.y + height / 2});
    for (std::size_t k = layers.size(); k-- > 0;) {  // the tallest first: the lower ones cover it
        Image& liquid = image(node(e, b, "Layer", {0, 0}), Sprite::picture(skin + "_mask", 104, 380),
                              {height * 0.3f, height * 0.97f}, layers[k]);
        liquid.preserveAspect = true;
        liquid.type = Image::Type::Filled;
        liquid.fillMethod = Image::FillMethod::Vertical;
        liquid.fillAmount = kLayer * static_cast<float>(k + 1);
    }
    image(node(e, b, "Glass", {0, 0}), Sprite::picture(skin + "_glass", 118, 392), {height * 0.32f, height},
          Color{})
        .preserveAspect = true;
    if (sealed)
        image(node(e, b, "Cap", {0, height * 0.533f}), Sprite::picture(skin + "_cap", 88, 80),
              {height * 0.34f, height * 0.204f}, Color{})
            .preserveAspect = true;
}

// The skin's bottles on a glass shelf in a soft light: the first one sorted and sealed, the
// others part-way, in the ad's colours.
void shelf(Engine& e, SceneObject& pic, const HouseAd& ad, const std::string& skin, Vec2 s, int count) {
    float shelfY = -s.y * 0.5f + s.y * 0.17f, thick = std::max(6.0f, s.y * 0.028f);
    float spacing = s.x * 0.86f / static_cast<float>(count);
    float height = std::min({s.y * 0.62f, spacing * 0.9f / 0.32f, (s.y / 2 - s.y * 0.08f - shelfY) / 1.14f});
    image(node(e, pic, "Light", {0, shelfY + height * 0.55f}), Sprite::picture("ui/glow", 128, 128),
          {s.x * 0.95f, height * 1.5f}, Color{1, 1, 1, 0.35f});
    panel(node(e, pic, "ShelfEdge", {0, shelfY - thick}), {s.x * 0.88f, thick * 1.6f}, Color{0, 0, 0, 0.22f},
          thick * 0.8f);
    panel(node(e, pic, "Shelf", {0, shelfY - thick * 0.35f}), {s.x * 0.88f, thick}, Color{1, 1, 1, 0.55f},
          thick / 2);
    // Sorted, then part-way: indices into the ad's colours, from the bottom up.
    static const std::vector<std::size_t> fills[] = {{0, 0, 0, 0}, {1, 2, 1}, {2, 3, 3, 1}, {3, 2}};
    for (int i = 0; i < count; ++i) {
        std::vector<Color> layers;
        for (std::size_t k : fills[i % 4]) layers.push_back(accent(ad, k));
        float x = (static_cast<float>(i) - (count - 1) / 2.0f) * spacing;
        bottle(e, pic, skin, {x, shelfY}, height, layers, i % 4 == 0);
    }
}

// The ad's picture in a frame of `size` with corners of `radius`, on `surround` (the colour
// around it, which its corners take). Skins show `bottles` of theirs.
SceneObject& picture(Engine& e, SceneObject& parent, const HouseAd& ad, Vec2 at, Vec2 size, float radius,
                     Color surround, int bottles) {
    SceneObject& pic = node(e, parent, "Picture", at);
    const Art art = artOf(ad);
    if (art.kind == Art::Kind::Background) {
        croppedBackground(e, pic, art.name, size);
    } else {
        image(pic, {}, size, ad.color);
        if (art.kind == Art::Kind::Skin)
            shelf(e, pic, ad, art.name, size, bottles);
        else
            image(node(e, pic, "Art", {0, 0}), Sprite::picture(art.name, size.x, size.y), size, Color{})
                .preserveAspect = true;
    }
    // A soft sheen over the top, as on glass.
    image(node(e, pic, "Sheen", {0, size.y * 0.3f}), Sprite::picture("@vgradient", 4, 256),
          {size.x, size.y * 0.4f}, Color{1, 1, 1, 0.2f});
    // The corners, at the radius whatever the frame's size: the picture's borders scale with it.
    // They reach a little past the picture, whose edge pixels the renderer may round outwards.
    constexpr float kBleed = 1;
    float k = std::min(radius, std::min(size.x, size.y) / 2) / 48;
    SceneObject& corners = node(e, pic, "Corners", {0, 0});
    corners.setLocalScale({k, k, 1});
    Sprite round = Sprite::picture("ui/picture_corners", 128, 128);
    for (float& b : round.border) b = 48;
    image(corners, round, {(size.x + 2 * kBleed) / k, (size.y + 2 * kBleed) / k}, surround).type =
        Image::Type::Sliced;
    return pic;
}

SceneObject& keptRoot(Engine& e, const char* name, int sorting) {
    SceneObject& root = e.create(name);
    e.keepAcrossLoads(root);
    root.add<Canvas>().sortingOrder = sorting;
    return root;
}

// A small tag such as "Ad" whose left edge is at `left`; returns its width.
float badgeOn(Engine& e, SceneObject& parent, const std::string& text, float left, float y, float height) {
    float w = std::max(height * 2.1f, height * 0.5f * static_cast<float>(text.size()) + height * 0.8f);
    SceneObject& b = node(e, parent, "Badge", {left + w / 2, y});
    panel(b, {w, height}, kOrange, height / 3);
    label(e, b, "Label", text, {0, 0}, height * 0.58f, {w, height}, kNight);
    return w;
}

// The call to action: a green pill with a soft shadow.
void actionPill(Engine& e, SceneObject& parent, const std::string& text, Vec2 at, Vec2 size, float font) {
    Image& pill = raised(e, parent, "Action", at, size, kAction, size.y / 2, size.y * 0.07f);
    label(e, pill.sceneObject(), "Label", text, {0, 0}, font, size, kCream);
}

}  // namespace

// ---------------------------------------------------------------- full-screen view

void FullScreenAdView::update() {
    if (ended) return;
    remaining -= Time::unscaledDeltaTime();
    if (remaining <= 1e-4f) return end();  // float steps of 1/60 s fall a hair short
    if (Text* t = countdownLabel.get())
        t->text = std::to_string(static_cast<int>(std::ceil(remaining - 1e-4f)));
    if (Image* ring = countdownRing.get(); ring && countdownSeconds > 0)
        ring->fillAmount = std::clamp(remaining / countdownSeconds, 0.0f, 1.0f);
}

void FullScreenAdView::Finish() {
    if (!closed_) end();
}

void FullScreenAdView::end() {
    if (ended) return;
    ended = true;
    remaining = 0;
    if (SceneObject* b = countdownBadge.get()) b->setActive(false);
    if (Text* t = closeLabel.get()) {
        t->text = "X";
        t->fontSize = 56;
    }
    if (Text* t = rewardLabel.get(); t && !earnedLine.empty()) t->text = earnedLine;
    if (auto f = onEnd) f();
}

void FullScreenAdView::Close() {
    if (closed_) return;
    closed_ = true;
    sceneObject().setActive(false);
    sceneObject().destroy();
    Services::of(engine()).network().clearOnScreen();
    if (auto f = onClose) f();
}

void FullScreenAdView::onDestroy() {
    if (closed_) return;
    closed_ = true;
    Services::of(engine()).network().clearOnScreen();
    if (auto f = onClose) f();
}

namespace {

// Behind the card, over the whole window: the advertised background itself, darkened, or the
// ad's colour deepened. It catches every press, so the game beneath gets none.
void backdrop(SceneObject& root, const HouseAd& ad) {
    const Art art = artOf(ad);
    auto& back = root.add<Image>();
    back.size = {kReferenceWidth, kReferenceHeight};
    if (art.kind == Art::Kind::Background) {
        back.sprite = Sprite::picture(art.name, 540, 960);
        back.color = Color{0.26f, 0.24f, 0.36f, 1};
    } else {
        back.color = Color::lerp(kNight, ad.color, 0.3f);
        back.color = Color{back.color.r * 0.6f, back.color.g * 0.6f, back.color.b * 0.6f, 1};
    }
    root.add<ScreenFill>().keepAspect = true;  // the whole window at any shape, the picture uncut
}

// A round corner control with its label; the corners stay the screen's on taller phones and on
// wider screens (a landscape window): held to the top and to its own side.
SceneObject& cornerControl(Engine& e, SceneObject& root, const char* name, float x) {
    SceneObject& o = node(e, root, name, {x, 850});
    auto& anchor = o.add<ScreenAnchor>();
    anchor.top = true;
    anchor.left = x < 0;
    anchor.right = x > 0;
    dot(o, 120, kCardDark);
    return o;
}

}  // namespace

FullScreenAdView& showFullScreenAdView(Engine& e, const FullScreenAdLook& look) {
    FullScreenAdView* view = nullptr;
    e.buildScope([&] {
        SceneObject& root = keptRoot(e, "AdFullScreen", kFullScreenAdSorting);
        view = &root.add<FullScreenAdView>();
        view->remaining = look.countdownSeconds;
        view->countdownSeconds = look.countdownSeconds;
        backdrop(root, look.ad);

        // The card: the badge, title and text on cream over the picture and the action. The
        // picture's box reaches up by what its crop cuts, to 959 at the most: the screen's top
        // edge is at 960 or above.
        SceneObject& card = raised(e, root, "Card", {0, 10}, {880, 1400}, kCream, 48, 16).sceneObject();
        badgeOn(e, card, look.badge, -416, 650, 56);
        label(e, card, "Title", look.ad.title, {0, 560}, 76, {820, 100}, kNight);
        label(e, card, "Text", look.ad.text, {0, 462}, 42, {820, 110}, kMuted);
        picture(e, card, look.ad, {0, -67.5f}, {832, 925}, 28, kCream, 4);
        actionPill(e, card, look.ad.action, {0, -615}, {580, 124}, 52);

        SceneObject& count = cornerControl(e, root, "Countdown", -430);
        view->countdownBadge = count;
        Sprite ring = Sprite::circle();
        ring.name = "@ring";
        for (float& b : ring.border) b = 7;
        Image& timer = image(node(e, count, "Ring", {0, 0}), ring, {104, 104}, kCream);
        timer.type = Image::Type::Filled;
        timer.fillMethod = Image::FillMethod::Radial360;
        view->countdownRing = &timer;
        view->countdownLabel =
            &label(e, count, "Label", std::to_string(static_cast<int>(std::ceil(look.countdownSeconds))),
                   {0, 0}, 52, {120, 120}, kCream);

        SceneObject& close = cornerControl(e, root, "Close", 430);
        close.get<Image>()->raycastTarget = true;
        bool rewarding = !look.rewardLine.empty();
        view->closeLabel = &label(e, close, "Label", rewarding ? "Skip" : "X", {0, 0}, rewarding ? 36 : 56,
                                  {120, 120}, kCream);
        close.add<Button>().addListener([v = Ref<FullScreenAdView>(view)] {
            if (FullScreenAdView* f = v.get()) f->Close();
        });

        // The headless driver's ad-finish and ad-close reach the ad on screen through these.
        Ref<FullScreenAdView> ref(view);
        Services::of(e).network().setOnScreen(
            [ref] {
                if (auto* v = ref.get()) v->Finish();
            },
            [ref] {
                if (auto* v = ref.get()) v->Close();
            });

        if (rewarding)
            view->rewardLabel =
                &label(e, root, "RewardLine", look.rewardLine, {0, -770}, 46, {1000, 80}, kCream);
    });
    return *view;
}

// ---------------------------------------------------------------- banners

namespace {

// At the edges of the screen as it is, whatever its shape.
Vec2 anchorCentre(AdPosition p, Vec2 size, Vec2 screen) {
    float left = -screen.x / 2 + size.x / 2, right = -left;
    float top = screen.y / 2 - size.y / 2, bottom = -top;
    switch (p) {
        case AdPosition::Top:
            return {0, top};
        case AdPosition::Bottom:
            return {0, bottom};
        case AdPosition::TopLeft:
            return {left, top};
        case AdPosition::TopRight:
            return {right, top};
        case AdPosition::BottomLeft:
            return {left, bottom};
        case AdPosition::BottomRight:
            return {right, bottom};
        case AdPosition::Center:
            return {0, 0};
    }
    return {0, 0};
}

// The banner's picture: a background whole, at its own tall shape (a banner has no room above
// its picture for a crop's box), or a skin's bottles on a square.
Vec2 tileSize(const HouseAd& ad, float height) {
    return {artOf(ad).kind == Art::Kind::Background ? height * kBackgroundAspect : height, height};
}

// A strip: the picture, then the badge and title over the line of text, and on a wide strip the
// action at the right end.
void stripBanner(Engine& e, SceneObject& root, const HouseAd& ad, Vec2 s, const std::string& badge) {
    float pad = s.y * 0.1f;
    Vec2 tile = tileSize(ad, s.y - 2 * pad);
    picture(e, root, ad, {-s.x / 2 + pad * 1.2f + tile.x / 2, 0}, tile, s.y * 0.12f, kCream, 3);
    float textLeft = -s.x / 2 + pad * 2.6f + tile.x, textRight = s.x / 2 - pad * 1.2f;
    if (s.x >= 1000) {
        Vec2 pill{s.x * 0.29f, s.y * 0.46f};
        actionPill(e, root, ad.action, {textRight - pill.x / 2, 0}, pill, s.y * 0.16f);
        textRight -= pill.x + pad * 1.4f;
    }
    float titleY = s.y * 0.17f, badgeW = badgeOn(e, root, badge, textLeft, titleY, s.y * 0.2f) + pad;
    float titleW = textRight - textLeft - badgeW;
    label(e, root, "Title", ad.title, {textLeft + badgeW + titleW / 2, titleY}, s.y * 0.28f,
          {titleW, s.y * 0.36f}, kNight, Text::Align::Left);
    std::string line = ad.text.substr(0, ad.text.find('\n'));
    float textW = textRight - textLeft;
    label(e, root, "Text", line, {textLeft + textW / 2, -s.y * 0.2f}, s.y * 0.17f, {textW, s.y * 0.26f},
          kMuted, Text::Align::Left);
}

// A rectangle: the picture down the left side, the badge, title, text and action beside it.
void rectangleBanner(Engine& e, SceneObject& root, const HouseAd& ad, Vec2 s, const std::string& badge) {
    float pad = std::min(s.x, s.y) * 0.04f;
    Vec2 tile{(s.y - 2 * pad) * kBackgroundAspect, s.y - 2 * pad};
    picture(e, root, ad, {-s.x / 2 + pad + tile.x / 2, 0}, tile, 28, kCream, 2);
    float left = -s.x / 2 + 2 * pad + tile.x, w = s.x / 2 - pad - left, mid = left + w / 2;
    float top = s.y / 2 - pad;
    badgeOn(e, root, badge, left, top - s.y * 0.035f, s.y * 0.07f);
    label(e, root, "Title", ad.title, {mid, top - s.y * 0.2f}, s.y * 0.075f, {w, s.y * 0.16f}, kNight,
          Text::Align::Left);
    label(e, root, "Text", ad.text, {mid, top - s.y * 0.39f}, s.y * 0.052f, {w, s.y * 0.22f}, kMuted,
          Text::Align::Left);
    Vec2 pill{w, s.y * 0.15f};
    actionPill(e, root, ad.action, {mid, -s.y / 2 + pad + pill.y / 2 + s.y * 0.012f}, pill, s.y * 0.052f);
}

}  // namespace

SceneObject& showBannerView(Engine& e, const HouseAd& ad, Vec2 s, AdPosition position,
                            const std::string& badge) {
    SceneObject* made = nullptr;
    e.buildScope([&] {
        SceneObject& root = keptRoot(e, "AdBanner", kBannerSorting);
        // Placed on the designed screen and held to its edges, so it follows the window's shape.
        Vec2 at = anchorCentre(position, s, {kReferenceWidth, kReferenceHeight});
        root.setLocalPosition({at.x, at.y, 0});
        auto& edge = root.add<ScreenAnchor>();
        edge.top = position == AdPosition::Top || position == AdPosition::TopLeft ||
                   position == AdPosition::TopRight;
        edge.bottom = position == AdPosition::Bottom || position == AdPosition::BottomLeft ||
                      position == AdPosition::BottomRight;
        edge.left = position == AdPosition::TopLeft || position == AdPosition::BottomLeft;
        edge.right = position == AdPosition::TopRight || position == AdPosition::BottomRight;
        panel(root, s, kCream, std::min(28.0f, s.y / 5)).raycastTarget =
            true;  // a tap on a banner stays on it
        if (s.y >= 300)
            rectangleBanner(e, root, ad, s, badge);
        else
            stripBanner(e, root, ad, s, badge);
        made = &root;
    });
    return *made;
}

}  // namespace qm
