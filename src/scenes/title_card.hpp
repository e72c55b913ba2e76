// The splash's title card: the game's name over a row of bottles that bob gently.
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

    void start() override;

private:
    Routine Bob();
};

// The title, the tagline and the bottles; `canvas` receives the texts.
TitleCard& buildTitleCard(Engine& engine, SceneObject& canvas);

}  // namespace qm
