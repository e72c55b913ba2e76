// The machine's UTC clock and the simulated one that follows the engine's frames.
#include "platform/clock.hpp"

#include <cmath>

#include "platform/engine.hpp"

namespace qm {

UtcClock::TimePoint SystemUtcClock::now() const { return std::chrono::system_clock::now(); }

UtcClock::TimePoint SimulatedUtcClock::defaultStart() {
    using namespace std::chrono;
    return sys_days{year{2025} / January / 1};
}

UtcClock::TimePoint SimulatedUtcClock::now() const {
    if (!engine_) return start_;
    // Whole microseconds, rounded: the same frames give the same time on every machine.
    auto us = std::llround(engine_->time().unscaledTime * 1e6);
    return start_ + std::chrono::duration_cast<TimePoint::duration>(std::chrono::microseconds(us));
}

}  // namespace qm
