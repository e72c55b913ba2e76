// Builds the title card scene and runs its small motions.
#include "scenes/title_card.hpp"

#include <algorithm>
#include <cmath>

#include "platform/curve.hpp"
#include "platform/engine.hpp"
#include "platform/later_files.hpp"
#include "platform/log.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "puzzle/bottle_skins.hpp"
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
    // In the browser the bottles' pictures come after the first frame: the shelf waits for them
    // rather than ask for a picture that is not there yet.
    const LaterFiles* later = engine().attached<LaterFiles>();
    if (later && !later->arrived) {
        for (auto& b : bottles)
            if (b) b->setActive(false);
        while (!later->arrived) co_await nextFrame();
        for (auto& b : bottles)
            if (b) b->setActive(true);
    }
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

namespace {

// A decorative bottle in the game's own glass (the first skin's, as the board draws it): its
// glass over its liquid, which the board's liquid painter fills with `bands`, bottom first.
SceneObject& decorBottle(Engine& e, SceneObject& parent, float x, const std::vector<Color>& bands) {
    const BottleSkin& skin = shippedSkins(e.assets()).front();
    SceneObject& bottle = e.create("Bottle", &parent);
    bottle.setLocalPosition({x, 0, 0});
    bottle.setLocalScale({1.25f, 1.25f, 1});
    SpriteRenderer& mask = addGlassAndLiquid(bottle, skin);
    mask.material.setFloat("_fillamount", skin.fillamounts[std::min<std::size_t>(bands.size(), 4)]);
    static const char* names[4] = {"_C1", "_C2", "_C3", "_C4"};
    for (std::size_t i = 0; i < 4; ++i)
        mask.material.setColor(names[i], i < bands.size() ? bands[i] : Color{});
    return bottle;
}

}  // namespace

TitleCard& buildTitleCard(Engine& e, SceneObject& canvas) {
    SceneObject& shelf = e.create("Shelf");
    shelf.setPosition({0, -0.3f, 0});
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

    Text& title = kit::label(e, canvas, "Title", "Quillmere", {0, 560, 0}, 150, {1000, 200});
    title.outlineColor = Color::rgb(120, 60, 160);
    title.outlineWidth = 6;
    kit::label(e, canvas, "Tagline", "Pour. Sort. Relax.", {0, 420, 0}, 56, {1000, 90},
               Color::rgb(220, 205, 255));
    return card;
}

}  // namespace qm
