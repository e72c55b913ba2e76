// Small components that keep a picture, a scroll view or a decoration right on their own:
// bgmenu, bgChanger, setscrollreacttoabove and rotatescript.
#pragma once
#include <vector>

#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"

namespace qm {

class SceneObject;

// Draws the equipped background into an image every frame, with an extra layer over every
// background but the first.
class bgmenu : public Component {
    QM_COMPONENT(bgmenu)
public:
    std::vector<Sprite> gameplaybg;
    Ref<Image> background;
    Ref<SceneObject> layer;

    void update() override;
};

// Makes entry "gameplaybgvalue" of its list the sprite its own object draws.
class bgChanger : public Component {
    QM_COMPONENT(bgChanger)
public:
    std::vector<Sprite> bg1;
    int bgvalue = 0;

    void start() override;
    void update() override;
};

// Scrolls the scroll view on its object back to the top each time it is shown.
class setscrollreacttoabove : public Component {
    QM_COMPONENT(setscrollreacttoabove)
public:
    void onEnable() override;
};

// Turns its object by `speed` degrees every frame (not scaled by frame time).
class rotatescript : public Component {
    QM_COMPONENT(rotatescript)
public:
    float speed = 0;

    void update() override;
};

}  // namespace qm
