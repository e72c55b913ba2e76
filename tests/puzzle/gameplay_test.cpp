// The gameplay scene played through taps: building the board, the pour rule, the pour itself,
// seals and completion, the hint, the extra tube, the tutorial and the switches.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "gameplay_fixture.hpp"
#include "progress/sound_manager.hpp"
#include "puzzle/colour_marks.hpp"
#include "puzzle/rules/rules.hpp"
#include "screens/ui_manager.hpp"

namespace qm::testing {

Color Gameplay::shown(Color c) {
    const auto& list = board().Colorlist;
    auto it = std::find(list.begin(), list.end(), rules::colourText(c));
    return board().NewColors.at(static_cast<std::size_t>(it - list.begin()));
}

namespace {

int countOf(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

bool slotActive(LevelContainer_qm& b, int grid, int slot) {
    return b.Grids[static_cast<std::size_t>(grid)]->child(slot)->activeSelf();
}

TEST_F(Gameplay, BuildsTheBoardIntoTwoGridsWithDisplayColours) {
    open(2);
    LevelContainer_qm& b = board();
    EXPECT_EQ(b.numberofbottlestoSpawnInFirstGrid, 3);
    EXPECT_EQ(b.numberofbottlestoSpawnInSecondGrid, 2);
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(slotActive(b, 0, s), s < 3) << s;
        EXPECT_EQ(slotActive(b, 1, s), s < 2) << s;
    }
    EXPECT_EQ(b.bottleassigningvalue, 5);
    // Catalogue bottle 3 is the second grid's first bottle; colours come from the palette.
    EXPECT_EQ(layers(3), (std::vector<Color>{shown(kRed)}));
    EXPECT_EQ(layers(0), (std::vector<Color>{shown(kBlue), shown(kRed)}));
    EXPECT_EQ(b.Colorlist.front(), rules::colourText(kRed));  // level 1 meets red first
    EXPECT_EQ(layers(4).size(), 0u);
    EXPECT_EQ(b.LevelText->text, "LEVEL: 2");
    EXPECT_FALSE(b.tutorial->activeSelf());
    EXPECT_TRUE(log.contains("list count is 3"));
}

TEST_F(Gameplay, LevelNumbersOutsideTheCatalogueWrapAndKeepTheirLabel) {
    struct Case {
        int stored, playedEntry;
        const char* label;
    } cases[] = {{0, 0, "LEVEL: 0"}, {-4, 0, "LEVEL: -4"}, {7, 1, "LEVEL: 7"}, {12, 1, "LEVEL: 12"}};
    for (const Case& c : cases) {
        open(c.stored);
        EXPECT_EQ(board().LevelText->text, c.label);
        EXPECT_EQ(board().TotalBottles,
                  static_cast<int>(board().leveldata->Levels[c.playedEntry].TotalNumberofBottles.size()));
        EXPECT_EQ(engine->store().getInt("levelvalue1"), c.stored);  // never rewritten
        engine.reset();
    }
}

TEST_F(Gameplay, TutorialShowsOnLevelOneAndClosesOnTheSeventhPress) {
    open(1);
    LevelContainer_qm& b = board();
    ASSERT_TRUE(b.tutorial->activeSelf());
    for (int press = 1; press <= 7; ++press) {
        b.ontutorialnextclick();
        if (press < 7) {
            EXPECT_TRUE(b.tutorialInfo->child(press)->activeSelf()) << press;
        }
        EXPECT_FALSE(b.tutorialInfo->child(press - 1)->activeSelf()) << press;
    }
    EXPECT_FALSE(b.tutorial->activeSelf());
}

TEST_F(Gameplay, RefusedPourPlaysTheErrorAndVibratesUnlessSwitchedOff) {
    for (int vibration : {1, 0}) {
        prepare = [vibration](Store& s) { s.setInt("vibrationvalue", vibration); };
        open(2);
        sounds();
        Vec3 home = bottle(3).Orginalposition;
        tap(bottle(3));  // [red] lifts
        EXPECT_TRUE(bottle(3).Selected);
        tap(bottle(1));  // onto [green, blue, blue]: colour differs
        EXPECT_EQ(countOf(sounds(), "errormessage"), 1);
        EXPECT_EQ(engine->device().takeVibrations(), vibration);
        frames(10);
        EXPECT_FALSE(bottle(3).Selected);
        EXPECT_EQ(bottle(3).sceneObject().position(), home);
        EXPECT_EQ(layers(1).size(), 3u);
        engine.reset();
    }
}

TEST_F(Gameplay, APourMovesTheRunThatFitsAndPlaysItsPhases) {
    open(2);
    Bottlecontroller& blueRun = bottle(1);  // [green, blue, blue]
    tap(blueRun);
    tap(bottle(4));  // onto the empty bottle: both blues move
    EXPECT_EQ(blueRun.numberofcolorstotransfer, 2);
    EXPECT_EQ(blueRun.directionalmultiplayer, 1);  // left of its target: the right lip, tilting clockwise
    EXPECT_FALSE(engine->find("Canvas/Controls/Hint")->get<Button>()->interactable);
    // The empty target has all four slots painted blue from the pour start.
    for (const Color& c : bottle(4).bottlecolors) EXPECT_EQ(c, shown(kBlue));
    settle();
    EXPECT_EQ(layers(1), (std::vector<Color>{shown(kGreen)}));
    EXPECT_EQ(layers(4), (std::vector<Color>{shown(kBlue), shown(kBlue)}));
    EXPECT_EQ(bottle(4).bottlemaskobject->material.getFloat("_fillamount"), bottle(4).fillamounts[2]);
    EXPECT_EQ(blueRun.sceneObject().position(), blueRun.Orginalposition);
    EXPECT_EQ(blueRun.sceneObject().rotation(), 0);
    EXPECT_TRUE(engine->find("Canvas/Controls/Hint")->get<Button>()->interactable);
    EXPECT_TRUE(log.contains("Line renderer enabled"));
    EXPECT_FALSE(board().WaterLine->enabled());
}

// With the colour symbols on, every layer slot names its colour's mark (palette entry j: mark
// j + 1), a pour's target takes the poured colour's mark at once; otherwise the liquid names none.
TEST_F(Gameplay, LayersNameTheirColoursMarksOnlyWhileTheSymbolsSwitchIsOn) {
    for (int stored : {1, 0, 2}) {
        SCOPED_TRACE("symbolsvalue " + std::to_string(stored));
        prepare = [stored](Store& s) { s.setInt("symbolsvalue", stored); };
        open(2);
        const bool on = stored == 1;
        auto marksOf = [](Bottlecontroller& b) {
            std::vector<float> m;
            for (const char* name : {"_M1", "_M2", "_M3", "_M4"})
                if (b.bottlemaskobject->material.hasProperty(name))
                    m.push_back(b.bottlemaskobject->material.getFloat(name));
            return m;
        };
        for (Bottlecontroller* b : bottles()) {
            std::vector<float> expected;
            if (on)
                for (const Color& c : b->bottlecolors)
                    expected.push_back(static_cast<float>(markOfColour(board().NewColors, c)));
            EXPECT_EQ(marksOf(*b), expected);
            for (int i = 0; on && i < b->numberofcolorsinbottle; ++i)
                EXPECT_GT(expected[i], 0) << "layer " << i;
        }
        tap(bottle(1));  // [green, blue, blue] onto the empty bottle
        tap(bottle(4));
        const float blue = static_cast<float>(markOfColour(board().NewColors, shown(kBlue)));
        EXPECT_EQ(marksOf(bottle(4)), on ? std::vector<float>(4, blue) : std::vector<float>{});
        EXPECT_NE(markOfColour(board().NewColors, shown(kGreen)),
                  markOfColour(board().NewColors, shown(kBlue)));
    }
}

TEST_F(Gameplay, SealingTheLastColourCompletesTheLevel) {
    prepare = [](Store& s) { s.setInt("unlock", 1); };
    open(1);
    board().tutorial->setActive(false);
    sounds();
    tap(bottle(1));
    tap(bottle(0));  // [red] onto [red, red, red]
    settle();
    seconds(1.1);  // the screen opens a second after the seal
    EXPECT_TRUE(bottle(0).filled);
    EXPECT_TRUE(bottle(0).filledCapAnim->activeSelf());
    auto heard = sounds();
    EXPECT_EQ(countOf(heard, "confettiparticle"), 1);
    EXPECT_EQ(countOf(heard, "levelcompeletesound"), 1);
    EXPECT_GE(engine->device().takeVibrations(), 1);
    EXPECT_EQ(engine->store().getInt("unlock"), 2);
    EXPECT_TRUE(UIManager_qm::instance->LevelComplete->activeSelf());
}

TEST_F(Gameplay, ReplayingAnOlderLevelUnlocksNothing) {
    prepare = [](Store& s) { s.setInt("unlock", 5); };
    open(1);
    board().tutorial->setActive(false);
    tap(bottle(1));
    tap(bottle(0));
    settle();
    seconds(1.2);
    EXPECT_EQ(engine->store().getInt("unlock"), 5);
    EXPECT_TRUE(UIManager_qm::instance->LevelComplete->activeSelf());
}

TEST_F(Gameplay, HintTakesTheFirstLegalPourInBoardOrder) {
    open(3);  // [red, blue], [blue], [], [red x4]
    board().OnHintClick();
    EXPECT_EQ(bottle(0).otherbottlecontrollerref.get(),
              &bottle(1));  // the matching top, not the empty bottle
    settle();
    EXPECT_EQ(layers(1), (std::vector<Color>{shown(kBlue), shown(kBlue)}));

    open(2, "puzzle/helps.json");  // [red, blue], [red], [], [blue]
    board().OnHintClick();
    EXPECT_EQ(bottle(0).otherbottlecontrollerref.get(), &bottle(2));  // the empty bottle comes first
    settle();
    EXPECT_EQ(layers(2), (std::vector<Color>{shown(kBlue)}));

    open(4);  // a stuck board
    log.take();
    board().OnHintClick();
    EXPECT_TRUE(log.contains("Not found"));
    EXPECT_FALSE(bottles()[0]->inPour());
}

TEST_F(Gameplay, ExtraTubesGoToTheGridWithFewerBottles) {
    open(5);  // 7 bottles: 4 and 3
    struct Step {
        int grid, slot;
    } steps[] = {{1, 3}, {0, 4}, {1, 4}, {0, 5}, {1, 5}, {0, 6}, {1, 6}, {0, 7}, {1, 7}};
    for (const Step& s : steps) {
        board().Addcube();
        EXPECT_TRUE(slotActive(board(), s.grid, s.slot)) << s.grid << "/" << s.slot;
    }
    EXPECT_EQ(board().TotalBottles, 16);
    board().Addcube();  // full: nothing more
    EXPECT_EQ(board().TotalBottles, 16);
    EXPECT_EQ(board().Grids[0]->get<GridLayout>()->spacing, (Vec2{5, 0}));
    frames(10);
    EXPECT_TRUE(bottle(15).fillbottlecheck(kRed));  // a new tube is empty and takes anything

    open(1);  // one grid of three: the second grid shows the tube as its first cell
    board().Addcube();
    EXPECT_TRUE(slotActive(board(), 1, 0));
    board().Addcube();
    EXPECT_TRUE(slotActive(board(), 1, 1));
}

TEST_F(Gameplay, BothGridsWidenWhenTheThirteenthBottleArrives) {
    open(1, "puzzle/helps.json");  // 11 bottles
    auto spacing = [&](std::size_t grid) { return board().Grids[grid]->get<GridLayout>()->spacing; };
    const Vec2 authored[] = {spacing(0), spacing(1)};
    const Vec2 wide{5, 0};
    ASSERT_FALSE(authored[0] == wide || authored[1] == wide);
    board().Addcube();
    ASSERT_EQ(board().bottleassigningvalue, 12);
    EXPECT_EQ(spacing(0), authored[0]);
    EXPECT_EQ(spacing(1), authored[1]);
    board().Addcube();
    ASSERT_EQ(board().bottleassigningvalue, 13);
    EXPECT_EQ(spacing(0), wide);
    EXPECT_EQ(spacing(1), wide);
}

TEST_F(Gameplay, SoundSwitchSilencesEffectsButNotMusic) {
    prepare = [](Store& s) { s.setInt("soundvalue", 0); };
    open(2);
    auto heard = sounds();
    EXPECT_EQ(countOf(heard, "GameplayMusic"), 2);  // the sound service's start and the HUD's
    tap(bottle(3));
    tap(bottle(1));
    EXPECT_EQ(countOf(sounds(), "errormessage"), 0);
}

TEST_F(Gameplay, AStoredSkinOutsideTheListUsesTheFirstSkin) {
    prepare = [](Store& s) { s.setInt("bottlevalue", 99); };
    open(2);
    EXPECT_EQ(bottles().size(), 5u);
    EXPECT_EQ(engine->store().getInt("bottlevalue"), 99);  // not rewritten
}

TEST_F(Gameplay, ABottleLiftedWhilePositionsAreRecordedStillComesHome) {
    open(2);
    Bottlecontroller& b = bottle(1);
    Vec3 slot = b.sceneObject().parent()->position();
    tap(b);
    frames(5);
    board().UpdateAllBottlesPositions();  // as 0.1 s after an extra tube
    tap(b);
    frames(5);
    EXPECT_EQ(b.Orginalposition, slot);
    EXPECT_EQ(b.sceneObject().position(), slot);
}

TEST_F(Gameplay, HelpsWaitForEveryPourAndTheHintLeavesRunningPoursAlone) {
    open(5);  // four single greens, three empty bottles
    Button& hint = *engine->find("Canvas/Controls/Hint")->get<Button>();
    tap(bottle(0));
    tap(bottle(4));
    frames(20);
    EXPECT_FALSE(hint.interactable);
    // Bottle 0 and bottle 4 are busy, so the first free pour is bottle 1 onto bottle 2.
    board().OnHintClick();
    EXPECT_EQ(board().Firstbottle.get(), &bottle(1).sceneObject());
    EXPECT_EQ(board().SecondBottle.get(), &bottle(2).sceneObject());
    while (bottle(0).inPour()) frames(1);
    EXPECT_FALSE(hint.interactable);  // the hint's pour still runs
    settle();
    EXPECT_TRUE(hint.interactable);
}

TEST_F(Gameplay, AHintThatTakesTheLiftedBottleEndsTheSelection) {
    open(3);  // the hint pours bottle 0 into bottle 1
    tap(bottle(0));
    ASSERT_EQ(GameManager::instance->firstbottle.get(), &bottle(0));
    board().OnHintClick();
    EXPECT_FALSE(GameManager::instance->firstbottle);
    frames(3);
    tap(bottle(2));  // a fresh first tap, not the second tap of a stale selection
    EXPECT_EQ(GameManager::instance->firstbottle.get(), nullptr);  // bottle 2 is empty: refused quietly
    EXPECT_EQ(bottle(0).otherbottlecontrollerref.get(), &bottle(1));
}

// A catalogue the player named is never swapped for the shipped levels.
TEST_F(Gameplay, ACatalogueTheGameCannotShowStopsTheSceneNamingTheFileAndTheLevel) {
    try {
        open(1, "gameplay/bad_layers.json");
        ADD_FAILURE() << "the scene opened";
    } catch (const CatalogueError& e) {
        EXPECT_EQ(std::string(e.what()), "level catalogue '" + std::string(QM_TEST_DATA) +
                                             "/gameplay/bad_layers.json': level 2: bottle 1 has 5 layers "
                                             "(at most 4)");
    }
}

// The loader refuses an empty catalogue; a board handed one anyway builds nothing rather than
// dividing by its size.
TEST_F(Gameplay, ABoardWithNoLevelsBuildsAnEmptyBoard) {
    open(2);
    LevelContainer_qm& b = board();
    b.leveldata = std::make_shared<const levelseditor>();
    b.levelvalue = 3;
    EXPECT_TRUE(b.currentLevel().TotalNumberofBottles.empty());
    EXPECT_EQ(b.currentLevel().FillingBottles, 0);
}

TEST_F(Gameplay, TheColourListFileIsWrittenOnlyIntoAnEmptyFile) {
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("qm-colours-" + std::to_string(::getpid()));
    fs::path file = data / "quillmere/Resources/ColorData.txt";
    fs::create_directories(file.parent_path());
    open(2);
    engine->device().setDataFolder(data);
    board().CreateFileText();  // missing: nothing written
    EXPECT_TRUE(log.contains("File not exist"));
    EXPECT_FALSE(fs::exists(file));
    std::ofstream(file).close();
    board().CreateFileText();
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, rules::colourText(kRed) + "\n" + rules::colourText(kBlue) + "\n" +
                        rules::colourText(kGreen) + "\n");
    log.take();
    board().CreateFileText();  // a second run changes nothing
    EXPECT_TRUE(log.contains("not empty"));
    EXPECT_EQ(fs::file_size(file), text.size());
    fs::remove_all(data);
}

}  // namespace
}  // namespace qm::testing
