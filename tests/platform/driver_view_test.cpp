// What the driver sees and does as a player would: unique paths for same-named siblings, each
// object's rectangle and visibility, the looks of images, texts, bottles and banners, and the
// drag, wheel and set commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "app/headless/dump.hpp"
#include "app/headless/runner.hpp"
#include "app/headless/script.hpp"
#include "support/files.hpp"
#include "support/game_engine.hpp"
#include "support/programs.hpp"

namespace qm::headless {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A runner on one scene, the consent already answered so no dialog covers it.
struct Scene {
    explicit Scene(const char* scene, const char* levels = nullptr) : runner(options(scene, levels)) {
        runner.engine().store().setInt("GDPR", 1);
    }
    static Options options(const char* scene, const char* levels) {
        Options o;
        o.assets = QM_ASSETS_DIR;
        o.scene = scene;
        if (levels) o.levels = std::string(QM_TEST_DATA) + "/" + levels;
        return o;
    }
    json run(const std::string& script) {
        runner.run(parseScript(script));
        return dumpState(runner.engine(), runner.log());
    }
    HeadlessRunner runner;
};

const json& object(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return o;
    static const json none;
    ADD_FAILURE() << "no object " << path;
    return none;
}

float rectY(const json& dump, const std::string& path) { return object(dump, path)["rect"][1].get<float>(); }

TEST(DriverPathTest, TheLevelGridHasAPathForEveryButtonAndTheListScrollsToTheLast) {
    Scene s("LevelSelection");
    json d = s.run("frames 2\n");
    std::set<std::string> paths;
    int buttons = 0;
    for (const json& o : d["objects"]) {
        EXPECT_TRUE(paths.insert(o["path"]).second) << "twice: " << o["path"];
        buttons += o["name"] == "LevelButton";
    }
    const int levels = test::shippedLevelCount();
    ASSERT_EQ(buttons, levels);
    EXPECT_TRUE(paths.count("Canvas/Scroll/SpawnArea/LevelButton"));  // the first keeps its plain name
    EXPECT_EQ(object(d, "Canvas/Scroll/SpawnArea/LevelButton#950")["visible"], false);  // below the list

    // `set` moves the list to its end: the last level's button comes into the list's window.
    d = s.run("set Canvas/Scroll ScrollView.normalizedPosition 0\nframes 1\n");
    const json& last = object(d, "Canvas/Scroll/SpawnArea/LevelButton#" + std::to_string(levels));
    EXPECT_EQ(last["visible"], true);
    EXPECT_EQ(object(d, "Canvas/Scroll/SpawnArea/LevelButton")["visible"], false);  // scrolled away
    EXPECT_EQ(object(d, "Canvas/Scroll")["components"]["ScrollView"]["normalizedPosition"], 0);
}

TEST(DriverViewTest, ADragAndTheWheelScrollTheListAndItsRectanglesFollow) {
    Scene s("LevelSelection");
    const std::string row2 = "Canvas/Scroll/SpawnArea/LevelButton#6",
                      row9 = "Canvas/Scroll/SpawnArea/LevelButton#41";
    json before = s.run("frames 2\n");
    EXPECT_EQ(object(before, row2)["visible"], true);
    EXPECT_EQ(object(before, row9)["visible"], false);  // below the list's window

    json dragged = s.run("drag 540 1500 540 700 8\n");  // a swipe up by 800 pixels
    EXPECT_NEAR(rectY(dragged, row2), rectY(before, row2) - 800, 0.05);
    EXPECT_EQ(object(dragged, row2)["visible"], false);  // above the list's window now
    EXPECT_EQ(object(dragged, row9)["visible"], true);
    EXPECT_EQ(dragged["frame"].get<int>(), before["frame"].get<int>() + 9);  // the press, then 8 frames

    json wheeled = s.run("wheel 540 1000 2\n");  // two notches away from the player: back up
    EXPECT_NEAR(rectY(wheeled, row2), rectY(dragged, row2) + 320, 0.05);
    // A drag too short to pass the threshold is a tap, and scrolls nothing.
    json still = s.run("drag 540 1500 540 1490 2\n");
    EXPECT_NEAR(rectY(still, row2), rectY(wheeled, row2), 0.05);
}

// The driver reaches the frontier button as a player does: a tap inside the rectangle the dump
// gives it. The list moves to the player's level, and back to the top with the next tap.
TEST(DriverViewTest, TheFrontierButtonIsTappedWhereTheDumpShowsIt) {
    Scene s("LevelSelection");
    const std::string frontier = "Canvas/Scroll/SpawnArea/LevelButton#950";
    auto tapScript = [](const json& dump) {
        const json& r = object(dump, "Canvas/FrontierButton")["rect"];
        float x = r[0].get<float>() + r[2].get<float>() / 2, y = r[1].get<float>() + r[3].get<float>() / 2;
        return "tap " + std::to_string(x) + " " + std::to_string(y) + "\nwait 0.6\n";
    };
    auto inList = [&](const json& dump) {
        const json& list = object(dump, "Canvas/Scroll")["rect"];
        const json& r = object(dump, frontier)["rect"];
        return object(dump, frontier)["visible"] == true && r[1] >= list[1] &&
               r[1].get<float>() + r[3].get<float>() <= list[1].get<float>() + list[3].get<float>();
    };
    json d = s.run("set-int unlock 950\nframes 1\n");  // already on the first frame shown
    EXPECT_EQ(object(d, "Canvas/FrontierButton")["visible"], true);
    EXPECT_EQ(object(d, "Canvas/FrontierButton/Label")["components"]["Text"]["text"], "My level");
    EXPECT_FALSE(inList(d));
    d = s.run(tapScript(d));
    EXPECT_TRUE(inList(d));
    EXPECT_EQ(object(d, "Canvas/FrontierButton/Label")["components"]["Text"]["text"], "Top");
    d = s.run(tapScript(d));
    EXPECT_EQ(object(d, "Canvas/Scroll")["components"]["ScrollView"]["normalizedPosition"], 1);
    EXPECT_FALSE(inList(d));
}

// A swipe released with speed glides on, slows and stops; swipes enough reach the list's end
// and stop there.
TEST(DriverViewTest, ASwipeGlidesOnAndStopsAtTheListsEnd) {
    Scene s("LevelSelection");
    const std::string row2 = "Canvas/Scroll/SpawnArea/LevelButton#6";
    json before = s.run("frames 2\n");
    json released = s.run("drag 540 1500 540 900 10\n");
    EXPECT_NEAR(rectY(released, row2), rectY(before, row2) - 600, 0.05);
    json glided = s.run("wait 1\n");
    json still = s.run("wait 2\n");
    EXPECT_LT(rectY(glided, row2), rectY(released, row2) - 300);
    EXPECT_EQ(rectY(still, row2), rectY(s.run("frames 10\n"), row2)) << "at rest";

    // Swipes in batches until the list stands at its end (a batch glides about a hundred rows).
    std::string swipes;
    for (int i = 0; i < 50; ++i) swipes += "drag 540 1400 540 300 6\n";
    auto position = [](const json& dump) {
        return object(dump, "Canvas/Scroll")["components"]["ScrollView"]["normalizedPosition"].get<float>();
    };
    json end = s.run(swipes + "wait 3\n");
    for (int batch = 1; batch < 40 && position(end) > 0; ++batch) end = s.run(swipes + "wait 3\n");
    EXPECT_EQ(position(end), 0);
    const std::string last =
        "Canvas/Scroll/SpawnArea/LevelButton#" + std::to_string(test::shippedLevelCount());
    EXPECT_EQ(object(end, last)["visible"], true);
}

TEST(DriverViewTest, ADialogHidesWhatItCoversUntilItIsAnswered) {
    Options o = Scene::options("MainMenu", nullptr);
    HeadlessRunner runner(o);  // the first visit: the consent dialog is up
    runner.run(parseScript("frames 2\n"));
    json d = dumpState(runner.engine(), runner.log());
    const json& play = object(d, "Canvas/Play");
    EXPECT_EQ(play["rect"], (json{240, 605, 600, 190}));
    EXPECT_EQ(play["visible"], false);
    EXPECT_EQ(object(d, "ConsentCanvas/Consent/GDPR/Card/Accept")["visible"], true);
    runner.run(parseScript("click ConsentCanvas/Consent/GDPR/Card/Accept\nframes 1\n"));
    d = dumpState(runner.engine(), runner.log());
    EXPECT_EQ(object(d, "Canvas/Play")["visible"], true);
    EXPECT_FALSE(object(d, "Canvas").contains("rect"));  // draws nothing and takes no press
}

TEST(DriverViewTest, TextsImagesAndBottlesShowTheirLooks) {
    Scene s("gameplay", "gameplay/small.json");
    json d = s.run(
        "frames 10\ntap-object Board/Grid1/Slot0/Bottle\ntap-object Board/Grid1/Slot2/Bottle\nwait 0.5\n");
    for (const json& o : d["objects"]) {
        const json& c = o["components"];
        if (c.contains("Text")) {
            EXPECT_TRUE(c["Text"]["alignment"].is_string()) << o["path"];
            EXPECT_EQ(c["Text"]["color"].size(), 4u) << o["path"];
        }
        if (c.contains("Image")) {
            EXPECT_TRUE(c["Image"]["sprite"].is_string()) << o["path"];
        }
    }
    // Bottle 1 is pouring into bottle 3: its liquid turns with it, and shows its layers.
    const json& pouring = object(d, "Board/Grid1/Slot0/Bottle/Liquid");
    const json& m = pouring["components"]["SpriteRenderer"]["material"];
    EXPECT_EQ(m["shader"], "Liquid");
    EXPECT_LT(m["rotation"].get<float>(), -10);
    EXPECT_EQ(m["rotation"], pouring["rotation"]);
    EXPECT_EQ(m["colors"]["_C1"],
              object(d, "Board/Grid1/Slot0/Bottle")["components"]["Bottlecontroller"]["bottlecolors"][0]);
    EXPECT_TRUE(m["floats"].contains("_fillamount"));
    const json& resting =
        object(d, "Board/Grid1/Slot1/Bottle/Liquid")["components"]["SpriteRenderer"]["material"];
    EXPECT_EQ(resting["rotation"], 0);
    EXPECT_FLOAT_EQ(resting["floats"]["_fillamount"].get<float>(), 0.2f);  // one layer of four
    // World objects have rectangles through the camera: the bottles stand side by side.
    const json& b1 = object(d, "Board/Grid1/Slot1/Bottle");
    const json& b2 = object(d, "Board/Grid1/Slot2/Bottle");
    EXPECT_EQ(b1["visible"], true);
    EXPECT_GT(b2["rect"][0].get<float>(), b1["rect"][0].get<float>() + b1["rect"][2].get<float>());
    EXPECT_EQ(b1["rect"][1], b2["rect"][1]);
}

TEST(DriverViewTest, TheBannerOnScreenIsReportedWithItsFormat) {
    Scene s("");  // from the launch, which starts the ads: the menu greets with an app-open ad
    json d = s.run("frames 2\nwait 6\n");
    EXPECT_EQ(d["scene"], "MainMenu");
    ASSERT_EQ(d["banners"].size(), 1u);
    EXPECT_EQ(d["banners"][0]["format"], "mediumRectangle");
    EXPECT_EQ(d["banners"][0]["rect"], (json{135, 1245, 810, 675}));
    EXPECT_EQ(d["fullScreenAd"], true);
    EXPECT_EQ(d["banners"][0]["visible"], false);  // under the full-screen ad
    d = s.run("ad-close\nframes 2\n");
    EXPECT_EQ(d["fullScreenAd"], false);
    ASSERT_EQ(d["banners"].size(), 1u);
    EXPECT_EQ(d["banners"][0]["visible"], true);
    EXPECT_EQ(d["banners"][0]["path"], "AdBanner");
}

TEST(DriverSetTest, SetWritesAFieldThroughItsDescription) {
    Scene s("MainMenu");
    json d = s.run(
        "set Canvas/Play/Label Text.text Play  now\nset Canvas/Play Button.interactable false\n"
        "set Canvas/Play Image.color 1 0 0.5\nset Canvas/Play Image.size 300, 100\n");
    const json& play = object(d, "Canvas/Play");
    EXPECT_EQ(object(d, "Canvas/Play/Label")["components"]["Text"]["text"], "Play  now");
    EXPECT_EQ(play["components"]["Button"]["interactable"], false);
    EXPECT_EQ(play["components"]["Image"]["color"], (json{1, 0, 0.5, 1}));
    EXPECT_EQ(play["rect"], (json{390, 650, 300, 100}));
    // What only the run can tell: a missing object or component, naming the line.
    for (const char* script :
         {"frames 1\nset Canvas/Nowhere Image.size 1 1\n", "frames 1\nset Canvas Image.size 1 1\n"}) {
        try {
            s.runner.run(parseScript(script));
            ADD_FAILURE() << "ran: " << script;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line, 2) << e.what();
        }
    }
}

TEST(DriverScriptTest, TheExampleScriptOfTheNewCommandsRunsClean) {
    fs::path dir = fs::temp_directory_path() / ("qm-level-grid-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string script = test::slurp(fs::path(QM_ASSETS_DIR).parent_path() / "scripts/level-grid.txt");
    ASSERT_FALSE(script.empty());
    for (std::size_t at; (at = script.find("@OUT@")) != std::string::npos;)
        script.replace(at, 5, dir.string());
    std::ofstream(dir / "script.txt") << script;
    const test::ProgramRun r =
        test::runCommand(test::gameCommand("--headless --script " + (dir / "script.txt").string()));
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream dumpIn(dir / "end.json");
    json d = json::parse(dumpIn);
    EXPECT_EQ(d["scene"], "LevelSelection");  // the menu asks for "levelselection"
    const std::string last =
        "Canvas/Scroll/SpawnArea/LevelButton#" + std::to_string(test::shippedLevelCount());
    EXPECT_EQ(object(d, last)["visible"], true);
    EXPECT_TRUE(fs::exists(dir / "grid-end.png"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qm::headless
