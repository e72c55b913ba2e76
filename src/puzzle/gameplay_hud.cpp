// The running gameplay scene's HUD, as the board reaches it.
#include "puzzle/gameplay_hud.hpp"

#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"

namespace qm {

Ref<GameplayHud> GameplayHud::current;

bool helpButtonsUnlocked() { return readInt(keys::unlock) >= 3; }

}  // namespace qm
