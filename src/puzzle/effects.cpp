// The board's short decorations. Their motion is a closed form of their age, so a burst looks
// the same at any frame rate and nothing piles up from frame to frame.
#include "puzzle/effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/curve.hpp"
#include "platform/engine.hpp"
#include "progress/reduce_motion.hpp"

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

// ---------------------------------------------------------------- glint

void GlassGlint::describe(TypeBuilder<GlassGlint>& t) {
    t.field(QM_MEMBER(GlassGlint, lifetime)).field(QM_MEMBER(GlassGlint, age));
}
QM_REGISTER(GlassGlint);

GlassGlint& GlassGlint::spawn(SceneObject& bottle, Vec2 glassSize, float glassBottom, int sortingOrder) {
    SceneObject& o = bottle.engine().create("Glint", &bottle);
    auto& light = o.add<SpriteRenderer>();
    light.sprite = Sprite::picture("ui/glow", 128, 128);
    // A narrow soft streak on the lit side of the glass, where its own highlight is.
    const Vec2 size{glassSize.x * 0.3f, glassSize.y * 0.45f};
    light.size = size;
    light.color = {1, 1, 1, 0};
    light.sortingOrder = sortingOrder;
    auto& glint = o.add<GlassGlint>();
    glint.from = glassBottom + size.y * 0.5f;
    glint.to = glassBottom + glassSize.y - size.y * 0.45f;
    o.setLocalPosition({-glassSize.x * 0.17f, glint.from, 0});
    glint.place(0);
    return glint;
}

void GlassGlint::update() {
    age += Time::deltaTime();
    if (age >= lifetime) {
        sceneObject().destroy();
        return;
    }
    place(age);
}

void GlassGlint::place(float t) {
    float u = lifetime > 0 ? std::clamp(t / lifetime, 0.0f, 1.0f) : 1;
    float run = smooth01(0, 1, u);
    Vec3 p = sceneObject().localPosition();
    sceneObject().setLocalPosition({p.x, from + (to - from) * run, p.z});
    if (auto* light = sceneObject().get<SpriteRenderer>())
        light->color.a = 0.85f * smooth01(0, 0.25f, u) * (1 - smooth01(0.6f, 1, u));
}

// ---------------------------------------------------------------- seal

void celebrateSeal(SceneObject& bottle, SceneObject* cap, Color colour) {
    // Over every resting bottle (glass 2), under a pouring one (liquid 3, glass 4); the glow
    // behind the cap and the glint over its own glass, made after it (2), under a pour.
    constexpr int kOverBottles = 6, kBehindCap = 2, kOverGlass = 2;
    const Vec3 capAt = cap ? cap->localPosition() : Vec3{};
    float capWidth = 0.65f;
    if (cap)
        if (auto* sprite = cap->get<SpriteRenderer>()) capWidth = sprite->drawSize().x;
    const bool still = motionReduced();
    const Color light = Color::lerp(colour, Color{1, 1, 1, 1}, 0.6f);
    GlowPulse& glow = GlowPulse::spawn(bottle, capAt, light, capWidth * 2.8f, kBehindCap);
    glow.lifetime = 0.7f;
    if (still) {
        // The cap is in place at once, and the light swells without the rest.
        if (cap)
            if (auto* a = cap->get<Animation>()) a->time = a->length;
        return;
    }
    ParticleBurst& burst = ParticleBurst::spawn(bottle, capAt, colour, 16, kOverBottles);
    burst.lifetime = 0.75f;
    if (const auto* glass = bottle.get<SpriteRenderer>()) {
        const Vec2 size = glass->drawSize();
        GlassGlint::spawn(bottle, size, -glass->sprite.pivot.y * size.y, kOverGlass);
    }
}

// ---------------------------------------------------------------- pour motion

void PourMotion::step(const std::vector<SpriteRenderer*>& liquids, LineRenderer* stream, float dt,
                      bool still) {
    moving_ = false;
    const bool flowing = stream && stream->enabled() && stream->positionCount() > 0;
    const float lipX = flowing ? stream->positions[0].x : 0;
    std::map<const SpriteRenderer*, Surface> kept;
    for (SpriteRenderer* s : liquids) {
        if (!s) continue;
        Surface w = surfaces_.count(s) ? surfaces_[s] : Surface{};
        const float fill = s->material.getFloat("_fillamount");
        const bool rising = w.fill >= 0 && fill > w.fill + 1e-6f;
        w.fill = fill;
        if (rising) {
            if (w.quiet > kSettle) w.phase = 0;  // a fresh start from still liquid
            w.strength += (1 - w.strength) * (1 - std::exp(-dt / 0.06f));
            w.quiet = 0;
            const SceneObject& o = s->sceneObject();
            const float across = s->drawSize().x * std::fabs(o.lossyScale().x);
            if (flowing && across > 0) w.at = std::clamp((lipX - o.position().x) / across + 0.5f, 0.0f, 1.0f);
        } else {
            w.quiet += dt;
        }
        PaintMotion m;
        if (w.quiet < kSettle && !still) {
            w.phase += dt;
            // Dies away after the stream stops, and is gone by kSettle.
            const float fade = std::exp(-w.quiet / 0.28f) * (1 - smooth01(0.45f, kSettle, w.quiet));
            m.amount = w.strength * fade;
            m.phase = w.phase;
            m.at = w.at;
            m.extra = rising ? 1 : std::max(0.0f, 1 - w.quiet / 0.15f);  // the landing's dimple
            moving_ = true;
        } else if (w.quiet >= kSettle) {
            w.strength = 0;
        }
        s->motion = m;
        kept[s] = w;
    }
    surfaces_ = std::move(kept);
    if (stream) {
        PaintMotion m;
        if (flowing && !still) {
            streamPhase_ += dt;
            m.amount = 1;
            m.phase = streamPhase_;
            moving_ = true;
        } else {
            streamPhase_ = 0;
        }
        stream->motion = m;
    }
}

}  // namespace qm
