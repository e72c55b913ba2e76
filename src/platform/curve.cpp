// Hermite curves between keyframes, and the Animation that plays them on its object.
#include "platform/curve.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"

namespace qm {

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    // Both keys get the slope of the straight line, which makes the Hermite form reduce to it:
    // from (0, 0) to (2, 10) the slope is 5. Equal times give 0 instead of a division by zero.
    float slope = t1 == t0 ? 0 : (v1 - v0) / (t1 - t0);
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

// Expects the keys in rising order of time.
float Curve::evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The two returns above leave t strictly between the first and last key, so the search ends at
    // the last key at the latest.
    std::size_t i = 1;
    while (keys[i].time < t) ++i;
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the 0..1 span. For the line from
    // (0, 0) to (2, 10) at t = 1, s is 0.5 and the terms are 0 + 1.25 + 5 - 1.25 = 5.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void Animation::describe(TypeBuilder<Animation>& t) {
    t.field(QM_MEMBER(Animation, length))
        .field(QM_MEMBER(Animation, loop))
        .field(QM_MEMBER(Animation, time))
        .field(QM_MEMBER(Animation, playing))
        // Scripts and timed calls name it Play, capitalised like every other operation they
        // call; the engine's own method keeps its lower-case style.
        .opNamed("Play", &Animation::play);
}
QM_REGISTER(Animation);

void Animation::update() {
    if (!playing) return;
    time += Time::deltaTime();
    if (time >= length) {
        // Takes off whole rounds and keeps the remainder: time 2.5 with length 1 becomes 0.5. A
        // loop of length 0 takes the other branch and stops, which avoids dividing by zero.
        if (loop && length > 0)
            time -= length * static_cast<float>(static_cast<int>(time / length));
        else
            time = length, playing = false;
    }
    // Also runs in the frame that ends the motion, so the object rests exactly on the value at
    // length.
    for (const Track& t : tracks) apply(t, t.curve.evaluate(time));
}

bool Animation::outOfSight() const {
    const SceneObject& o = sceneObject();
    const Vec3 s = o.localScale();
    float grow = 1;
    for (const Track& t : tracks) {
        switch (t.property) {
            case Property::X:
            case Property::Y:
                return false;  // a move may carry it into sight
            case Property::Rotation:
                grow *= 1.5f;  // a turned box reaches at most sqrt(2) times as far
                break;
            case Property::Scale:
            case Property::ScaleX:
            case Property::ScaleY: {
                const float now = t.property == Property::ScaleX   ? std::fabs(s.x)
                                  : t.property == Property::ScaleY ? std::fabs(s.y)
                                                                   : std::min(std::fabs(s.x), std::fabs(s.y));
                if (!(now > 0)) return false;
                // The curve's largest size: at its keys and between them, where tangents may
                // carry it past them.
                float peak = 0;
                const auto& k = t.curve.keys;
                for (std::size_t i = 0; i < k.size(); ++i) {
                    peak = std::max(peak, std::fabs(k[i].value));
                    if (i + 1 < k.size())
                        for (int j = 1; j < 8; ++j)
                            peak = std::max(
                                peak, std::fabs(t.curve.evaluate(k[i].time + (k[i + 1].time - k[i].time) *
                                                                                 static_cast<float>(j) / 8)));
                }
                grow *= std::max(1.0f, peak / now);
                break;
            }
            case Property::Alpha:
            case Property::SliderValue:
                break;
        }
    }
    return ui::outsideLists(o, grow);
}

void Animation::apply(const Track& t, float v) {
    SceneObject& o = sceneObject();
    Vec3 p = o.localPosition();
    Vec3 s = o.localScale();
    switch (t.property) {
        case Property::X:
            o.setLocalPosition({v, p.y, p.z});
            break;
        case Property::Y:
            o.setLocalPosition({p.x, v, p.z});
            break;
        case Property::Rotation:
            o.setLocalRotation(v);
            break;
        case Property::Scale:
            o.setLocalScale({v, v, s.z});
            break;
        case Property::ScaleX:
            o.setLocalScale({v, s.y, s.z});
            break;
        case Property::ScaleY:
            o.setLocalScale({s.x, v, s.z});
            break;
        case Property::Alpha:
            if (auto* sr = o.get<SpriteRenderer>()) sr->color.a = v;
            if (auto* im = o.get<Image>()) im->color.a = v;
            if (auto* tx = o.get<Text>()) tx->color.a = v;
            break;
        case Property::SliderValue:
            if (auto* sl = o.get<Slider>()) sl->setValue(v);
            break;
    }
}

}  // namespace qm
