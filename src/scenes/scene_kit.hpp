// Small builders the authored scenes share: rounded panels, labels, buttons, the camera,
// and the game's shared services object.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"

namespace qm::kit {

// Theme colours of every screen. A button's label is cream or night, whichever stands out more
// on its fill; the green is deep enough to carry cream text at 4.5:1.
inline const Color kNight = Color::rgb(38, 28, 74);
inline const Color kCream = Color::rgb(255, 244, 214);
inline const Color kLavender = Color::rgb(220, 205, 255);
inline const Color kGreen = Color::rgb(34, 128, 68);
inline const Color kGreenLight = Color::rgb(72, 199, 116);  // for fills without text: bars
inline const Color kOrange = Color::rgb(255, 159, 67);
inline const Color kCard = Color::rgb(62, 48, 112);
// The outline that keeps cream or lavender text readable over any picture: where the picture
// is too light for the letters, it is dark enough for their edges (3:1 either way).
inline const Color kTextEdge = kNight;

// Of cream and night, the text colour that stands out more on `fill`.
Color inkOn(Color fill);
// Gives a text over a picture the outline above.
Text& edged(Text& t, float width = 3);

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
// The ad manager with the house units and its countdown panel, kept across loads. A second
// visit's copy removes itself.
void adsManager(Engine& e);

// Pictures drawn by tools/art (assets/sprites/<name>.png) at their pixel size.
Sprite picture(const std::string& name, float width, float height);
Sprite uiPicture(const char* name, float size = 128);  // ui/<name>, square
std::vector<Sprite> backgrounds();                     // the eight, in shop order
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Vec2 kScreen{1080, 1920};  // the designed screen; ScreenFill covers any other

Image& image(Engine& e, SceneObject& parent, const char* name, const Sprite& sprite, Vec3 at, Vec2 size,
             Color tint = kWhite);
// A round button carrying an icon, with an optional caption under it.
Button& iconButton(Engine& e, SceneObject& parent, const char* name, const char* icon, Vec3 at,
                   float diameter, Color color, std::function<void()> onClick, const char* caption = nullptr);
// Keeps its object's text on the stored coin balance, for labels no screen controller owns.
class CoinBalanceLabel : public Component {
    QM_COMPONENT(CoinBalanceLabel)
public:
    void update() override;
};

// A dark pill with a coin and a number; returns the number's label.
Text& coinCounter(Engine& e, SceneObject& parent, const char* name, Vec3 at);
// A green button whose label sits beside the video badge: pressing it asks for an ad.
Button& videoButton(Engine& e, SceneObject& parent, const char* name, const char* text, Vec3 at, Vec2 size,
                    std::function<void()> onClick);
// A world sprite filling the camera's view behind everything, for a scene's background picture.
SpriteRenderer& backdrop(Engine& e, const char* name);
// A full-screen dim layer that swallows presses, for dialogs.
SceneObject& dimmer(Engine& e, SceneObject& parent, const char* name, float alpha = 0.72f);
// A card with a title strip, for dialogs and panels.
SceneObject& card(Engine& e, SceneObject& parent, const char* name, const std::string& title, Vec3 at,
                  Vec2 size);

// The screen's background: the equipped picture under the glow layer of the rarer ones.
SceneObject& screenBackground(Engine& e, SceneObject& canvas);
struct ProgressBar {
    Image& fill;
    Text& percent;
};
ProgressBar progressBar(Engine& e, SceneObject& parent, Vec3 at, float width);

}  // namespace qm::kit
