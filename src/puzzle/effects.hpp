// Short-lived decorations of the board: a burst of dots, a swelling glow, a glint along the
// glass, the seal that plays them together, and the motion of the pour's liquid (the surface
// swaying where the stream lands, the splash under it). Each plays on game time, touches nothing
// the game's rules read, and the objects it makes go when they have played.
#pragma once
#include <map>
#include <vector>

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/ref.hpp"
#include "platform/render.hpp"

namespace qm {

// The sideways offset of a shake `t` seconds in: a few swings that die away to 0 at `length`.
float shakeOffset(float t, float length, float amplitude);

// A handful of dots thrown out of one point; they slow down, fall a little, shrink and fade.
class ParticleBurst : public Component {
    QM_COMPONENT(ParticleBurst)
public:
    float lifetime = 0.6f;  // seconds until the last dot has faded
    float age = 0;

    // A burst of `count` dots of `colour` at `local` under `parent`, drawn at `sortingOrder`.
    static ParticleBurst& spawn(SceneObject& parent, Vec3 local, Color colour, int count, int sortingOrder);

    void update() override;
    int dotCount() const { return static_cast<int>(dots_.size()); }

private:
    struct Dot {
        Ref<SpriteRenderer> sprite;
        Vec2 velocity;  // world units per second at the start
        float size;     // world units at the start
        float fadeEnd;  // share of the lifetime after which it is gone
    };
    void place(float t);

    std::vector<Dot> dots_;
    Color colour_;
};

// A soft light that swells and fades behind something, once.
class GlowPulse : public Component {
    QM_COMPONENT(GlowPulse)
public:
    float lifetime = 0.5f;
    float age = 0;
    float peakAlpha = 1;

    // A glow of `colour`, `size` world units across at its widest, at `local` under `parent`.
    static GlowPulse& spawn(SceneObject& parent, Vec3 local, Color colour, float size, int sortingOrder);

    void update() override;

private:
    void place(float t);
};

// A light that runs up the glass once, inside the bottle's own outline.
class GlassGlint : public Component {
    QM_COMPONENT(GlassGlint)
public:
    float lifetime = 0.45f;
    float age = 0;
    float from = 0, to = 0;  // the streak's centre at the start and the end, local y

    static GlassGlint& spawn(SceneObject& bottle, Vec2 glassSize, float glassBottom, int sortingOrder);
    void update() override;

private:
    void place(float t);
};

// The seal, about 0.7 s: a ring and a burst of the liquid's colour out of the cap, a glow
// behind the cap and a glint up the glass; with reduced motion only the glow. The cap's own
// animation settles it with a small bounce (skipped with reduced motion).
void celebrateSeal(SceneObject& bottle, SceneObject* cap, Color colour);

// The motion of the liquid in the pour, one step a frame on game time: the surface of a
// bottle that the stream fills sways and, once the stream stops, settles within kSettle
// seconds; the stream's splash runs while it flows. Only the renderers' PaintMotion changes.
class PourMotion {
public:
    static constexpr float kSettle = 0.7f;  // shorter than a tilt back, so it ends in the pour

    // `liquids`: the board's liquid sprites; `stream`: the water line; `still`: reduced motion.
    void step(const std::vector<SpriteRenderer*>& liquids, LineRenderer* stream, float dt, bool still);
    bool moving() const { return moving_; }

private:
    struct Surface {
        float fill = -1;     // "_fillamount" at the last step; -1 before the first
        float strength = 0;  // how hard the stream has been landing, 0 to 1
        float quiet = 1e9f;  // seconds since it last rose
        float phase = 0;
        float at = 0.5f;  // where the stream lands, 0 to 1 across the vessel
    };
    std::map<const SpriteRenderer*, Surface> surfaces_;
    float streamPhase_ = 0;
    bool moving_ = false;
};

}  // namespace qm
