// The board's short decorations. Their motion is a closed form of their age, so a burst looks
// the same at any frame rate and nothing piles up from frame to frame.
#include "puzzle/effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine.hpp"

namespace qm {

namespace {

constexpr float kTurn = 2 * std::numbers::pi_v<float>;

float smooth01(float e0, float e1, float x) {
    float u = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

// A fixed scatter in 0..1 for dot i, so every burst of a run, and of every run, is alike.
float scatter(int i, int salt) {
    unsigned h = static_cast<unsigned>(i) * 2654435761u ^ static_cast<unsigned>(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// The dots slow down as they fly (drag) and drift down a little (gravity).
constexpr float kDrag = 3.2f, kGravity = 1.4f;

}  // namespace

float shakeOffset(float t, float length, float amplitude) {
    if (t <= 0 || t >= length || length <= 0) return 0;
    float u = t / length, fade = 1 - u;
    // Not a whole number of swings: at 60 frames a second no frame falls on the middle.
    return amplitude * fade * fade * std::sin(kTurn * 2.75f * u);
}

// ---------------------------------------------------------------- burst

void ParticleBurst::describe(TypeBuilder<ParticleBurst>& t) {
    t.field(QM_MEMBER(ParticleBurst, lifetime)).field(QM_MEMBER(ParticleBurst, age));
}
QM_REGISTER(ParticleBurst);

ParticleBurst& ParticleBurst::spawn(SceneObject& parent, Vec3 local, Color colour, int count,
                                    int sortingOrder) {
    Engine& e = parent.engine();
    SceneObject& root = e.create("Burst", &parent);
    root.setLocalPosition(local);
    auto& burst = root.add<ParticleBurst>();
    burst.colour_ = colour;
    burst.dots_.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        // A fan over the top, wider than a half turn, each dot nudged off its even share.
        float share = (static_cast<float>(i) + 0.2f + 0.6f * scatter(i, 1)) / static_cast<float>(count);
        float angle = (-25 + 230 * share) * kDegToRad;
        // Slow and fast dots mixed, so they spread over the area instead of forming a ring.
        float speed = 1.2f + 3.0f * scatter(i, 2);
        auto& dot = e.create("Dot", &root).add<SpriteRenderer>();
        dot.sprite = Sprite::circle();
        dot.sortingOrder = sortingOrder;
        burst.dots_.push_back({Ref<SpriteRenderer>(dot),
                               {std::cos(angle) * speed, std::sin(angle) * speed},
                               0.075f + 0.045f * scatter(i, 3),
                               0.65f + 0.35f * scatter(i, 4)});
    }
    burst.place(0);
    return burst;
}

void ParticleBurst::update() {
    age += Time::deltaTime();
    if (age >= lifetime) {
        sceneObject().destroy();
        return;
    }
    place(age);
}

void ParticleBurst::place(float t) {
    float u = lifetime > 0 ? std::clamp(t / lifetime, 0.0f, 1.0f) : 1;
    float travel = (1 - std::exp(-kDrag * t)) / kDrag, fall = 0.5f * kGravity * t * t;
    for (const Dot& d : dots_) {
        SpriteRenderer* s = d.sprite.get();
        if (!s) continue;
        s->sceneObject().setLocalPosition({d.velocity.x * travel, d.velocity.y * travel - fall, 0});
        float size = d.size * (1 - 0.45f * u);
        s->size = {size, size};
        s->color = colour_;
        s->color.a = colour_.a * (1 - smooth01(0.4f * d.fadeEnd, d.fadeEnd, u));
    }
}

// ---------------------------------------------------------------- glow

void GlowPulse::describe(TypeBuilder<GlowPulse>& t) {
    t.field(QM_MEMBER(GlowPulse, lifetime))
        .field(QM_MEMBER(GlowPulse, age))
        .field(QM_MEMBER(GlowPulse, peakAlpha));
}
QM_REGISTER(GlowPulse);

GlowPulse& GlowPulse::spawn(SceneObject& parent, Vec3 local, Color colour, float size, int sortingOrder) {
    SceneObject& o = parent.engine().create("Glow", &parent);
    o.setLocalPosition(local);
    auto& light = o.add<SpriteRenderer>();
    light.sprite = Sprite::picture("ui/glow", 128, 128);
    light.size = {size, size};
    light.color = colour;
    light.sortingOrder = sortingOrder;
    auto& glow = o.add<GlowPulse>();
    glow.place(0);
    return glow;
}

void GlowPulse::update() {
    age += Time::deltaTime();
    if (age >= lifetime) {
        sceneObject().destroy();
        return;
    }
    place(age);
}

// Up fast, out slowly, swelling the while.
void GlowPulse::place(float t) {
    float u = lifetime > 0 ? std::clamp(t / lifetime, 0.0f, 1.0f) : 1;
    float a = u < 0.2f ? u / 0.2f : 1 - smooth01(0.2f, 1, u);
    float s = 0.6f + 0.4f * smooth01(0, 0.6f, u);
    sceneObject().setLocalScale({s, s, 1});
    if (auto* light = sceneObject().get<SpriteRenderer>()) light->color.a = peakAlpha * a;
}

}  // namespace qm
