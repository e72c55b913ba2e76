// Frame stepping for tests: the fixed step the headless front end runs at, and n frames of it.
#pragma once
#include "platform/engine.hpp"

namespace qm::test {

inline constexpr double kStep = 1.0 / 60.0;

inline void frames(Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.tick(kStep);
}

}  // namespace qm::test
