// BoardLayout: scales and places the board's grids in the room between the HUD and the bottom
// banner. The room it keeps takes every pour in: a source flown to any target and turned to
// the largest tilt of the skin stays on the screen and under the HUD, as does a lifted bottle.
#pragma once
#include <vector>

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/ref.hpp"
#include "platform/render.hpp"
#include "platform/scene_object.hpp"
#include "puzzle/effects.hpp"

namespace qm {

// What a pour needs of a skin, in the bottle's own units (the pivot at the origin).
struct BottleShape {
    Vec2 glassMin{}, glassMax{};  // the glass picture's rectangle
    float restTop = 0;            // the highest point at rest, the seal cap included
    Vec2 leftLip{}, rightLip{};
    float largestTilt = 0;  // degrees
};

// A rectangle in world units.
struct Bounds {
    float left = 0, right = 0, bottom = 0, top = 0;
    void add(Vec2 p);
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

// The rows' slot centres at scale 1, each row centred on x = 0.
struct BoardRows {
    std::vector<std::vector<float>> xs;  // one list per row that holds bottles, top row first
};

struct BoardPlacement {
    float scale = 1;
    float rowPitch = 0;  // from the top row's pivots down to the next row's, at scale 1
    Vec2 origin{};       // where the rows' midpoint goes
};

struct BoardRules {
    float minPitch = 0;       // rows never closer than this, at scale 1
    float lift = 0;           // a selected bottle rises this far, world units, at any scale
    float maxScale = 1;       // small boards grow no larger
    float readableScale = 0;  // a board shrinking under it leaves the centre to grow
};

// The largest scale at which the rows, every pour among them and a lifted bottle fit `room`
// (world units), the rows centred; then the rows spread apart, up to where pours into the
// lower row pass under the row above, as far as that scale leaves room.
BoardPlacement placeBoard(const BottleShape& shape, const BoardRows& rows, Bounds room,
                          const BoardRules& rules);

class BoardLayout : public Component {
    QM_COMPONENT(BoardLayout)
public:
    std::vector<Ref<SceneObject>> Grids;  // the builder's two grids, children of this object
    Ref<SceneObject> hud;                 // the board stays under every control of it
    Ref<SceneObject> footer;              // and, while it shows, over it (the tutorial)
    Ref<LineRenderer> stream;             // the water line, as wide as the bottles' scale asks
    float bannerHeight = 0;               // reference pixels at the screen's bottom edge
    float margin = 12;                    // reference pixels kept free at every side
    float bannerGap = 40;                 // and over the banner, so a tap meant for a bottle misses it
    float maxScale = 1.5f;
    float readableScale = 0.7f;  // under it layers of the bulb-shaped skins get hard to tell apart
    float scale = 1;             // as last arranged
    float rowPitch = 0;          // world units at scale 1

    // Places the grids for the bottles they hold now; at build time and after an extra tube.
    void Arrange();
    // A window that changes shape (a desktop resize, a phone turned) gets the board placed anew,
    // one frame later, once the HUD's anchors have followed the new edges.
    void awake() override;
    void onLayout() override;
    // The liquid's motion in the pours (PourMotion) takes a step each frame in onLayout, after
    // the pours' routines; frames run on while anything moves.
    void update() override;
    bool wantsFrames() const override { return motion_.moving(); }
    // The room the board may use, in world units.
    Bounds room() const;

private:
    void stepMotion();
    std::vector<float> gridY_;  // authored local heights of the grids
    float cellWidth_ = 0;       // the grids' authored cell width
    float streamWidth_ = 0;
    Vec2 arrangedFor_{};     // the screen's size the board was last placed for
    bool reshaped_ = false;  // the screen changed shape since then
    PourMotion motion_;
};

}  // namespace qm
