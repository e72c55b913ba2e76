// The background appliers: no screen calls them; each reads the store or its own object.
#include "progress/background_appliers.hpp"

#include <cmath>

#include "platform/engine.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"

namespace qm {

void bgmenu::describe(TypeBuilder<bgmenu>&) {}
QM_REGISTER(bgmenu);
void bgChanger::describe(TypeBuilder<bgChanger>& t) { t.field(QM_MEMBER(bgChanger, bgvalue)); }
QM_REGISTER(bgChanger);
void setscrollreacttoabove::describe(TypeBuilder<setscrollreacttoabove>&) {}
QM_REGISTER(setscrollreacttoabove);
void rotatescript::describe(TypeBuilder<rotatescript>& t) { t.field(QM_MEMBER(rotatescript, speed)); }
QM_REGISTER(rotatescript);

namespace {
// NOTE: a stored index past the list picks entry 0; the stored value is left as it is.
std::size_t entryOrFirst(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count ? static_cast<std::size_t>(index) : 0;
}
}  // namespace

void bgmenu::update() {
    int equipped = readInt(keys::backgroundvalue);
    std::size_t shown = entryOrFirst(equipped, gameplaybg.size());
    if (background && !gameplaybg.empty()) background->sprite = gameplaybg[shown];
    // The layer goes with the picture actually drawn, so a fallback to entry 0 hides it.
    if (layer) layer->setActive(gameplaybg.empty() ? equipped != 0 : shown != 0);
}

void bgChanger::start() { bgvalue = readInt(keys::gameplaybgvalue); }

void bgChanger::update() {
    SpriteRenderer* renderer = getComponent<SpriteRenderer>();
    if (renderer && !bg1.empty()) renderer->sprite = bg1[entryOrFirst(bgvalue, bg1.size())];
}

// Normalised position 1 is the top of the list (the view scrolls vertically only).
void setscrollreacttoabove::onEnable() {
    if (ScrollView* view = getComponent<ScrollView>()) view->normalizedPosition = 1;
}

// Kept within one turn so a long run does not lose precision.
void rotatescript::update() {
    SceneObject& o = sceneObject();
    o.setLocalRotation(std::fmod(o.localRotation() + speed, 360.0f));
}

}  // namespace qm
