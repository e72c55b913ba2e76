// The pour a bottle plays as its source (fly, tilt, tilt back, fly home) and the small lift
// and drop of a selected bottle. Pour phases step once per frame, at the end of the frame.
#include <algorithm>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "progress/reduce_motion.hpp"
#include "progress/sound_manager.hpp"
#include "puzzle/bottle_controller.hpp"
#include "puzzle/effects.hpp"
#include "puzzle/gameplay_hud.hpp"
#include "puzzle/level_container.hpp"
#include "puzzle/rules/rules.hpp"

namespace qm {

namespace {
void setHelpButtons(bool on) {
    if (GameplayHud* hud = GameplayHud::current.get()) hud->setHelpButtonsInteractable(on);
}
SoundManager* sounds() { return SoundManager::instance.get(); }
// A refused pour's shake: 0.3 s, swinging out about 16 reference pixels at first.
constexpr float kShakeSeconds = 0.3f, kShakeAmplitude = 0.11f;
}  // namespace

void Bottlecontroller::startSelectRoutine() {
    stopShake();  // the lift or drop starts from where the bottle rests
    selectRoutine_ = startRoutine(MakeBottleSelected());
}

void Bottlecontroller::BottleSelectedposition() { startSelectRoutine(); }

void Bottlecontroller::settleNow() {
    stopShake();
    stopRoutine(selectRoutine_);
    Selected = false;
    sceneObject().setPosition(Orginalposition);
    if (auto* glass = sceneObject().get<SpriteRenderer>()) glass->sortingOrder = 2;
    if (SpriteRenderer* mask = bottlemaskobject.get()) mask->sortingOrder = 1;
}

// NOTE: the lift depends on the frame rate on purpose: the rise is taken from the current
// position each step, so it adds up (1.25 units at 60 frames a second).
Routine Bottlecontroller::MakeBottleSelected() {
    SceneObject& self = sceneObject();
    float t = 0;
    while (t <= 1) {
        Vec3 p = self.position();
        self.setPosition(Vec3::lerp(p, p + Vec3{0, 0.5f, 0}, clamp01(t)));
        t += 30 * Time::deltaTime();
        co_await nextFrame();
    }
    if (Selected) {
        Vec3 p = self.position();
        self.setPosition(Vec3::lerp(p, p + Vec3{0, 0.5f, 0}, clamp01(t)));
    } else {
        self.setPosition(Orginalposition);
    }
    if (auto* glass = self.get<SpriteRenderer>()) glass->sortingOrder = 2;
    if (SpriteRenderer* mask = bottlemaskobject.get()) mask->sortingOrder = 1;
}

void Bottlecontroller::shakeRefusal() {
    if (inPour()) return;  // a pour moves it already
    if (motionReduced()) return;
    stopShake();
    shakeRoutine_ = startRoutine(Shake());
}

// Only the bottle's sideways place in its slot moves, so a grid that moves the slot meanwhile
// still carries it, and a drop still running (it moves only up and down) still lands.
Routine Bottlecontroller::Shake() {
    shakeHomeX_ = sceneObject().localPosition().x;
    shaken_ = true;
    for (float t = 0; t < kShakeSeconds; t += Time::deltaTime()) {
        setLocalX(shakeHomeX_ + shakeOffset(t, kShakeSeconds, kShakeAmplitude));
        co_await nextFrame();
    }
    setLocalX(shakeHomeX_);
    shaken_ = false;
}

void Bottlecontroller::stopShake() {
    stopRoutine(shakeRoutine_);
    if (shaken_) setLocalX(shakeHomeX_);
    shaken_ = false;
}

void Bottlecontroller::setLocalX(float x) {
    Vec3 p = sceneObject().localPosition();
    sceneObject().setLocalPosition({x, p.y, p.z});
}

void Bottlecontroller::choserotationpointanddirection() {
    Bottlecontroller* target = otherbottlecontrollerref.get();
    if (target && sceneObject().position().x > target->sceneObject().position().x) {
        choosenrotationpoint = leftrotationpoint;
        directionalmultiplayer = -1;
    } else {
        choosenrotationpoint = rightrotationpoint;
        directionalmultiplayer = 1;
    }
}

void Bottlecontroller::StartColorTransfer() {
    Bottlecontroller* target = otherbottlecontrollerref.get();
    if (!target) return;
    stopRoutine(selectRoutine_);  // a pour takes over from a running lift or drop
    stopShake();
    target->stopShake();  // the source flies to where the target really stands
    const int n = numberofcolorsinbottle, m = target->numberofcolorsinbottle;
    normalposition = false;
    setColliders(false);
    setHelpButtons(false);
    Selected = false;
    pourSource_ = true;
    ++target->pourTargetOf_;
    choserotationpointanddirection();
    const int c = rules::amountToMove(numberofTopColorlayers, m);
    numberofcolorstotransfer = c;
    // The colours change hands now, in the board's value, and show in the target's slots.
    if (LevelContainer_qm* board = LevelContainer_qm::instance.get())
        board->handOverColours(TopColor, *target);
    setemptyabovecolors(m, TopColor);
    target->Updatecolors();
    rotationindex = 3 - n + c;
    shiftSortingOrders(2);
    startRoutine(MoveBottle());
}

// The flight both moves share: from startposition to endposition at movingspeed.
Routine Bottlecontroller::Fly() {
    SceneObject& self = sceneObject();
    float t = 0;
    while (t <= 1) {
        self.setPosition(Vec3::lerp(startposition, endposition, clamp01(t)));
        t += Time::deltaTime() * movingspeed;
        co_await endOfFrame();
    }
    self.setPosition(endposition);
}

float Bottlecontroller::tiltAngle() const {
    return directionalmultiplayer * rotationvalues[static_cast<std::size_t>(rotationindex)];
}

// One step of a tilt: turn about the chosen lip from the previous angle to a.
void Bottlecontroller::tiltStep(float previous, float a) {
    if (SceneObject* lip = choosenrotationpoint.get())
        sceneObject().rotateAround(lip->position(), previous - a);
    setMaterialFloat("_Size", ScaleandrotateMultiplayer.evaluate(a));
}

Routine Bottlecontroller::MoveBottle() {
    SceneObject& self = sceneObject();
    Bottlecontroller* target = otherbottlecontrollerref.get();
    startposition = self.position();
    if (target) {
        SceneObject* lip = choosenrotationpoint == leftrotationpoint ? target->rightrotationpoint.get()
                                                                     : target->leftrotationpoint.get();
        endposition = lip ? lip->position() : target->sceneObject().position();
    }
    co_await Fly();
    startRoutine(RotateBottle());
}

Routine Bottlecontroller::RotateBottle() {
    if (SoundManager* s = sounds()) s->PlaywaterdropSoundplay();
    const float T = timetorotate, R = tiltAngle();
    const int n = numberofcolorsinbottle;
    float t = 0, previous = 0;
    while (t < T) {
        float a = lerpf(0, R, t / T);
        tiltStep(previous, a);
        if (fillamounts[static_cast<std::size_t>(n)] > fillamountcurve.evaluate(a)) {
            LineRenderer* line = waterdropline.get();
            SceneObject* lip = choosenrotationpoint.get();
            if (line && lip && !line->enabled()) {
                debugLog("Line renderer enabled");
                line->startColor = line->endColor = TopColor;
                line->setPosition(0, lip->position());
                line->setPosition(1, lip->position() - Vec3{0, 20, 0});
                line->setEnabled(true);
            }
            setMaterialFloat("_fillamount", fillamountcurve.evaluate(a));
            if (Bottlecontroller* target = otherbottlecontrollerref.get())
                target->fillup(fillamountcurve.evaluate(previous) - fillamountcurve.evaluate(a));
        }
        t += Time::deltaTime() * rotationspeedmultiplayer.evaluate(a);
        previous = a;
        co_await endOfFrame();
    }
    setMaterialFloat("_Size", ScaleandrotateMultiplayer.evaluate(R));
    setMaterialFloat("_fillamount", fillamountcurve.evaluate(R));
    Bottlecontroller* target = otherbottlecontrollerref.get();
    // The counts change now, in the board's value, for source and target together.
    if (LevelContainer_qm* board = LevelContainer_qm::instance.get())
        board->moveCounts(*this, n, target, numberofcolorstotransfer);
    if (target) {
        setotherbottleexactcolorvalue();
        CheckOtherBottleComplete(*target);
    }
    if (LineRenderer* line = waterdropline.get()) line->setEnabled(false);
    startRoutine(RotateBottleback());
}

Routine Bottlecontroller::RotateBottleback() {
    if (SoundManager* s = sounds()) s->PlaywaterdropSOundstop();
    const float T = timetorotate, R = tiltAngle();
    float t = 0, previous = R;
    while (t < T) {
        float a = lerpf(R, 0, t / T);
        tiltStep(previous, a);
        previous = a;
        t += Time::deltaTime();
        co_await endOfFrame();
    }
    UpadteTopColorValues();
    sceneObject().setRotation(0);
    setMaterialFloat("_Size", ScaleandrotateMultiplayer.evaluate(0));
    startRoutine(MoveBottleBack());
}

Routine Bottlecontroller::MoveBottleBack() {
    startposition = sceneObject().position();
    endposition = Orginalposition;
    co_await Fly();
    setColliders(true);
    shiftSortingOrders(-2);
    finishPour();
}

// The HUD's helps come back only when no pour is running any more on the board.
void Bottlecontroller::finishPour() {
    pourSource_ = false;
    if (Bottlecontroller* target = otherbottlecontrollerref.get())
        target->pourTargetOf_ = std::max(0, target->pourTargetOf_ - 1);
    for (Bottlecontroller* b : engine().findObjectsOfType<Bottlecontroller>())
        if (b->inPour()) return;
    setHelpButtons(true);
}

}  // namespace qm
