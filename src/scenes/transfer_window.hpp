// The main menu's transfer window: this phone's code, a field for another's, and the question
// before replacing. Built hidden; the menu's "Transfer progress" button opens it.
#pragma once
#include "platform/engine.hpp"

namespace qm {

class TransferPanel_qm;

TransferPanel_qm& buildTransferWindow(Engine& e, SceneObject& canvas);

}  // namespace qm
