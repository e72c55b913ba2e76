// A bottle's layers, its liquid material, and the routines of the pours it plays.
#include "puzzle/bottle_controller.hpp"

#include <charconv>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "progress/sound_manager.hpp"
#include "puzzle/colour_marks.hpp"
#include "puzzle/effects.hpp"
#include "puzzle/gameplay_hud.hpp"
#include "puzzle/level_container.hpp"
#include "puzzle/rules/rules.hpp"

namespace qm {

void Bottlecontroller::describe(TypeBuilder<Bottlecontroller>& t) {
    using B = Bottlecontroller;
    t.field(QM_MEMBER(B, filled))
        .field(QM_MEMBER(B, Selected))
        .field(QM_MEMBER(B, normalposition))
        .field(QM_MEMBER(B, bottlecolors))
        .field(QM_MEMBER(B, timetorotate))
        .field(QM_MEMBER(B, movingspeed))
        .field(QM_MEMBER(B, fillamounts))
        .field(QM_MEMBER(B, rotationvalues))
        .field(QM_MEMBER(B, numberofcolorsinbottle))
        .field(QM_MEMBER(B, TopColor))
        .field(QM_MEMBER(B, numberofTopColorlayers))
        .field(QM_MEMBER(B, justthisbottle))
        .field(QM_MEMBER(B, numberofcolorstotransfer))
        .field(QM_MEMBER(B, directionalmultiplayer))
        .field(QM_MEMBER(B, SelectedUpPosition))
        .field(QM_MEMBER(B, Orginalposition))
        .field(QM_MEMBER(B, startposition))
        .field(QM_MEMBER(B, endposition))
        .field(QM_MEMBER(B, rotationindex))
        .op(QM_MEMBER(B, SetOrginalPosition))
        .op(QM_MEMBER(B, Updatecolors))
        .op(QM_MEMBER(B, UpadteTopColorValues))
        .op(QM_MEMBER(B, StartColorTransfer))
        .op(QM_MEMBER(B, BottleSelectedposition))
        .op(QM_MEMBER(B, setotherbottleexactcolorvalue))
        .op(QM_MEMBER(B, enableotherbottlefillparticle));
}
QM_REGISTER(Bottlecontroller);

// ---------------------------------------------------------------- model

void Bottlecontroller::start() {
    // The layer count is the index here, so it must stay within 0 to 4, the five entries of
    // fillamounts.
    setMaterialFloat("_fillamount", fillamounts[static_cast<std::size_t>(numberofcolorsinbottle)]);
    Orginalposition = restingPosition();
    callLater("SetOrginalPosition", 0.1f);  // again once the grid has placed the slot
    Updatecolors();
    UpadteTopColorValues();
}

// The slot's position leaves out the bottle's own lift or shake, so this gives the resting place
// even while the bottle is raised. Without a parent there is only the current position to report.
Vec3 Bottlecontroller::restingPosition() const {
    const SceneObject* slot = sceneObject().parent();
    return slot ? slot->position() : sceneObject().position();
}

void Bottlecontroller::SetOrginalPosition() { Orginalposition = restingPosition(); }

void Bottlecontroller::Updatecolors() {
    if (SpriteRenderer* mask = bottlemaskobject.get()) {
        static const char* names[4] = {"_C1", "_C2", "_C3", "_C4"};
        for (std::size_t i = 0; i < 4; ++i) mask->material.setColor(names[i], bottlecolors[i]);
        if (symbolsOn())
            if (const LevelContainer_qm* board = LevelContainer_qm::instance.get())
                showMarks(mask->material, bottlecolors, board->NewColors);
    }
}

void Bottlecontroller::UpadteTopColorValues() {
    const int n = numberofcolorsinbottle;
    if (n <= 0) return;  // an empty bottle keeps what it had
    TopColor = bottlecolors[static_cast<std::size_t>(n - 1)];
    numberofTopColorlayers = rules::topRun(bottlecolors.data(), n);
    // Equals 3 less the layers left once the whole top run has gone: 4 layers with a top run of 2
    // give 3 - 4 + 2 = 1, the entry for 2 layers left. StartColorTransfer sets it again from the
    // number it really moves.
    rotationindex = 3 - n + numberofTopColorlayers;
}

bool Bottlecontroller::fillbottlecheck(Color colour) const {
    return rules::canPour(numberofcolorsinbottle, TopColor == colour);
}

// Called on the source with the target's layer count from before the pour. The slots above that
// index take the poured colour, so no earlier colour is left there. With a count of 1, slots 3 and
// 2 are set here, while slot 1 is filled by StartColorTransfer.
void Bottlecontroller::setemptyabovecolors(int colorchangevalue, Color uppercolorvalues) {
    Bottlecontroller* target = otherbottlecontrollerref.get();
    if (!target) return;
    if (colorchangevalue == 4) {
        target->filled = true;
        return;
    }
    if (colorchangevalue == 3) return;
    for (int k = 3; k > colorchangevalue; --k)
        target->bottlecolors[static_cast<std::size_t>(k)] = uppercolorvalues;
    target->TopColor = uppercolorvalues;
}

void Bottlecontroller::calculaterotationindex(int spaces) {
    rotationindex = std::min(spaces, numberofTopColorlayers) - numberofcolorsinbottle + 3;
}

static std::string floatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// Adds to the level the material shows now, so the small steps of the tilt's frames pile up.
// Rounding can leave their sum slightly off, which setotherbottleexactcolorvalue corrects at the
// end.
void Bottlecontroller::fillup(float fillamounttoadd) {
    setMaterialFloat("_fillamount", materialFloat("_fillamount") + fillamounttoadd);
    debugLog(floatText(fillamounttoadd));
}

// Needs the target's count already raised, or the level would drop back to the one before the
// pour.
void Bottlecontroller::setotherbottleexactcolorvalue() {
    if (Bottlecontroller* target = otherbottlecontrollerref.get())
        target->setMaterialFloat(
            "_fillamount", target->fillamounts[static_cast<std::size_t>(target->numberofcolorsinbottle)]);
}

// A bottle is sealed, and counted, only once.
void Bottlecontroller::CheckOtherBottleComplete(Bottlecontroller& target) {
    if (target.filled || target.numberofcolorsinbottle != 4) return;
    if (!rules::isUniform(target.bottlecolors.data(), 4)) return;
    auto* board = engine().findObjectOfType<LevelContainer_qm>();
    if (board)
        board->seal(target);
    else
        target.filled = true;
    target.enableotherbottlefillparticle();
    if (board) board->FillBottleAndCheckLevelComplete();
}

void Bottlecontroller::enableotherbottlefillparticle() {
    if (SceneObject* cap = filledCapAnim.get()) {
        cap->setActive(true);
        celebrateSeal(cap->localPosition());
    }
    if (SoundManager* s = SoundManager::instance.get()) s->PlayconfettiSOund();
}

// The seal's burst, glow and glint (puzzle/effects.hpp).
void Bottlecontroller::celebrateSeal(Vec3) {
    ::qm::celebrateSeal(sceneObject(), filledCapAnim.get(), bottlecolors[0]);
}

// ---------------------------------------------------------------- helpers

void Bottlecontroller::setColliders(bool on) {
    if (auto* c = sceneObject().get<BoxCollider2D>()) c->setEnabled(on);
    if (Bottlecontroller* target = otherbottlecontrollerref.get())
        if (auto* c = target->sceneObject().get<BoxCollider2D>()) c->setEnabled(on);
}

// The shift is relative, so the +2 of StartColorTransfer needs the -2 of MoveBottleBack. In
// between, a glass at 2 draws at 4 and its liquid at 3 instead of 1.
void Bottlecontroller::shiftSortingOrders(int by) {
    if (auto* glass = sceneObject().get<SpriteRenderer>()) glass->sortingOrder += by;
    if (SpriteRenderer* mask = bottlemaskobject.get()) mask->sortingOrder += by;
}

void Bottlecontroller::setMaterialFloat(const char* name, float v) {
    if (SpriteRenderer* mask = bottlemaskobject.get()) mask->material.setFloat(name, v);
}

float Bottlecontroller::materialFloat(const char* name) const {
    SpriteRenderer* mask = bottlemaskobject.get();
    return mask ? mask->material.getFloat(name) : 0.0f;
}

}  // namespace qm
