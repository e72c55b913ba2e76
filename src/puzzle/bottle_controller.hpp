// Bottlecontroller: one bottle on the board. It holds up to four layers, bottom first, shows
// them through its mask's liquid material, and plays the pours it is the source of. On the
// gameplay board its layer fields (`filled`, `bottlecolors`, `numberofcolorsinbottle`) are written
// from the level builder's board value, which its pours change at their moments.
#pragma once
#include <array>

#include "platform/curve.hpp"
#include "platform/math.hpp"
#include "platform/ref.hpp"
#include "platform/render.hpp"
#include "platform/scene_object.hpp"

namespace qm {

class Bottlecontroller : public Component {
    QM_COMPONENT(Bottlecontroller)
public:
    bool filled = false;                    // sealed; never cleared
    bool Selected = false;                  // lifted as the player's first tap
    bool normalposition = true;             // false once a pour starts; nothing reads it
    std::array<Color, 4> bottlecolors{};    // layer colours, bottom first
    Ref<SpriteRenderer> bottlemaskobject;   // the liquid mask, with its own material
    Ref<SceneObject> filledCapAnim;         // seal animation, inactive until sealed
    Curve ScaleandrotateMultiplayer;        // tilt angle -> "_Size"
    Curve fillamountcurve;                  // tilt angle -> level at which liquid reaches the lip
    Curve rotationspeedmultiplayer;         // tilt angle -> speed of the tilt's clock
    float timetorotate = 1;                 // seconds of the tilt and of the tilt back
    float movingspeed = 1;                  // per second, moves to and from the target
    std::array<float, 5> fillamounts{};     // level that shows k layers
    std::array<float, 4> rotationvalues{};  // tilt angle by 3 - (layers left after the pour)
    int numberofcolorsinbottle = 4;
    Color TopColor{0, 0, 0, 0};
    int numberofTopColorlayers = 1;
    Ref<Bottlecontroller> otherbottlecontrollerref;  // target of the current or last pour
    bool justthisbottle = false;
    int numberofcolorstotransfer = 0;
    Ref<SceneObject> leftrotationpoint;
    Ref<SceneObject> rightrotationpoint;
    Ref<SceneObject> choosenrotationpoint;
    float directionalmultiplayer = 1;
    Ref<LineRenderer> waterdropline;
    Vec3 SelectedUpPosition{};
    Vec3 Orginalposition{};
    Vec3 startposition{};
    Vec3 endposition{};
    int rotationindex = 0;

    void start() override;

    void SetOrginalPosition();
    void Updatecolors();
    void UpadteTopColorValues();
    bool fillbottlecheck(Color colour) const;
    void setemptyabovecolors(int colorchangevalue, Color uppercolorvalues);
    void calculaterotationindex(int numberofemptyspaceinsecondbottle);
    void fillup(float fillamounttoadd);
    void setotherbottleexactcolorvalue();
    void CheckOtherBottleComplete(Bottlecontroller& target);
    void enableotherbottlefillparticle();

    void StartColorTransfer();
    void BottleSelectedposition();
    void choserotationpointanddirection();
    void startSelectRoutine();  // the tap handler's "start its select routine"
    void settleNow();           // back at rest at once, unselected (a hint takes this bottle)
    // The short sideways shake of a bottle that refused a pour; it ends where it began.
    void shakeRefusal();

    Routine MakeBottleSelected();
    Routine MoveBottle();
    Routine RotateBottle();
    Routine RotateBottleback();
    Routine MoveBottleBack();
    Routine Shake();

    // Source or target of a pour that has not yet ended.
    bool inPour() const { return pourSource_ || pourTargetOf_ > 0; }
    // Where the bottle rests: its slot's world position (the slot is its parent).
    Vec3 restingPosition() const;

private:
    void setColliders(bool on);
    void shiftSortingOrders(int by);
    void setMaterialFloat(const char* name, float v);
    float materialFloat(const char* name) const;
    void finishPour();
    void celebrateSeal(Vec3 capAt);
    Routine Fly();
    float tiltAngle() const;
    void tiltStep(float previous, float a);
    void stopShake();
    void setLocalX(float x);

    RoutineHandle selectRoutine_;
    RoutineHandle shakeRoutine_;
    bool shaken_ = false;  // the shake has moved the bottle off shakeHomeX_
    float shakeHomeX_ = 0;
    bool pourSource_ = false;
    int pourTargetOf_ = 0;
};

}  // namespace qm
