// The window draws only what changed over the picture it kept: over runs of frames with a
// pulsing button, a bobbing title card, a turning glow, a filling bar, a scroll with its
// glide and a new window shape, and in a world of its own a square moving over a backdrop and
// a vessel of liquid draining, that picture is byte for byte the one drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/curve.hpp"
#include "platform/render.hpp"
#include "platform/sdl/frame_renderer.hpp"
#include "platform/ui.hpp"
#include "screens/main_menu_manager.hpp"
#include "support/game_engine.hpp"

namespace qm {
namespace {

using sdl::OffscreenRenderer;

// Where two pictures of one size differ: how many pixels, and the box round them.
std::string difference(const sdl::Pixels& a, const sdl::Pixels& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    int n = 0, x0 = a.width, y0 = a.height, x1 = -1, y1 = -1, most = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.rgba[i + c] - b.rgba[i + c]));
            if (d == 0) continue;
            ++n, most = std::max(most, d);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    return std::to_string(n) + " pixels differ, by up to " + std::to_string(most) + ", in " +
           std::to_string(x0) + "," + std::to_string(y0) + " .. " + std::to_string(x1) + "," +
           std::to_string(y1);
}

struct Step {
    int frames = 1;                         // engine frames before the comparison
    std::function<void(Engine&)> act = {};  // before them
    int width = 360, height = 640;          // the window's shape for this step
};

// Runs the steps, comparing the picture drawn whole with the one drawn by changes. Returns the
// largest share of the window a step drew while the window kept its shape.
float expectSamePictures(Engine& engine, const std::vector<Step>& steps) {
    OffscreenRenderer whole(QM_ASSETS_DIR), changes(QM_ASSETS_DIR);
    float largest = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(s.width) + "x" +
                     std::to_string(s.height));
        engine.input().setScreen({s.width, s.height});
        if (s.act) s.act(engine);
        test::frames(engine, s.frames);
        sdl::Pixels want = whole.frame(engine, s.width, s.height, false);
        EXPECT_EQ(want.width, s.width);
        if (want.width != s.width) return largest;
        float share = 1;
        sdl::Pixels got = changes.frame(engine, s.width, s.height, true, &share);
        EXPECT_TRUE(got.rgba == want.rgba) << difference(got, want);
        if (i > 0 && steps[i - 1].width == s.width && steps[i - 1].height == s.height)
            largest = std::max(largest, share);
    }
    return largest;
}

std::vector<Step> still(int n, int width = 360, int height = 640) {
    return std::vector<Step>(static_cast<std::size_t>(n), Step{1, {}, width, height});
}

void drag(Engine& e, Vec2 from, float by, int steps) {
    e.input().push({PointerEvent::Kind::Down, from});
    test::frames(e, 1);
    for (int i = 1; i <= steps; ++i) {
        e.input().push({PointerEvent::Kind::Move, {from.x, from.y + by * i / steps}});
        test::frames(e, 1);
    }
    e.input().push({PointerEvent::Kind::Up, {from.x, from.y + by}});
}

TEST(IncrementalFrame, LevelGridPulsingScrollingAndResized) {
    {  // a first visit: the frontier's button in the top row, under the title bar
        auto engine = test::openGame("LevelSelection");
        test::frames(*engine, 30);
        EXPECT_LT(expectSamePictures(*engine, still(6)), 0.25f);
    }
    auto engine = test::openGame("LevelSelection", {}, [](Store& s) { s.setInt("unlock", 40); });
    test::frames(*engine, 30);
    std::vector<Step> steps = still(8);
    // The pulse alone redraws a small part of the window.
    EXPECT_LT(expectSamePictures(*engine, steps), 0.25f);
    Vec2 middle{kReferenceWidth / 2, kReferenceHeight / 2};
    steps = still(2);
    steps.push_back({1, [&](Engine& e) { drag(e, middle, -500, 6); }});
    for (int i = 0; i < 6; ++i) steps.push_back({2});  // the glide
    steps.push_back({1, [&](Engine& e) { drag(e, middle, 300, 3); }});
    for (auto& s : still(3, 400, 600)) steps.push_back(s);  // a new shape, then its pulse
    for (auto& s : still(3, 360, 640)) steps.push_back(s);
    expectSamePictures(*engine, steps);
}

// A number that leaves the list's window by itself, while nothing else there changes: the box
// it left is drawn again, though the look check no longer sees the number at all.
TEST(IncrementalFrame, AnElementLeavingItsListsWindowLeavesNoTrace) {
    auto engine = test::openGame("LevelSelection", {}, [](Store& s) { s.setInt("unlock", 40); });
    test::frames(*engine, 30);
    SceneObject& grid = *engine->find("Canvas/Scroll/SpawnArea");
    grid.child(39)->get<Animation>()->setEnabled(false);  // the frontier's pulse, still
    const ScrollView& list = *engine->find("Canvas/Scroll")->get<ScrollView>();
    SceneObject* number = nullptr;  // of an open level in sight
    for (std::size_t i = 0; i < 39 && !number; ++i)
        if (list.showsWhole(*grid.child(i)->get<Image>())) number = grid.child(i)->child(0);
    ASSERT_NE(number, nullptr);
    std::vector<Step> steps = still(3);  // the renderer's looks of a frame before taken over again
    steps.push_back({1, [number](Engine&) { number->setLocalPosition({0, 6000, 0}); }});
    steps.push_back({1, [number](Engine&) { number->setLocalPosition({0, 6, 0}); }});
    EXPECT_GT(expectSamePictures(*engine, steps), 0);
}

