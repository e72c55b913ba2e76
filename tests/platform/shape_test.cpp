// Window shapes: reference pixels are the window scaled so that its shorter side is 1080, and
// layout, drawing, hit tests, taps and the dump all use that one mapping at any --size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/headless/dump.hpp"
#include "app/headless/runner.hpp"
#include "app/headless/script.hpp"
#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/sdl/frame_renderer.hpp"
#include "platform/ui.hpp"
#include "support/files.hpp"
#include "support/frames.hpp"
#include "support/programs.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path tempDir() {
    fs::path d = fs::temp_directory_path() / ("qm-shape-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

// A picture's pixels, RGBA.
struct Picture : sdl::Pixels {
    std::array<int, 3> rgb(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

Picture loadPng(const fs::path& file) { return {sdl::readPng(file)}; }

TEST(ScreenShapeTest, TheDesignedScreenFitsInsideEveryWindow) {
    struct Case {
        int w, h;
        Vec2 reference;
        float scale;
    } cases[] = {
        {1080, 1920, {1080, 1920}, 1},
        {540, 960, {1080, 1920}, 0.5f},
        {1080, 2400, {1080, 2400}, 1},  // taller phones get height
        {720, 1600, {1080, 2400}, 2 / 3.f},
        {1440, 3200, {1080, 2400}, 4 / 3.f},
        {1200, 1600, {1440, 1920}, 5 / 6.f},       // wider than 9:16: width
        {1920, 1080, {3413.333f, 1920}, 0.5625f},  // a landscape window keeps the whole height
    };
    for (const Case& c : cases) {
        ScreenShape s{c.w, c.h};
        EXPECT_NEAR(s.size().x, c.reference.x, 1e-2) << c.w << "x" << c.h;
        EXPECT_NEAR(s.size().y, c.reference.y, 1e-2) << c.w << "x" << c.h;
        EXPECT_GE(s.size().x, kReferenceWidth - 1e-3f);
        EXPECT_GE(s.size().y, kReferenceHeight - 1e-3f);
        EXPECT_FLOAT_EQ(s.scale(), c.scale) << c.w << "x" << c.h;
        Vec2 corner = s.toWindow(s.size());
        EXPECT_NEAR(corner.x, c.w, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(corner.y, c.h, 1e-3) << c.w << "x" << c.h;
    }
}

// Bars designed at the designed screen's edges stay at the real screen's edges, a list between
// them grows, and a resize moves them again without drift.
TEST(ScreenShapeTest, AnchorsHoldObjectsToTheEdges) {
    Engine e;
    SceneObject *top = nullptr, *bottom = nullptr, *list = nullptr, *right = nullptr;
    e.buildScope([&] {
        SceneObject& canvas = e.create("Canvas");
        canvas.add<Canvas>();
        auto make = [&](const char* name, Vec3 at, auto setUp) {
            SceneObject& o = e.create(name, &canvas);
            o.setLocalPosition(at);
            o.add<Image>().size = {1080, 160};
            setUp(o.add<ScreenAnchor>());
            return &o;
        };
        top = make("Top", {0, 880, 0}, [](ScreenAnchor& a) { a.top = true; });
        bottom = make("Bottom", {0, -880, 0}, [](ScreenAnchor& a) { a.bottom = true; });
        list = make("List", {0, 0, 0}, [](ScreenAnchor& a) { a.top = a.bottom = true; });
        right = make("Right", {440, 0, 0}, [](ScreenAnchor& a) { a.right = true; });
    });
    struct Case {
        int w, h;
        float topY, listH, rightX;
    } cases[] = {
        {1080, 1920, 880, 160, 440},
        {1080, 2400, 1120, 640, 440},
        {1920, 1080, 880, 160, 440 + (3413.333f - 1080) / 2},
        {1080, 1920, 880, 160, 440},  // back again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        e.input().setScreen({c.w, c.h});
        test::frames(e, 1);
        EXPECT_NEAR(top->localPosition().y, c.topY, 1e-2);
        EXPECT_NEAR(bottom->localPosition().y, -c.topY, 1e-2);
        EXPECT_NEAR(list->localPosition().y, 0, 1e-2);
        EXPECT_NEAR(list->get<Image>()->size.y, c.listH, 1e-2);
        EXPECT_NEAR(right->localPosition().x, c.rightX, 1e-2);
        EXPECT_NEAR(top->localPosition().x, 0, 1e-2);
    }
}

// A 720x1600 window (1080x2400 reference pixels) with a backdrop, a world block and a button
// that lie outside the designed 1080x1920 screen: each is drawn where it is hit.
TEST(ScreenShapeTest, DrawnWhereTapsLandOnALongWindow) {
    Engine e;
    e.input().setScreen({720, 1600});
    int clicks = 0;
    Button* button = nullptr;
    e.buildScope([&] {
        SceneObject& cam = e.create("Camera");
        cam.setPosition({0, 0, -10});
        cam.add<Camera>().backgroundColor = Color::rgb(0, 0, 255);
        SceneObject& back = e.create("Backdrop");
        auto& backdrop = back.add<SpriteRenderer>();
        backdrop.size = {5.625f, 10};
        backdrop.color = Color::rgb(0, 255, 0);
        backdrop.sortingOrder = -10;
        back.add<ScreenFill>();
        SceneObject& block = e.create("Block");
        block.setPosition({1.5f, 5.6f, 0});  // above the designed screen's top (5 units)
        auto& sr = block.add<SpriteRenderer>();
        sr.size = {1, 1};
        sr.color = Color::rgb(255, 255, 0);
        block.add<BoxCollider2D>();
        SceneObject& canvas = e.create("Canvas");
        canvas.add<Canvas>();
        SceneObject& b = e.create("Press", &canvas);
        b.setLocalPosition({-300, -1100, 0});  // below the designed screen's bottom (-960)
        auto& img = b.add<Image>();
        img.size = {120, 120};
        img.color = Color::rgb(255, 0, 0);
        button = &b.add<Button>();
        button->addListener([&] { ++clicks; });
    });
    test::frames(e, 1);

    Camera* cam = Camera::main();
    Vec2 blockAt = cam->worldToScreen({1.5f, 5.6f, 0});
    EXPECT_NEAR(blockAt.x, 540 + 1.5f * 192, 1e-3);
    EXPECT_NEAR(blockAt.y, 1200 - 5.6f * 192, 1e-3);
    ASSERT_NE(Physics2D::pointCast(cam->screenToWorld(blockAt).xy()), nullptr);
    Vec2 buttonAt = button->screenRect().center();
    EXPECT_EQ(buttonAt, (Vec2{240, 2300}));

    fs::path file = tempDir() / "long-window.png";
    sdl::OffscreenRenderer renderer(QM_ASSETS_DIR);
    std::string error;
    ASSERT_TRUE(renderer.savePng(e, file, 360, 800, &error)) << error;
    Picture pic = loadPng(file);
    ASSERT_EQ(pic.width, 360);
    auto pixel = [&](Vec2 reference) { return pic.rgb(int(reference.x / 3), int(reference.y / 3)); };
    EXPECT_EQ(pixel(blockAt), (std::array<int, 3>{255, 255, 0}));
    EXPECT_EQ(pixel(buttonAt), (std::array<int, 3>{255, 0, 0}));
    for (Vec2 corner : {Vec2{0, 0}, Vec2{1079, 0}, Vec2{0, 2399}, Vec2{1079, 2399}})  // no bands
        EXPECT_EQ(pixel(corner), (std::array<int, 3>{0, 255, 0})) << corner.x << "," << corner.y;

    e.input().push({PointerEvent::Kind::Down, buttonAt});
    e.input().push({PointerEvent::Kind::Up, buttonAt});
    test::frames(e, 1);
    EXPECT_EQ(clicks, 1);
}

headless::Options menuAt(int w, int h, const char* scene = "MainMenu") {
    headless::Options o;
    o.assets = QM_ASSETS_DIR;
    o.scene = scene;
    o.width = w, o.height = h;
    return o;
}

const json* objectAt(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// Headless at a window's shape: the picture is that shape at half size, the dump names the
// view, and a tap at a button's reported screen position presses it.
TEST(HeadlessShapeTest, LaysOutDrawsAndTapsAtTheWindowShape) {
    struct Case {
        int w, h;
        int pictureW, pictureH;
        double scale;
        float referenceH;
    } cases[] = {
        {1080, 2400, 540, 1200, 1, 2400},
        {720, 1600, 360, 800, 0.6666667, 2400},
        {1080, 1920, 540, 960, 1, 1920},
    };
    const std::string music = "Canvas/Switches/Music/Switch";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        headless::HeadlessRunner runner(menuAt(c.w, c.h));
        fs::path shot = tempDir() / ("menu-" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png");
        runner.run(headless::parseScript("set-int GDPR 1\nframes 3\nscreenshot " + shot.string() + "\n"));
        Picture pic = loadPng(shot);
        EXPECT_EQ(pic.width, c.pictureW);
        EXPECT_EQ(pic.height, c.pictureH);

        json d = headless::dumpState(runner.engine(), runner.log());
        EXPECT_EQ(d["view"], (json{{"width", c.w}, {"height", c.h}, {"scale", c.scale}}));
        const json* sw = objectAt(d, music);
        ASSERT_NE(sw, nullptr);
        // 420 left of the centre and 210 below it, on a screen c.referenceH tall.
        EXPECT_EQ((*sw)["screen"], (json{120, c.referenceH / 2 + 210}));
        EXPECT_EQ(d["store"].value("musicvalue", 1), 1);
        runner.tap({(*sw)["screen"][0].get<float>(), (*sw)["screen"][1].get<float>()});
        json after = headless::dumpState(runner.engine(), runner.log());
        EXPECT_EQ(after["store"]["musicvalue"], 0) << "the tap missed the music switch";
    }
}

// Reference pixels do not depend on the window's scale: a 540x960 window and a 1080x1920 one
// lay out the same objects at the same places.
TEST(HeadlessShapeTest, TheWindowsScaleLeavesReferencePixelsAlone) {
    auto objects = [](int w, int h) {
        headless::HeadlessRunner runner(menuAt(w, h));
        runner.run(headless::parseScript("frames 3\n"));
        return headless::dumpState(runner.engine(), runner.log())["objects"];
    };
    EXPECT_EQ(objects(540, 960), objects(1080, 1920));
}

// Backdrops and dim layers cover the whole screen at any shape; pictures keep their proportions.
TEST(HeadlessShapeTest, BackdropsCoverEveryShape) {
    struct Case {
        const char* scene;
        const char* script;
        const char* path;
    } cases[] = {
        {"Splash", "frames 2\n", "Backdrop"},
        {"Splash", "wait 5.2\n", "AdFullScreen"},  // the app-open ad
        {"MainMenu", "frames 2\n", "Canvas/Background"},
        {"MainMenu", "frames 2\n", "Canvas/Layer"},
        {"MainMenu", "frames 2\n", "ConsentCanvas/Consent/GDPR/Dim"},
        {"LevelSelection", "frames 2\n", "Canvas/Background"},
        {"gameplay", "frames 2\n", "Background"},
        {"Loading", "frames 2\n", "Backdrop"},
    };
    const ScreenShape shapes[] = {{1080, 2400}, {1440, 3200}, {1200, 1600}, {540, 960}};
    for (const ScreenShape& shape : shapes)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.scene) + " " + c.path + " at " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height));
            headless::HeadlessRunner runner(menuAt(shape.width, shape.height, c.scene));
            runner.run(headless::parseScript(c.script));
            SceneObject* o = runner.engine().find(c.path);
            ASSERT_NE(o, nullptr);
            Vec2 screen = shape.size();
            Rect r;
            const Sprite* picture = nullptr;
            Vec2 drawn;
            if (auto* img = o->get<Image>()) {
                r = img->screenRect();
                picture = &img->sprite, drawn = img->size;
            } else {
                auto* sr = o->get<SpriteRenderer>();
                ASSERT_NE(sr, nullptr);
                Camera* cam = Camera::main();
                Vec2 size = sr->drawSize();
                Vec2 c0 = cam->worldToScreen(o->position() - Vec3{size.x / 2, -size.y / 2, 0});
                r = {c0.x, c0.y, size.x * cam->pixelsPerUnit(), size.y * cam->pixelsPerUnit()};
                picture = &sr->sprite, drawn = size;
            }
            EXPECT_LE(r.x, 0.01f);
            EXPECT_LE(r.y, 0.01f);
            EXPECT_GE(r.x + r.w, screen.x - 0.01f);
            EXPECT_GE(r.y + r.h, screen.y - 0.01f);
            if (*picture) {
                EXPECT_NEAR(drawn.x / drawn.y, picture->width / picture->height, 1e-3) << picture->name;
            }
        }
}

// Banners sit at the screen's edges, whatever its length: the menu's rectangle one, reached
// from the launch (which starts the ads).
TEST(HeadlessShapeTest, TheBannerSitsAtTheBottomEdge) {
    for (int h : {1920, 2400}) {
        headless::HeadlessRunner runner(menuAt(1080, h, "Splash"));
        runner.run(headless::parseScript("set-int GDPR 1\nwait 5.2\nad-close\nwait 2\n"));
        ASSERT_EQ(runner.engine().scenes().activeName(), "MainMenu");
        SceneObject* banner = runner.engine().find("AdBanner");
        ASSERT_NE(banner, nullptr) << h;
        Rect r = banner->get<Image>()->screenRect();
        EXPECT_NEAR(r.y + r.h, h, 0.01f);
    }
}

// A full-screen ad's countdown and close button sit at the screen's top corners at every shape,
// portrait or landscape: each as far from its two edges as on the designed screen.
TEST(HeadlessShapeTest, TheAdsCornerControlsSitAtTheScreensCorners) {
    const ScreenShape shapes[] = {{1080, 1920}, {1080, 2400}, {1200, 1600}, {1920, 1080},
                                  {2400, 1080}, {1600, 1200}, {780, 360}};
    for (const ScreenShape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        headless::HeadlessRunner runner(menuAt(shape.width, shape.height, "Splash"));
        runner.run(headless::parseScript("wait 5.2\n"));  // the app-open ad
        SceneObject* count = runner.engine().find("AdFullScreen/Countdown");
        SceneObject* close = runner.engine().find("AdFullScreen/Close");
        ASSERT_TRUE(count && close);
        // In reference pixels: 110 from the edges to the centre, 60 across.
        const float gap = 50, width = shape.size().x;
        const Rect left = count->get<Image>()->screenRect(), right = close->get<Image>()->screenRect();
        EXPECT_NEAR(left.x, gap, 1);
        EXPECT_NEAR(left.y, gap, 1);
        EXPECT_NEAR(width - (right.x + right.w), gap, 1);
        EXPECT_NEAR(right.y, gap, 1);
    }
}

// At the default shape the level grid is drawn pixel for pixel as the stored picture
// (tests/data/shape holds it).
TEST(HeadlessShapeTest, TheDefaultShapeDrawsAsBefore) {
    headless::Options o;
    o.assets = QM_ASSETS_DIR;
    o.scene = "LevelSelection";  // and no size: the default
    headless::HeadlessRunner runner(o);
    fs::path shot = tempDir() / "levels-default.png";
    runner.run(headless::parseScript("wait 3\nscreenshot " + shot.string() + "\n"));
    Picture now = loadPng(shot);
    Picture before = loadPng(fs::path(QM_TEST_DATA) / "shape" / "level_selection_540x960.png");
    ASSERT_EQ(before.width, 540);
    ASSERT_EQ(now.width, before.width);
    ASSERT_EQ(now.height, before.height);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < now.rgba.size(); ++i) differ += now.rgba[i] != before.rgba[i];
    EXPECT_EQ(differ, 0u) << "the picture changed; it is at " << shot;
}

