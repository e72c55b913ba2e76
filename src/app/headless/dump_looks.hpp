// What the dump shows of each object as a player sees it: its rectangle on screen this frame,
// whether it is visible, the looks of images, texts and sprites, and the banner on screen.
#pragma once
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace qm::headless {

// Built once per dump: the drawing order of the UI and what covers the screen in it.
class ScreenGeometry {
public:
    explicit ScreenGeometry(Engine& engine);
    // Adds `rect` [x, y, w, h] in reference pixels and `visible` to an object that draws or
    // takes presses; leaves other objects as they are.
    void describe(const SceneObject& o, nlohmann::json& entry) const;

private:
    struct Cover {
        std::size_t order;  // place in the drawing order
        Rect rect;
        const SceneObject* object;
    };
    bool visibleUI(const UIElement& e, const Rect& r) const;
    bool covered(const SceneObject& o, const Rect& r, std::size_t above) const;
    bool onScreen(const Rect& r) const;

    const Camera* camera_;
    Vec2 screen_;
    std::unordered_map<const UIElement*, std::size_t> order_;  // looked up only, never walked
    std::vector<Cover> covers_;
};

// Looks the reflected fields leave out: an image's sprite, a text's alignment, a sprite
// renderer's picture, size and material (the liquid's fill, colours and rotation).
void addLooks(const Component& c, nlohmann::json& fields);

// The banners on screen: where, how big, and which of the standard formats.
nlohmann::json bannersOnScreen(Engine& engine, const ScreenGeometry& geometry);

}  // namespace qm::headless
