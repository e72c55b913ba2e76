// The running gameplay scene's HUD, as the board reaches it.
#include "puzzle/gameplay_hud.hpp"

namespace qm {

Ref<GameplayHud> GameplayHud::current;

}  // namespace qm
