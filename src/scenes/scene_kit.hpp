// Small builders the authored scenes share: rounded panels, labels, buttons, the camera,
// and the game's shared services object.
#pragma once
#include <functional>
#include <string>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"

namespace qm::kit {

// Theme colours of every screen.
inline const Color kNight = Color::rgb(38, 28, 74);
inline const Color kCream = Color::rgb(255, 244, 214);
inline const Color kGreen = Color::rgb(72, 199, 116);
inline const Color kOrange = Color::rgb(255, 159, 67);
inline const Color kCard = Color::rgb(62, 48, 112);

Sprite roundRect(float radius);
Sprite circle();

SceneObject& camera(Engine& e, Color background);
SceneObject& canvas(Engine& e, const char* name = "Canvas", int sortingOrder = 0);
Image& panel(SceneObject& o, Vec2 size, Color color, float radius = 36);
Text& label(Engine& e, SceneObject& parent, const char* name, const std::string& text, Vec3 at, float size,
            Vec2 box, Color color = kCream);
// A rounded button with a label; `onClick` runs when a player presses it.
Button& button(Engine& e, SceneObject& parent, const char* name, const std::string& text, Vec3 at, Vec2 size,
               Color color, std::function<void()> onClick);
// The object holding prefmanager and SoundManager with their sources, kept across loads.
void services(Engine& e);

}  // namespace qm::kit
