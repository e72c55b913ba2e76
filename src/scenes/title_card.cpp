// Builds the title card scene and runs its small motions.
#include "scenes/title_card.hpp"

#include <cmath>

#include "platform/curve.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "scenes/scene_kit.hpp"

namespace qm {

void TitleCard::describe(TypeBuilder<TitleCard>& t) {
    t.field("presses", &TitleCard::presses)
        .op("OnPlay", &TitleCard::OnPlay)
        .op("OpenGame", &TitleCard::OpenGame);
}
QM_REGISTER(TitleCard);

void TitleCard::start() { startRoutine(Bob()); }

void TitleCard::OnPlay() {
    ++presses;
    debugLog("Play pressed");
    startRoutine(Bounce());
    callLater("OpenGame", 0.3f);  // let the press show before the board replaces the card
}

void TitleCard::OpenGame() { Scenes::loadScene("gameplay"); }

Routine TitleCard::Bob() {
    std::vector<float> baseY;
    for (auto& b : bottles) baseY.push_back(b ? b->localPosition().y : 0);
    for (;;) {
        float t = static_cast<float>(Time::time());
        for (std::size_t i = 0; i < bottles.size(); ++i)
            if (SceneObject* b = bottles[i].get()) {
                Vec3 p = b->localPosition();
                b->setLocalPosition(
                    {p.x, baseY[i] + 0.08f * std::sin(t * 2.0f + 0.9f * static_cast<float>(i)), p.z});
            }
        co_await nextFrame();
    }
}

Routine TitleCard::Bounce() {
    SceneObject* b = playButton.get();
    if (!b) co_return;
    for (float t = 0; t < 0.3f; t += Time::deltaTime()) {
        float s = 1.0f - 0.12f * std::sin(t / 0.3f * 3.14159265f);
        b->setLocalScale({s, s, 1});
        co_await nextFrame();
    }
    b->setLocalScale({1, 1, 1});
}

namespace {

// A decorative bottle: glass, then bands of colour from the bottom up.
SceneObject& decorBottle(Engine& e, SceneObject& parent, float x, const std::vector<Color>& bands) {
    SceneObject& bottle = e.create("Bottle", &parent);
    bottle.setLocalPosition({x, 0, 0});
    const float w = 0.9f, bandH = 0.55f;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        SceneObject& band = e.create("Layer" + std::to_string(i), &bottle);
        band.setLocalPosition({0, -1.1f + bandH / 2 + bandH * static_cast<float>(i), 0});
        auto& sr = band.add<SpriteRenderer>();
        sr.sprite = kit::roundRect(12);
        sr.drawMode = SpriteRenderer::DrawMode::Sliced;
        sr.size = {w - 0.14f, bandH - 0.02f};
        sr.color = bands[i];
        sr.sortingOrder = 1;
    }
    auto& glass = bottle.add<SpriteRenderer>();
    glass.sprite = kit::roundRect(40);
    glass.drawMode = SpriteRenderer::DrawMode::Sliced;
    glass.size = {w, 2.5f};
    glass.color = Color{1, 1, 1, 0.18f};
    glass.sortingOrder = 0;
    return bottle;
}

}  // namespace

void buildTitleCard(Engine& e) {
    kit::camera(e, kit::kNight);

    SceneObject& shelf = e.create("Shelf");
    shelf.setPosition({0, -0.6f, 0});
    const std::vector<std::vector<Color>> bands = {
        {Color::rgb(239, 71, 111), Color::rgb(255, 209, 102), Color::rgb(6, 214, 160),
         Color::rgb(17, 138, 178)},
        {Color::rgb(17, 138, 178), Color::rgb(239, 71, 111), Color::rgb(255, 209, 102)},
        {Color::rgb(6, 214, 160), Color::rgb(6, 214, 160), Color::rgb(17, 138, 178),
         Color::rgb(255, 209, 102)},
        {Color::rgb(239, 71, 111), Color::rgb(6, 214, 160)}};
    SceneObject& cardObj = e.create("TitleCard");
    auto& card = cardObj.add<TitleCard>();
    for (std::size_t i = 0; i < bands.size(); ++i)
        card.bottles.emplace_back(decorBottle(e, shelf, -1.8f + 1.2f * static_cast<float>(i), bands[i]));

    SceneObject& canvasObj = kit::canvas(e);
    Text& title = kit::label(e, canvasObj, "Title", "Quillmere", {0, 560, 0}, 150, {1000, 200});
    title.outlineColor = Color::rgb(120, 60, 160);
    title.outlineWidth = 6;
    kit::label(e, canvasObj, "Tagline", "Pour. Sort. Relax.", {0, 420, 0}, 56, {1000, 90},
               Color::rgb(220, 205, 255));

    Button& button = kit::button(e, canvasObj, "PlayButton", "PLAY", {0, -560, 0}, {520, 170}, kit::kGreen,
                                 [c = Ref<TitleCard>(card)] {
                                     if (c) c->OnPlay();
                                 });
    SceneObject& play = button.sceneObject();
    card.playButton = Ref<SceneObject>(play);

    kit::label(e, canvasObj, "Footer", "Tap play to start sorting", {0, -820, 0}, 40, {1000, 60},
               Color::rgb(180, 170, 220));
}

}  // namespace qm
