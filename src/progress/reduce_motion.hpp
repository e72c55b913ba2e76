// The reduce-motion setting: for players whom moving and flashing effects tire or upset. While
// it is on the board leaves out its decorations of motion (a refused bottle's shake, a seal's
// burst and glint, the surface's sway and the splash under a stream) and the level-complete
// stars land without their bounce; every pour, timing and rule stays as it is.
#pragma once

namespace qm {

// Stored "reducemotionvalue": 1 on, 0 off; -1 (the default, nothing stored) follows the system's
// own preference, and so does any other value.
bool motionReduced();
// The switch: stores the opposite of what is in force now, 0 or 1, and returns it.
int toggleReducedMotion();

}  // namespace qm
