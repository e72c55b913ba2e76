// Opens the game's authored scenes on a headless engine and drives them through their own
// buttons, as a player's presses reach them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "support/frames.hpp"
#include "support/game_engine.hpp"

namespace qm::testing {

class SceneTest : public ::testing::Test {
protected:
    // A new engine holding every game scene, its store written by `prepare`, with `scene` open.
    // `levels` names a catalogue under tests/data to play instead of the shipped one.
    void open(const std::string& scene, const std::string& levels = "") {
        engine.reset();
        engine = test::openGame(
            scene, levels.empty() ? std::filesystem::path() : std::filesystem::path(QM_TEST_DATA) / levels,
            prepare);
        sounds();
    }
    void frames(int n) { test::frames(*engine, n); }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    SceneObject& object(const std::string& path) {
        SceneObject* o = engine->find(path);
        if (!o) throw std::runtime_error("no object at '" + path + "'");
        return *o;
    }
    template <class T>
    T& part(const std::string& path) {
        T* c = object(path).get<T>();
        if (!c) throw std::runtime_error("'" + path + "' lacks the expected component");
        return *c;
    }
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
    std::string picture(const std::string& path) { return part<Image>(path).sprite.name; }
    std::string text(const std::string& path) { return part<Text>(path).text; }

    // A press on the button at `path`, then one frame; false when it could not be pressed.
    bool press(const std::string& path) {
        bool pressed = part<Button>(path).click();
        frames(1);
        return pressed;
    }

    // The active scene's name in lower case (it is the spelling the scene was registered with).
    std::string scene() const {
        std::string s = engine->scenes().activeName();
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    }
    // Steps frames until `name` (lower case) is the active scene; the seconds it took, or -1.
    double untilScene(const std::string& name, double limit = 12) {
        for (int i = 1; i <= limit * 60; ++i) {
            frames(1);
            if (scene() == name) return i / 60.0;
        }
        return -1;
    }

    int stored(const std::string& key, int def = -1) { return engine->store().getInt(key, def); }
    std::string storedText(const std::string& key) { return engine->store().getString(key, "(none)"); }
    std::vector<std::string> sounds() { return engine->takeSounds(); }

    std::function<void(Store&)> prepare;
    LogCapture log;
    std::unique_ptr<Engine> engine;
};

}  // namespace qm::testing
