// qm_Loading: the "Loading" scene between levels. It shows the rectangle banner while its bar
// fills, then loads its next scene at once.
#pragma once
#include "platform/routine.hpp"
#include "progress/flow/splash_script.hpp"

namespace qm {

class qm_Loading : public ProgressBarScene {
    QM_COMPONENT(qm_Loading)
public:
    void start() override;
    Routine StartGame();
};

}  // namespace qm
