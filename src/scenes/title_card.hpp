// The title card shown at launch: a title, a row of bottles that bob, and a play button.
#pragma once
#include <vector>

#include "platform/component.hpp"
#include "platform/ref.hpp"

namespace qm {

class Engine;
class SceneObject;

class TitleCard : public Component {
    QM_COMPONENT(TitleCard)
public:
    std::vector<Ref<SceneObject>> bottles;  // bob gently, each a little after the last
    Ref<SceneObject> playButton;
    int presses = 0;

    void start() override;
    void OnPlay();
    void OpenGame();

private:
    Routine Bob();
    Routine Bounce();
};

void buildTitleCard(Engine& engine);

}  // namespace qm
