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

// Builds a row of four bottles on a shelf object and two texts on the given canvas, then keeps the
// bottles moving. The builder hands each bottle to the card's list, and start launches one endless
// routine that rewrites their heights every frame. Rest heights are read once when that routine
// begins, so the list must be filled before then and must not grow afterwards.
void TitleCard::describe(TypeBuilder<TitleCard>&) {}
QM_REGISTER(TitleCard);

void TitleCard::start() { startRoutine(Bob()); }

Routine TitleCard::Bob() {
    std::vector<float> baseY;
    // An empty reference still gets an entry, which keeps both lists on the same index.
    for (auto& b : bottles) baseY.push_back(b ? b->localPosition().y : 0);
    for (;;) {
        float t = static_cast<float>(Time::time());
        for (std::size_t i = 0; i < bottles.size(); ++i)
            if (SceneObject* b = bottles[i].get()) {
                Vec3 p = b->localPosition();
                // The offset is added to the rest height, not the current one, so the motion
                // cannot drift. A cycle takes about 3.14 seconds, and each bottle runs 0.45
                // seconds ahead of the one before it.
                b->setLocalPosition(
                    {p.x, baseY[i] + 0.08f * std::sin(t * 2.0f + 0.9f * static_cast<float>(i)), p.z});
            }
        co_await nextFrame();
    }
}

namespace {

// A decorative bottle: glass, then bands of colour from the bottom up.
SceneObject& decorBottle(Engine& e, SceneObject& parent, float x, const std::vector<Color>& bands) {
    SceneObject& bottle = e.create("Bottle", &parent);
    bottle.setLocalPosition({x, 0, 0});
    const float w = 0.9f, bandH = 0.55f;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        SceneObject& band = e.create("Layer" + std::to_string(i), &bottle);
        // Bands stack from -1.1 upwards: the first is centred at -0.825, and a fourth at 0.825
        // ends at 1.1, inside the glass top of 1.25. A fifth would stick out.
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

TitleCard& buildTitleCard(Engine& e, SceneObject& canvas) {
    SceneObject& shelf = e.create("Shelf");
    shelf.setPosition({0, 0.2f, 0});
    const std::vector<std::vector<Color>> bands = {
        {Color::rgb(239, 71, 111), Color::rgb(255, 209, 102), Color::rgb(6, 214, 160),
         Color::rgb(17, 138, 178)},
        {Color::rgb(17, 138, 178), Color::rgb(239, 71, 111), Color::rgb(255, 209, 102)},
        {Color::rgb(6, 214, 160), Color::rgb(6, 214, 160), Color::rgb(17, 138, 178),
         Color::rgb(255, 209, 102)},
        {Color::rgb(239, 71, 111), Color::rgb(6, 214, 160)}};
    SceneObject& cardObj = e.create("TitleCard");
    auto& card = cardObj.add<TitleCard>();
    // Centres fall at -1.8, -0.6, 0.6 and 1.8, leaving 0.3 between bottles 0.9 wide.
    for (std::size_t i = 0; i < bands.size(); ++i)
        card.bottles.emplace_back(decorBottle(e, shelf, -1.8f + 1.2f * static_cast<float>(i), bands[i]));

    Text& title = kit::label(e, canvas, "Title", "Quillmere", {0, 560, 0}, 150, {1000, 200});
    title.outlineColor = Color::rgb(120, 60, 160);
    title.outlineWidth = 6;
    kit::label(e, canvas, "Tagline", "Pour. Sort. Relax.", {0, 420, 0}, 56, {1000, 90},
               Color::rgb(220, 205, 255));
    return card;
}

}  // namespace qm
