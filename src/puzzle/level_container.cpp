// Building the board: the colour list, the grid split, spawning, and the tutorial pages.
#include "puzzle/level_container.hpp"

#include <algorithm>
#include <fstream>
#include <unordered_map>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"
#include "progress/sound_manager.hpp"
#include "puzzle/board_layout.hpp"
#include "puzzle/bottle_controller.hpp"
#include "puzzle/catalogue_cache.hpp"
#include "puzzle/rules/rules.hpp"

namespace qm {

// Turns the stored level number into a playable board. start reads the level and skin numbers and
// fills Colorlist if it is empty, then CreateLevel takes the counts from the level's record,
// splits them over two grids and spawns the bottles. A colour's index in Colorlist picks its
// display colour from NewColors, so the list has to be filled before spawning.
// bottleassigningvalue runs along the level's bottle records and later goes on counting extra
// tubes. The tutorial pages and the ColorData.txt export work apart from that path.
Ref<LevelContainer_qm> LevelContainer_qm::instance;

void LevelContainer_qm::describe(TypeBuilder<LevelContainer_qm>& t) {
    using L = LevelContainer_qm;
    t.field(QM_MEMBER(L, NewColors))
        .field(QM_MEMBER(L, TotalFillingBottles))
        .field(QM_MEMBER(L, CurrentfilledBottles))
        .field(QM_MEMBER(L, levelvalue))
        .field(QM_MEMBER(L, bottlevalue))
        .field(QM_MEMBER(L, gridvalue))
        .field(QM_MEMBER(L, numberofbottlestoSpawnInFirstGrid))
        .field(QM_MEMBER(L, numberofbottlestoSpawnInSecondGrid))
        .field(QM_MEMBER(L, SpawnInMultipleGrids))
        .field(QM_MEMBER(L, bottleassigningvalue))
        .field(QM_MEMBER(L, TotalBottles))
        .field(QM_MEMBER(L, firstbottlevalueValue))
        .field(QM_MEMBER(L, tutorialvalue))
        .field(QM_MEMBER(L, Colorlist))
        .op(QM_MEMBER(L, UpdateAllBottlesPositions))
        .op(QM_MEMBER(L, ontutorialnextclick))
        .op(QM_MEMBER(L, AddColorDataToList))
        .op(QM_MEMBER(L, CreateFileText))
        .op(QM_MEMBER(L, OnHintClick))
        .op(QM_MEMBER(L, Addcube))
        .op(QM_MEMBER(L, FillBottleAndCheckLevelComplete));
}
QM_REGISTER(LevelContainer_qm);

void LevelContainer_qm::start() {
    // An object that fails to claim the instance stops here, so it spawns no second set of
    // bottles.
    if (!claimInstance(instance, *this)) return;
    levelvalue = readInt(keys::levelvalue1);
    bottlevalue = readInt(keys::bottlevalue);
    if (Text* label = LevelText.get()) label->text = "LEVEL: " + std::to_string(levelvalue);
    if (Colorlist.empty()) AddColorDataToList();
    CreateLevel();
}

// NOTE: a stored level outside the catalogue wraps around it rather than reading past it;
// the label still shows the stored number. The loader refuses an empty catalogue; one built by
// hand without levels plays a single empty level rather than dividing by zero.
const ::qm::leveldata& LevelContainer_qm::currentLevel() const {
    // Static, because the function returns a reference that has to outlive the call.
    static const ::qm::leveldata kNoLevel{};
    const auto& levels = leveldata->Levels;
    if (levels.empty()) return kNoLevel;
    // Level 1 is index 0. With 100 levels, 100 gives index 99, 101 gives 100 % 100 = 0, and 0 or a
    // negative number also gives 0.
    std::size_t index = levelvalue < 1 ? 0 : static_cast<std::size_t>(levelvalue - 1) % levels.size();
    return levels[index];
}

// A skin number outside the list falls back to index 0, so the list must hold at least one skin.
const Prefab& LevelContainer_qm::skinTemplate() const {
    const auto& skins = Bottledata->Bottles;
    std::size_t i = bottlevalue >= 0 && static_cast<std::size_t>(bottlevalue) < skins.size()
                        ? static_cast<std::size_t>(bottlevalue)
                        : 0;
    return skins[i];
}

SceneObject* LevelContainer_qm::slot(int grid, int index) const {
    if (grid < 0 || static_cast<std::size_t>(grid) >= Grids.size()) return nullptr;
    SceneObject* g = Grids[static_cast<std::size_t>(grid)].get();
    return g ? g->child(index) : nullptr;
}

void LevelContainer_qm::CreateLevel() {
    const ::qm::leveldata& level = currentLevel();
    TotalFillingBottles = level.FillingBottles;
    TotalBottles = static_cast<int>(level.TotalNumberofBottles.size());
    board_ = rules::Board{};
    board_.target = TotalFillingBottles;
    onBoard_.clear();
    boardColours_.clear();
    colourPosition_.clear();
    // The level's own colours number first, in order of first appearance, as the level tools
    // number a level; what else the slots above the layers hold comes after.
    for (const ::qm::TotalBottles& record : level.TotalNumberofBottles)
        for (std::size_t i = 0; i < record.ColorsInBottle.size() && i < 4; ++i)
            if (const Color* shown = displayColour(record.ColorsInBottle[i])) colourIndex(*shown);
    SpawnBottles();
    if (BoardLayout* l = Layout.get()) l->Arrange();
}

void LevelContainer_qm::SpawnBottles() {
    debugLog(std::to_string(levelvalue));
    // Tests the stored number, not the wrapped one: level 101 of 100 plays the first record
    // without opening the tutorial.
    if (levelvalue == 1)
        if (SceneObject* t = tutorial.get()) t->setActive(true);
    const int total = TotalBottles;
    SpawnInMultipleGrids = total >= 5;
    // Integer division leaves the odd bottle to the first grid: 7 gives 3 here and 4 there, while
    // 4 or fewer all stay in the first grid.
    numberofbottlestoSpawnInSecondGrid = SpawnInMultipleGrids ? total / 2 : 0;
    numberofbottlestoSpawnInFirstGrid = total - numberofbottlestoSpawnInSecondGrid;
    DuplicateSelectedBottles();
}

// bottleassigningvalue is not reset between the grids, so with 7 bottles the first grid takes
// records 0 to 3 and the second 4 to 6. It must be 0 when building starts, and moves on only after
// assignbottleproperties has read it.
void LevelContainer_qm::DuplicateSelectedBottles() {
    auto spawnInto = [&](int grid, int count) {
        for (int i = 0; i < count; ++i) {
            SceneObject* s = slot(grid, i);
            if (!s) break;  // the catalogue loader keeps levels within the board
            assignbottleproperties(engine().instantiate(skinTemplate(), s));
            ++bottleassigningvalue;
        }
    };
    spawnInto(0, numberofbottlestoSpawnInFirstGrid);
    if (SpawnInMultipleGrids && numberofbottlestoSpawnInSecondGrid > 0)
        spawnInto(1, numberofbottlestoSpawnInSecondGrid);
}

void LevelContainer_qm::assignbottleproperties(SceneObject& bottle) {
    SceneObject* slotObj = bottle.parent();
    if (slotObj) bottle.setPosition(slotObj->position());
    auto* b = bottle.get<Bottlecontroller>();
    if (!b) return;
    b->waterdropline = WaterLine;
    const ::qm::TotalBottles& record =
        currentLevel().TotalNumberofBottles[static_cast<std::size_t>(bottleassigningvalue)];
    // The loader keeps a level's bottles within four layers.
    b->numberofcolorsinbottle = std::min(static_cast<int>(record.ColorsInBottle.size()), rules::kCapacity);
    for (std::size_t i = 0; i < record.ColorsInBottle.size() && i < 4; ++i)
        if (const Color* shown = displayColour(record.ColorsInBottle[i])) b->bottlecolors[i] = *shown;
    if (slotObj) slotObj->setActive(true);
    takeBottle(*b);
}

// Entries of the colour list are distinct, so a lookup by text finds the one match.
const Color* LevelContainer_qm::displayColour(const Color& catalogueColour) const {
    if (colourPosition_.size() != Colorlist.size()) {
        colourPosition_.clear();
        for (std::size_t j = 0; j < Colorlist.size(); ++j) colourPosition_.emplace(Colorlist[j], j);
    }
    auto it = colourPosition_.find(rules::colourText(catalogueColour));
    return it != colourPosition_.end() && it->second < NewColors.size() ? &NewColors[it->second] : nullptr;
}

// ---------------------------------------------------------------- the board value

// Colours are told apart exactly, as the pour rule compares layers.
int LevelContainer_qm::colourIndex(Color colour) {
    auto it = std::find(boardColours_.begin(), boardColours_.end(), colour);
    if (it == boardColours_.end()) it = boardColours_.insert(boardColours_.end(), colour);
    return static_cast<int>(it - boardColours_.begin());
}

// A bottle joins the value as its fields stand once it is built (its layers from the level, or
// none for an extra tube), in its place in board order.
void LevelContainer_qm::takeBottle(Bottlecontroller& bottle) {
    rules::Bottle value;
    for (std::size_t k = 0; k < value.layers.size(); ++k)
        value.layers[k] = colourIndex(bottle.bottlecolors[k]);
    value.count = bottle.numberofcolorsinbottle;
    value.sealed = bottle.filled;
    const std::vector<Bottlecontroller*> order = boardBottles();
    std::size_t at = 0;
    for (Bottlecontroller* b : order) {
        if (b == &bottle) break;
        if (indexOf(*b) >= 0) ++at;
    }
    at = std::min(at, onBoard_.size());
    onBoard_.insert(onBoard_.begin() + static_cast<std::ptrdiff_t>(at), Ref<Bottlecontroller>(bottle));
    board_.bottles.insert(board_.bottles.begin() + static_cast<std::ptrdiff_t>(at), value);
}

int LevelContainer_qm::indexOf(const Bottlecontroller& bottle) const {
    for (std::size_t i = 0; i < onBoard_.size(); ++i)
        if (onBoard_[i].get() == &bottle) return static_cast<int>(i);
    return -1;
}

Bottlecontroller* LevelContainer_qm::bottleAt(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < onBoard_.size()
               ? onBoard_[static_cast<std::size_t>(index)].get()
               : nullptr;
}

bool LevelContainer_qm::pourRunning() const {
    return std::any_of(onBoard_.begin(), onBoard_.end(),
                       [](const Ref<Bottlecontroller>& b) { return b.get() && b->inPour(); });
}

void LevelContainer_qm::show(int index) {
    Bottlecontroller* b = bottleAt(index);
    if (!b) return;
    const rules::Bottle& value = board_.bottles[static_cast<std::size_t>(index)];
    for (std::size_t k = 0; k < value.layers.size(); ++k) {
        const int colour = value.layers[k];
        b->bottlecolors[k] = colour >= 0 ? boardColours_[static_cast<std::size_t>(colour)] : Color{};
    }
    b->numberofcolorsinbottle = value.count;
    b->filled = value.sealed;
}

bool LevelContainer_qm::allowsPour(const Bottlecontroller& source, const Bottlecontroller& target) const {
    return rules::canPour(board_, {indexOf(source), indexOf(target)});
}

void LevelContainer_qm::handOverColours(Color colour, const Bottlecontroller& target) {
    const int t = indexOf(target);
    if (t < 0) return;
    rules::Bottle& to = board_.bottles[static_cast<std::size_t>(t)];
    const int index = colourIndex(colour);
    for (int k = std::max(to.count, 0); k < rules::kCapacity; ++k)
        to.layers[static_cast<std::size_t>(k)] = index;
    show(t);
}

void LevelContainer_qm::moveCounts(const Bottlecontroller& source, int sourceLayers,
                                   const Bottlecontroller* target, int moved) {
    if (const int s = indexOf(source); s >= 0) {
        board_.bottles[static_cast<std::size_t>(s)].count = sourceLayers - moved;
        show(s);
    }
    if (const int t = target ? indexOf(*target) : -1; t >= 0) {
        board_.bottles[static_cast<std::size_t>(t)].count += moved;
        show(t);
    }
}

void LevelContainer_qm::seal(const Bottlecontroller& bottle) {
    if (const int i = indexOf(bottle); i >= 0) {
        board_.bottles[static_cast<std::size_t>(i)].sealed = true;
        show(i);
    }
}

// Takes child 0 of a slot as its bottle. The pointers do not own the bottles, so use them before
// the board changes.
std::vector<Bottlecontroller*> LevelContainer_qm::boardBottles() const {
    std::vector<Bottlecontroller*> out;
    for (const auto& g : Grids) {
        SceneObject* grid = g.get();
        if (!grid) continue;
        for (const auto& s : grid->children()) {
            if (!s->activeInHierarchy() || s->childCount() == 0) continue;
            if (auto* b = s->child(0)->get<Bottlecontroller>()) out.push_back(b);
        }
    }
    return out;
}

void LevelContainer_qm::UpdateAllBottlesPositions() {
    for (const auto& g : Grids) {
        SceneObject* grid = g.get();
        if (!grid) continue;
        debugLog("Grid Value" + std::to_string(grid->childCount()));
        for (const auto& s : grid->children())
            if (s->activeInHierarchy() && s->childCount() > 0)
                if (auto* b = s->child(0)->get<Bottlecontroller>()) b->SetOrginalPosition();
    }
}

// tutorialvalue is the index of the page on show. The click on page 6 makes it 7 and closes the
// whole tutorial. Without the pages object the count stays put.
void LevelContainer_qm::ontutorialnextclick() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayButtonSOund();
    SceneObject* pages = tutorialInfo.get();
    if (!pages) return;
    if (SceneObject* page = pages->child(tutorialvalue)) page->setActive(false);
    ++tutorialvalue;
    if (tutorialvalue > 6) {
        if (SceneObject* t = tutorial.get()) t->setActive(false);
    } else if (SceneObject* page = pages->child(tutorialvalue)) {
        page->setActive(true);
    }
}

