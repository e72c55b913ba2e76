// Shared scene builders.
#include "scenes/scene_kit.hpp"

#include "platform/audio.hpp"
#include "progress/prefmanager.hpp"
#include "progress/sound_manager.hpp"

namespace qm::kit {

Sprite roundRect(float radius) { return Sprite::roundRect(radius); }
Sprite circle() { return Sprite::circle(); }

SceneObject& camera(Engine& e, Color background) {
    SceneObject& cam = e.create("Main Camera");
    cam.setPosition({0, 0, -10});
    auto& c = cam.add<Camera>();
    c.orthographicSize = 5;
    c.backgroundColor = background;
    return cam;
}

SceneObject& canvas(Engine& e, const char* name, int sortingOrder) {
    SceneObject& o = e.create(name);
    o.add<Canvas>().sortingOrder = sortingOrder;
    return o;
}

Image& panel(SceneObject& o, Vec2 size, Color color, float radius) {
    auto& img = o.add<Image>();
    img.sprite = roundRect(radius);
    img.type = Image::Type::Sliced;
    img.size = size;
    img.color = color;
    return img;
}

Text& label(Engine& e, SceneObject& parent, const char* name, const std::string& text, Vec3 at, float size,
            Vec2 box, Color color) {
    SceneObject& o = e.create(name, &parent);
    o.setLocalPosition(at);
    auto& t = o.add<Text>();
    t.text = text;
    t.fontSize = size;
    t.size = box;
    t.color = color;
    return t;
}

Button& button(Engine& e, SceneObject& parent, const char* name, const std::string& text, Vec3 at, Vec2 size,
               Color color, std::function<void()> onClick) {
    SceneObject& o = e.create(name, &parent);
    o.setLocalPosition(at);
    panel(o, size, color, std::min(size.y / 2.5f, 48.0f));
    auto& b = o.add<Button>();
    if (!text.empty()) label(e, o, "Label", text, {0, 0, 0}, size.y * 0.42f, size);
    b.addListener(std::move(onClick));
    return b;
}

namespace {
AudioClip clip(const char* name, const char* file) {
    return AudioClip{name, std::string("sounds/") + file, 0};
}
}  // namespace

void services(Engine& e) {
    SceneObject& o = e.create("GameServices");
    e.keepAcrossLoads(o);
    o.add<prefmanager>();
    SceneObject& musicObj = e.create("Music", &o);
    auto& music = musicObj.add<AudioSource>();
    music.loop = true;
    music.volume = 0.55f;
    SceneObject& fxObj = e.create("Effects", &o);
    auto& fx = fxObj.add<AudioSource>();
    auto& s = o.add<SoundManager>();
    s.MusicSource = Ref<AudioSource>(music);
    s.SoundSource = Ref<AudioSource>(fx);
    s.Music = clip("Music", "music_menu.ogg");
    s.SelectionMusic = clip("SelectionMusic", "music_menu.ogg");
    s.GameplayMusic = clip("GameplayMusic", "music_gameplay.ogg");
    s.errormessage = clip("errormessage", "error.wav");
    s.PlayClip = clip("PlayClip", "select.wav");
    s.ButtonSound = clip("ButtonSound", "button.wav");
    s.waterdropsound = clip("waterdropsound", "water.wav");
    s.levelcompeletesound = clip("levelcompeletesound", "levelcomplete.wav");
    s.bottlefillsound = clip("bottlefillsound", "pop.wav");
    s.confettiparticle = clip("confettiparticle", "confetti.wav");
    s.starcollectsound = clip("starcollectsound", "star.wav");
    s.starcollectsound1 = clip("starcollectsound1", "star.wav");
    s.starcollectsound2 = clip("starcollectsound2", "star.wav");
    s.Popsound = clip("Popsound", "pop.wav");
    s.Popsound2 = clip("Popsound2", "coins.wav");
}

}  // namespace qm::kit
