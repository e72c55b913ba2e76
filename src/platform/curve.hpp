// Curve: authored keyframes with tangents, evaluated at any time; clamped outside its keys.
// Animation: an authored motion of its object's transform or colour that runs while enabled.
#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace qm {

struct Keyframe {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;  // slopes (value per time) either side of the key
};

class Curve {
public:
    std::vector<Keyframe> keys;

    Curve() = default;
    explicit Curve(std::vector<Keyframe> k) : keys(std::move(k)) {}
    static Curve linear(float t0, float v0, float t1, float v1);
    static Curve constant(float v) { return Curve({{0, v, 0, 0}}); }

    float evaluate(float t) const;
    float duration() const { return keys.empty() ? 0 : keys.back().time - keys.front().time; }
    bool empty() const { return keys.empty(); }
};

class Animation : public Component {
    QM_COMPONENT(Animation)
public:
    enum class Property { X, Y, Rotation, Scale, ScaleX, ScaleY, Alpha, SliderValue };
    struct Track {
        Property property;
        Curve curve;
    };

    std::vector<Track> tracks;
    float length = 1;  // seconds
    bool loop = false;
    float time = 0;  // current position in the motion
    bool playing = true;

    void play() { time = 0, playing = true; }
    void update() override;
    // Playing wants frames, unless the motion only grows, turns or fades its object in place
    // and the object lies out of sight in a scrolling list: a pulse scrolled away keeps no
    // frames coming, and goes on from where it stood once frames come again.
    bool wantsFrames() const override { return playing && !outOfSight(); }
    void onEnable() override { play(); }

private:
    bool outOfSight() const;
    void apply(const Track& t, float value);
};

}  // namespace qm
