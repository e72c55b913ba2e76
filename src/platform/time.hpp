// Frame time: scaled and unscaled deltas, the time scale and the frame count. Game-time
// waits and timed calls follow the scaled clock, so a time scale of 0 stops them.
#pragma once

namespace qm {

struct TimeState {
    float deltaTime = 0;          // scaled seconds of this frame
    float unscaledDeltaTime = 0;  // real seconds of this frame
    float timeScale = 1;
    double time = 0;  // scaled seconds since start
    double unscaledTime = 0;
    int frameCount = 0;  // frames begun so far
};

// Reads of the running engine's clock, for game code.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static double time();
    static int frameCount();
};

}  // namespace qm
