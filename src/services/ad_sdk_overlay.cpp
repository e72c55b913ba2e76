// Builds the house-ad views from plain UI objects and runs the full-screen countdown.
#include "services/ad_sdk_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/input.hpp"
#include "services/services.hpp"

namespace qm {

void FullScreenAdView::describe(TypeBuilder<FullScreenAdView>& t) {
    t.field("remaining", &FullScreenAdView::remaining)
        .field("ended", &FullScreenAdView::ended)
        .op("Finish", &FullScreenAdView::Finish)
        .op("Close", &FullScreenAdView::Close);
}
QM_REGISTER(FullScreenAdView);

namespace {

const Color kNight = Color::rgb(38, 28, 74);
const Color kCream = Color::rgb(255, 244, 214);
const Color kMuted = Color::rgb(104, 90, 150);
const Color kGreen = Color::rgb(72, 199, 116);
const Color kOrange = Color::rgb(255, 159, 67);
const Color kCardDark = Color::rgb(62, 48, 112);
const Color kGlass = Color{1, 1, 1, 0.24f};

Sprite rounded(float radius) { return Sprite::roundRect(radius); }
Sprite disc() { return Sprite::circle(); }

SceneObject& node(Engine& e, SceneObject& parent, const char* name, Vec2 at) {
    SceneObject& o = e.create(name, &parent);
    o.setLocalPosition({at.x, at.y, 0});
    return o;
}

Image& panel(SceneObject& o, Vec2 size, Color color, float radius) {
    auto& img = o.add<Image>();
    img.sprite = rounded(std::min(radius, std::min(size.x, size.y) / 2));
    img.type = Image::Type::Sliced;
    img.size = size;
    img.color = color;
    img.raycastTarget = false;
    return img;
}

Image& dot(SceneObject& o, float diameter, Color color) {
    auto& img = o.add<Image>();
    img.sprite = disc();
    img.size = {diameter, diameter};
    img.color = color;
    img.raycastTarget = false;
    return img;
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

// Three bottles on a shelf, as the skin ads show them.
void bottlesMotif(Engine& e, SceneObject& pic, const HouseAd& ad, Vec2 s) {
    float gw = s.x * 0.16f, gh = s.y * 0.62f, band = (gh - 36) / 4;
    panel(node(e, pic, "Shelf", {0, -gh / 2 - s.y * 0.06f}), {s.x * 0.8f, s.y * 0.035f}, kGlass, 12);
    for (int b = 0; b < 3; ++b) {
        SceneObject& bottle = node(e, pic, "Bottle", {(b - 1) * s.x * 0.26f, -s.y * 0.02f});
        panel(bottle, {gw, gh}, kGlass, gw / 2.4f);
        for (int k = 0; k < 3 - (b == 1); ++k) {
            Vec2 at{0, -gh / 2 + 18 + band * (k + 0.5f)};
            panel(node(e, bottle, "Layer", at), {gw - 26, band - 8},
                  accent(ad, static_cast<std::size_t>(b + k)), std::min(18.0f, band / 3));
        }
    }
}

// A sky with a sun over rolling bands, as the background ads show them.
void landscapeMotif(Engine& e, SceneObject& pic, const HouseAd& ad, Vec2 s) {
    dot(node(e, pic, "Sun", {s.x * 0.2f, s.y * 0.16f}), s.y * 0.3f, accent(ad, 0));
    for (int i = 0; i < 3; ++i)
        dot(node(e, pic, "Star", {-s.x * (0.32f - 0.1f * i), s.y * (0.3f - 0.09f * (i % 2))}), s.y * 0.025f,
            Color{1, 1, 1, 0.85f});
    panel(node(e, pic, "Hills", {0, -s.y * 0.22f}), {s.x - 40, s.y * 0.3f}, accent(ad, 1), s.y * 0.14f);
    panel(node(e, pic, "Meadow", {0, -s.y * 0.36f}), {s.x - 40, s.y * 0.2f}, accent(ad, 2), s.y * 0.09f);
}

void picture(Engine& e, SceneObject& parent, const HouseAd& ad, Vec2 at, Vec2 size) {
    SceneObject& pic = node(e, parent, "Picture", at);
    Image& ground = panel(pic, size, ad.color, std::min(36.0f, size.y / 5));
    if (!ad.picture.empty() && ad.picture[0] != '@') {
        ground.sprite.name = ad.picture;  // an authored picture replaces the drawn motif
        ground.type = Image::Type::Simple;
        ground.color = Color{};
        return;
    }
    if (size.y < 200) {  // too small for a motif: one bright dot
        dot(node(e, pic, "Dot", {0, 0}), size.y * 0.5f, accent(ad, 0));
        return;
    }
    if (ad.picture == "@landscape")
        landscapeMotif(e, pic, ad, size);
    else
        bottlesMotif(e, pic, ad, size);
}

SceneObject& keptRoot(Engine& e, const char* name, int sorting) {
    SceneObject& root = e.create(name);
    e.keepAcrossLoads(root);
    root.add<Canvas>().sortingOrder = sorting;
    return root;
}

// A small tag such as "Ad"; `edgeX` is its left edge, or its right edge when `fromRight`.
void badgeOn(Engine& e, SceneObject& parent, const std::string& text, float edgeX, float y, float height,
             bool fromRight = false) {
    float w = std::max(height * 2.1f, height * 0.5f * static_cast<float>(text.size()) + height * 0.8f);
    SceneObject& b = node(e, parent, "Badge", {fromRight ? edgeX - w / 2 : edgeX + w / 2, y});
    panel(b, {w, height}, kOrange, height / 3);
    label(e, b, "Label", text, {0, 0}, height * 0.58f, {w, height}, kNight);
}

}  // namespace

// ---------------------------------------------------------------- full-screen view

void FullScreenAdView::update() {
    if (ended) return;
    remaining -= Time::unscaledDeltaTime();
    if (remaining <= 1e-4f) return end();  // float steps of 1/60 s fall a hair short
    if (Text* t = countdownLabel.get())
        t->text = std::to_string(static_cast<int>(std::ceil(remaining - 1e-4f)));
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

FullScreenAdView& showFullScreenAdView(Engine& e, const FullScreenAdLook& look) {
    FullScreenAdView* view = nullptr;
    e.buildScope([&] {
        SceneObject& root = keptRoot(e, "AdFullScreen", kFullScreenAdSorting);
        view = &root.add<FullScreenAdView>();
        view->remaining = look.countdownSeconds;

        auto& backdrop = root.add<Image>();  // catches every press, so the game beneath gets none
        backdrop.size = {kReferenceWidth, kReferenceHeight};
        backdrop.color = Color{kNight.r * 0.6f, kNight.g * 0.6f, kNight.b * 0.6f, 1};
        root.add<ScreenFill>();  // the whole window at any shape

        SceneObject& card = node(e, root, "Card", {0, 10});
        panel(card, {940, 1360}, kCream, 48);
        picture(e, card, look.ad, {0, 220}, {860, 700});
        badgeOn(e, card, look.badge, -430, 625, 60);
        label(e, card, "Title", look.ad.title, {0, -220}, 76, {860, 100}, kNight);
        label(e, card, "Text", look.ad.text, {0, -335}, 42, {860, 120}, kMuted);
        SceneObject& action = node(e, card, "Action", {0, -530});
        panel(action, {600, 140}, kGreen, 56);
        label(e, action, "Label", look.ad.action, {0, 0}, 54, {600, 140}, kCream);

        SceneObject& count = node(e, root, "Countdown", {-430, 850});
        count.add<ScreenAnchor>().top = true;  // the corners stay the screen's on taller phones
        dot(count, 120, kCardDark);
        view->countdownBadge = count;
        view->countdownLabel =
            &label(e, count, "Label", std::to_string(static_cast<int>(std::ceil(look.countdownSeconds))),
                   {0, 0}, 60, {120, 120}, kCream);

        SceneObject& close = node(e, root, "Close", {430, 850});
        close.add<ScreenAnchor>().top = true;
        dot(close, 120, kCardDark).raycastTarget = true;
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

        if (!look.rewardLine.empty())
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

// A strip: a picture square, then the title over the line of text.
void stripBanner(Engine& e, SceneObject& root, const HouseAd& ad, Vec2 s, const std::string& badge) {
    float pad = s.y * 0.12f, sq = s.y - 2 * pad;
    picture(e, root, ad, {-s.x / 2 + pad + sq / 2, 0}, {sq, sq});
    float textLeft = -s.x / 2 + 2 * pad + sq, textW = s.x / 2 - textLeft - pad;
    float mid = textLeft + textW / 2;
    label(e, root, "Title", ad.title, {mid, s.y * 0.16f}, s.y * 0.3f, {textW, s.y * 0.4f}, kNight,
          Text::Align::Left);
    std::string line = ad.text.substr(0, ad.text.find('\n'));
    label(e, root, "Text", line, {mid, -s.y * 0.2f}, s.y * 0.2f, {textW, s.y * 0.3f}, kMuted,
          Text::Align::Left);
    badgeOn(e, root, badge, s.x / 2 - pad, s.y / 2 - pad - s.y * 0.1f, s.y * 0.22f, true);
}

// A rectangle: the picture on top, then title, text and the action.
void rectangleBanner(Engine& e, SceneObject& root, const HouseAd& ad, Vec2 s, const std::string& badge) {
    float pad = s.x * 0.04f, top = s.y / 2 - pad;
    Vec2 pic{s.x - 2 * pad, s.y * 0.46f};
    picture(e, root, ad, {0, top - pic.y / 2}, pic);
    badgeOn(e, root, badge, -s.x / 2 + 2 * pad, top - pad - 24, 48);
    float below = top - pic.y, textW = s.x - 2 * pad;
    label(e, root, "Title", ad.title, {0, below - s.y * 0.075f}, s.y * 0.07f, {textW, s.y * 0.1f}, kNight);
    label(e, root, "Text", ad.text, {0, below - s.y * 0.16f}, s.y * 0.046f, {textW, s.y * 0.1f}, kMuted);
    SceneObject& action = node(e, root, "Action", {0, -s.y / 2 + pad + s.y * 0.06f});
    panel(action, {s.x * 0.6f, s.y * 0.12f}, kGreen, s.y * 0.05f);
    label(e, action, "Label", ad.action, {0, 0}, s.y * 0.055f, {s.x * 0.6f, s.y * 0.12f}, kCream);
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