TEST(IncrementalFrame, SplashLoadingAndShop) {
    {
        auto engine = test::openGame("Splash");
        expectSamePictures(*engine, still(10));
    }
    {
        auto engine = test::openGame("Loading");
        std::vector<Step> steps = still(6);
        steps.push_back({20});
        for (auto& s : still(4)) steps.push_back(s);
        expectSamePictures(*engine, steps);
    }
    {
        auto engine = test::openGame("MainMenu", {}, [](Store& s) { s.setInt("GDPR", 1); });
        std::vector<Step> steps = still(3);
        steps.push_back({20, [](Engine& e) {
                             auto* menu = e.findObjectOfType<MainMenuManager_qm>();
                             ASSERT_NE(menu, nullptr);
                             menu->OnshopbuttonClick(0);
                         }});
        for (auto& s : still(4)) steps.push_back(s);
        expectSamePictures(*engine, steps);
    }
}

// A world of its own over the camera's colour: a backdrop, a square crossing it on top, and a
// vessel of liquid (a painter of its own, which may reach anywhere) off to one side.
struct World {
    Engine engine;
    SpriteRenderer *backdrop = nullptr, *mover = nullptr, *liquid = nullptr;

    World() {
        engine.input().setScreen({360, 640});
        engine.buildScope([&] {
            SceneObject& cam = engine.create("Camera");
            cam.setPosition({0, 0, -10});
            cam.add<Camera>().backgroundColor = Color::rgb(20, 24, 40);
            backdrop = &rect("Backdrop", {-0.5f, 0.5f}, {4, 6}, Color::rgb(60, 120, 90), 0);
            mover = &rect("Mover", {-2, 2}, {1, 1}, Color::rgb(230, 80, 40), 2);
            liquid = &rect("Vessel", {2, -3}, {1, 2.5f}, Color::rgb(255, 255, 255), 1);
            liquid->material.shader = "Liquid";
            liquid->material.setColor("_C1", Color::rgb(200, 40, 40));
            liquid->material.setColor("_C2", Color::rgb(40, 90, 220));
            liquid->material.setFloat("_fillamount", 1);
            liquid->material.setFloat("_Size", 1);
        });
        test::frames(engine, 1);
    }
    SpriteRenderer& rect(const std::string& name, Vec2 at, Vec2 size, Color color, int order) {
        SceneObject& o = engine.create(name);
        o.setPosition({at.x, at.y, 0});
        auto& s = o.add<SpriteRenderer>();
        s.sprite.name = "@rect";
        s.size = size;
        s.color = color;
        s.sortingOrder = order;
        return s;
    }
};

// The square steps across the backdrop and off it, a fifth of its width or more at a time: the
// box it left is drawn again (backdrop or camera colour, no trail of it), and the backdrop under
// where it is now, each frame drawing only round the square.
TEST(IncrementalFrame, AWorldObjectMovingLeavesNoTrail) {
    World w;
    std::vector<Step> steps = still(1);
    const Vec2 path[] = {{-1.8f, 1.9f}, {-1.3f, 1.9f}, {-0.4f, 1.2f}, {0.6f, 0.2f},
                         {0.8f, 0.2f},  {1.9f, -0.3f}, {2.9f, 3.8f},  {2.9f, 3.6f}};
    for (Vec2 p : path)
        steps.push_back({1, [&w, p](Engine&) { w.mover->sceneObject().setPosition({p.x, p.y, 0}); }});
    steps.push_back({1, [&w](Engine&) { w.mover->sceneObject().setRotation(30); }});
    steps.push_back({1, [&w](Engine&) { w.mover->sceneObject().setLocalScale({0.5f, 0.5f, 1}); }});
    const float largest = expectSamePictures(w.engine, steps);
    EXPECT_GT(largest, 0);
    EXPECT_LT(largest, 0.25f);
}

// A piece that changes only what its own painter draws (the liquid drains, changes colour, sways) is
// drawn again, and so is the square moving over it; the liquid may reach anywhere, so it is
// drawn in every part drawn again.
TEST(IncrementalFrame, AChangedPieceWithAPainterOfItsOwnIsDrawnAgain) {
    World w;
    std::vector<Step> steps = still(1);
    steps.push_back({1, [&w](Engine&) { w.liquid->material.setFloat("_fillamount", 0.4f); }});
    steps.push_back({1, [&w](Engine&) { w.liquid->material.setColor("_C1", Color::rgb(30, 200, 60)); }});
    steps.push_back({1, [&w](Engine&) { w.mover->sceneObject().setPosition({2, -3, 0}); }});
    steps.push_back({1, [&w](Engine&) { w.mover->sceneObject().setPosition({2.4f, -2.6f, 0}); }});
    steps.push_back({1, [&w](Engine&) { w.liquid->color = Color::rgb(255, 255, 255, 128); }});
    // Its surface swaying (motion for the eye, not in the material), then level again.
    steps.push_back({1, [&w](Engine&) { w.liquid->motion = {1, 0.2f, 0.4f, 1}; }});
    steps.push_back({1, [&w](Engine&) { w.liquid->motion = {0.6f, 0.35f, 0.4f, 0}; }});
    steps.push_back({1, [&w](Engine&) { w.liquid->motion = {}; }});
    expectSamePictures(w.engine, steps);
}

}  // namespace
}  // namespace qm
