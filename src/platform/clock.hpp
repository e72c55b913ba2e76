// The engine's clock of the date and time of day, in UTC. The window reads the machine's clock;
// headless runs get a simulated one that follows the engine's frames, so that a script sees the
// same times on any machine, however fast it runs.
#pragma once
#include <chrono>

namespace qm {

class Engine;

class UtcClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;  // counts UTC seconds since 1970

    virtual ~UtcClock() = default;
    virtual void bind(Engine&) {}
    virtual TimePoint now() const = 0;
};

// The machine's clock.
class SystemUtcClock final : public UtcClock {
public:
    TimePoint now() const override;
};

// Starts at a fixed date and runs with the engine's unscaled time: every frame counts, in the
// background as well, since the engine's unscaled time goes on while the game is paused.
class SimulatedUtcClock final : public UtcClock {
public:
    static TimePoint defaultStart();  // 2025-01-01 00:00:00 UTC
    explicit SimulatedUtcClock(TimePoint start = defaultStart()) : start_(start) {}

    void bind(Engine& engine) override { engine_ = &engine; }
    TimePoint now() const override;  // the start until it is bound

private:
    TimePoint start_;
    const Engine* engine_ = nullptr;
};

// The test double: stands at the time a test sets.
class ManualUtcClock final : public UtcClock {
public:
    explicit ManualUtcClock(TimePoint start = SimulatedUtcClock::defaultStart()) : at(start) {}
    TimePoint now() const override { return at; }
    TimePoint at;
};

}  // namespace qm
