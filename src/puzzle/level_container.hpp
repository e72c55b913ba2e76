// LevelContainer_qm: the gameplay scene's level builder and board owner. It builds the
// colour list, lays the level's bottles into the two grids, runs the tutorial, counts seals,
// searches hints and adds extra tubes. It owns the board in play as one value (rules::Board):
// the pour routine changes the value at a pour's moments, and the bottles' layer fields are
// written from it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/ref.hpp"
#include "platform/render.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"
#include "puzzle/rules/board.hpp"
#include "puzzle/rules/level_catalogue.hpp"

namespace qm {

class Bottlecontroller;
class BoardLayout;

// The bottle-skin list: one bottle template per skin; index 0 is the default.
struct BottleEditor {
    std::vector<Prefab> Bottles;
};

class LevelContainer_qm : public Component {
    QM_COMPONENT(LevelContainer_qm)
public:
    Ref<Text> LevelText;
    std::vector<Color> NewColors;  // display palette
    static Ref<LevelContainer_qm> instance;
    std::shared_ptr<const levelseditor> leveldata;   // the level catalogue
    std::shared_ptr<const BottleEditor> Bottledata;  // the bottle-skin list
    Ref<SceneObject> tutorial;
    Ref<SceneObject> tutorialInfo;
    Ref<SceneObject> EmptyBottle;
    std::vector<Ref<SceneObject>> Grids;
    Ref<LineRenderer> WaterLine;
    int TotalFillingBottles = 0;
    int CurrentfilledBottles = 0;
    int levelvalue = 0;
    int bottlevalue = 0;
    int gridvalue = 0;
    int numberofbottlestoSpawnInFirstGrid = 0;
    int numberofbottlestoSpawnInSecondGrid = 0;
    bool SpawnInMultipleGrids = false;
    int bottleassigningvalue = 0;
    int TotalBottles = 0;
    std::vector<Ref<SceneObject>> bottlesinuse;
    Ref<SceneObject> Firstbottle;
    Ref<SceneObject> SecondBottle;
    int firstbottlevalueValue = 0;
    int tutorialvalue = 0;
    std::vector<std::string> Colorlist;
    Ref<BoardLayout> Layout;  // fits the grids to the screen once they hold their bottles

    void start() override;

    void CreateLevel();
    void SpawnBottles();
    void DuplicateSelectedBottles();
    void assignbottleproperties(SceneObject& bottle);
    void UpdateAllBottlesPositions();
    void ontutorialnextclick();
    void AddColorDataToList();
    void CreateFileText();
    void OnHintClick();
    bool pickbottletoswap();
    void pickfirstbottle();
    void picksecondbottle();
    void Addcube();
    void FillBottleAndCheckLevelComplete();

    // The catalogue record being played (after the level-number guard).
    const ::qm::leveldata& currentLevel() const;
    // The free slot the next extra tube goes into, or none when the board has no room for one.
    SceneObject* tubeSlot() const;
    // Every bottle on the board in board order: first grid's active slots, then the second's.
    std::vector<Bottlecontroller*> boardBottles() const;

    // The board in play, bottles in board order, colours as indices into boardColours(): what
    // the bottles' `bottlecolors` (all four slots), `numberofcolorsinbottle` and `filled` say at
    // every frame. A pour changes it in two steps, as the pour routine plays it.
    const rules::Board& boardValue() const { return board_; }
    const std::vector<Color>& boardColours() const { return boardColours_; }
    // The bottle's place in the value; -1 for a bottle that is not on the board.
    int indexOf(const Bottlecontroller& bottle) const;
    Bottlecontroller* bottleAt(int index) const;
    // The pour rule on the value (the tap handler's question).
    bool allowsPour(const Bottlecontroller& source, const Bottlecontroller& target) const;
    // A pour runs on the board (some bottle is its source or target).
    bool pourRunning() const;
    // A pour starts: the target's slots from its count up take the poured colour.
    void handOverColours(Color colour, const Bottlecontroller& target);
    // A pour's tilt ends: the source holds `sourceLayers` less `moved`, the target `moved` more.
    void moveCounts(const Bottlecontroller& source, int sourceLayers, const Bottlecontroller* target,
                    int moved);
    // The bottle is sealed (the seal check found four of one colour).
    void seal(const Bottlecontroller& bottle);

private:
    struct TubePlace {
        int grid = 0, index = 0;
        SceneObject* slot = nullptr;  // none when that grid is full
    };
    TubePlace tubePlace() const;
    int colourIndex(Color colour);
    const Color* displayColour(const Color& catalogueColour) const;  // none when not in the list
    void takeBottle(Bottlecontroller& bottle);  // a new bottle joins the value where it stands
    void show(int index);                       // the bottle's fields from the value
    const Prefab& skinTemplate() const;
    SceneObject* slot(int grid, int index) const;

    bool searchDone_ = false;  // the hint's source scan ran out
    rules::Board board_;
    std::vector<Color> boardColours_;             // the level's colour list, by index
    std::vector<Ref<Bottlecontroller>> onBoard_;  // the value's bottles, in its order
    std::optional<rules::Pour> hint_;             // the pour the hint's search found
    mutable std::unordered_map<std::string, std::size_t> colourPosition_;  // Colorlist entry -> index
};

}  // namespace qm