// Appends only unseen entries and never reorders, because an entry's index picks its palette
// colour.
void LevelContainer_qm::AddColorDataToList() {
    for (std::string& c : colourListOf(leveldata))
        if (std::find(Colorlist.begin(), Colorlist.end(), c) == Colorlist.end())
            Colorlist.push_back(std::move(c));
    debugLog("list count is " + std::to_string(Colorlist.size()));
}

// Writes only into an existing empty file, whole: a temporary file renamed into place, so a
// failed write leaves the file as it was.
void LevelContainer_qm::CreateFileText() {
    namespace fs = std::filesystem;
    fs::path file = engine().device().dataFolder() / "quillmere/Resources/ColorData.txt";
    std::error_code ec;
    bool exists = fs::exists(file, ec);
    debugLog(exists ? "File exist" : "File not exist");
    if (!exists) return;
    // A size that cannot be read counts as not empty, so the file is left alone.
    if (fs::file_size(file, ec) != 0 || ec) {
        debugLog("not empty");
        return;
    }
    if (Colorlist.empty()) {
        debugLog("Colour list is empty; ColorData.txt left as it was");
        return;
    }
    fs::path temp = file;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const std::string& c : Colorlist) out << c << '\n';
        // Flushing first brings buffered write errors out before the stream is tested.
        out.flush();
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        debugLog("Couldn't write ColorData.txt; left as it was");
    }
}

}  // namespace qm
