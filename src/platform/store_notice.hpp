// A short line over every scene for a few seconds, telling the player something about their
// saved progress (for example that this run's progress will not be saved).
#pragma once
#include <string>

namespace qm {

class Engine;

inline constexpr const char* kStoreNoticeObject = "StoreNotice";

// Shows `text` near the top of the screen, above every canvas, for `seconds` of real time;
// it stays across scene loads and never catches a press.
void showStoreNotice(Engine& engine, const std::string& text, double seconds);

}  // namespace qm
