// GameManager: the gameplay scene's tap handler. The first tap lifts a bottle, the second
// names the target; the pour rule decides. It also hands a completed level to the HUD.
#pragma once
#include "platform/component.hpp"
#include "platform/ref.hpp"

namespace qm {

class Bottlecontroller;

class GameManager : public Component {
    QM_COMPONENT(GameManager)
public:
    static Ref<GameManager> instance;
    Ref<Bottlecontroller> firstbottle;   // lifted by the first tap
    Ref<Bottlecontroller> secondbottle;  // the target while a second tap is handled
    int numberofbottlestofill = 0;

    void start() override;
    void update() override;

    void MakeLevelComplete();
    void enablelevelcompelete();

    // A press that hit this bottle, as the frame's tap handling passes it on.
    void handleTap(Bottlecontroller& tapped);

private:
    void secondTap(Bottlecontroller& source, Bottlecontroller& target);
};

}  // namespace qm