using test::slurp;

// The game binary takes --size headless as in the window, and refuses a shape it cannot be.
TEST(HeadlessShapeTest, TheCommandLineTakesTheSize) {
    fs::path dir = tempDir();
    fs::path script = dir / "size.txt";
    std::ofstream(script) << "frames 2\nscreenshot " << (dir / "cli.png").string() << "\ndump "
                          << (dir / "cli.json").string() << "\n";
    const std::string run = test::gameCommand("--headless --scene MainMenu --assets " +
                                              std::string(QM_ASSETS_DIR) + " --script " + script.string());
    const test::ProgramRun fits = test::runCommand(run + " --size 720x1600");
    ASSERT_EQ(fits.code, 0) << fits.output;
    Picture pic = loadPng(dir / "cli.png");
    EXPECT_EQ(pic.width, 360);
    EXPECT_EQ(pic.height, 800);
    json d = json::parse(slurp(dir / "cli.json"));
    EXPECT_EQ(d["view"]["width"], 720);
    EXPECT_EQ(d["view"]["height"], 1600);

    for (const char* bad : {"1080", "1080x", "1080x2400px", "50x900", "9000x16000", "x1920"}) {
        const test::ProgramRun refused = test::runCommand(run + " --size " + bad);
        EXPECT_EQ(refused.code, 2) << bad;
        EXPECT_NE(refused.output.find("--size needs WIDTHxHEIGHT"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace qm
