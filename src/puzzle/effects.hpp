// Short-lived decorations of the board: a burst of dots and a swelling glow. Each plays on
// game time from the moment it is made, touches nothing but its own object, and removes that
// object when it has played.
#pragma once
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

}  // namespace qm
