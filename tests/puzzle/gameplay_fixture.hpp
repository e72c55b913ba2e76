// Drives the real gameplay scene headless on a small fixture catalogue.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render.hpp"
#include "puzzle/bottle_controller.hpp"
#include "puzzle/game_manager.hpp"
#include "puzzle/level_container.hpp"
#include "support/frames.hpp"
#include "support/game_engine.hpp"

namespace qm::testing {

inline constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

class Gameplay : public ::testing::Test {
protected:
    // Opens the gameplay scene on `level` of the fixture catalogue (after `prepare` wrote the store).
    void open(int level, const char* catalogue = "gameplay/small.json") {
        engine.reset();
        engine = test::openGame("gameplay", std::filesystem::path(QM_TEST_DATA) / catalogue, [&](Store& s) {
            s.setInt("levelvalue1", level);
            if (prepare) prepare(s);
        });
    }
    void frames(int n) { test::frames(*engine, n); }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    LevelContainer_qm& board() { return *engine->findObjectOfType<LevelContainer_qm>(); }
    std::vector<Bottlecontroller*> bottles() { return board().boardBottles(); }
    Bottlecontroller& bottle(int i) { return *bottles().at(static_cast<std::size_t>(i)); }
    // A press on the bottle's collider, as a player's finger makes it.
    void tap(Bottlecontroller& b) {
        Vec2 at = Camera::main()->worldToScreen(b.sceneObject().get<BoxCollider2D>()->worldCenter());
        tapScreen(at);
    }
    void tapScreen(Vec2 at) {
        engine->input().push({PointerEvent::Kind::Down, at});
        engine->input().push({PointerEvent::Kind::Up, at});
        frames(1);
    }
    // Waits until no pour runs on the board (a pour lasts a few seconds).
    void settle() {
        for (int i = 0; i < 60 * 10; ++i) {
            auto all = bottles();
            if (std::none_of(all.begin(), all.end(), [](Bottlecontroller* b) { return b->inPour(); })) break;
            frames(1);
        }
        frames(2);
    }
    std::vector<Color> layers(int i) {
        Bottlecontroller& b = bottle(i);
        return {b.bottlecolors.begin(), b.bottlecolors.begin() + b.numberofcolorsinbottle};
    }
    // The display colour shown for a catalogue colour.
    Color shown(Color catalogueColour);
    std::vector<std::string> sounds() { return engine->takeSounds(); }

    std::function<void(Store&)> prepare;
    LogCapture log;
    std::unique_ptr<Engine> engine;
};

}  // namespace qm::testing
