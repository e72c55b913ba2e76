// The state dump: one JSON object with the scene, every object and its components' plain
// fields, the store, and what happened since the previous dump.
#pragma once
#include <nlohmann/json.hpp>

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace qm::headless {

// The log lines, sounds, vibrations, opened addresses and ad calls since the last call are
// taken from the engine (and the capture) as they are written.
nlohmann::json dumpState(Engine& engine, LogCapture& log);

// The dump as the text `dump FILE` writes: bytes of stored text that are not UTF-8 come out as
// U+FFFD instead of failing the dump.
std::string dumpText(const nlohmann::json& dump);

// A float as the short decimal it was written as (0.3f dumps as 0.3, not 0.30000001...).
double shortDouble(float v);

}  // namespace qm::headless
