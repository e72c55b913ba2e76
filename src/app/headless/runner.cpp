// Runs a checked script against the real scenes, one fixed step per frame.
#include "app/headless/runner.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>

#include "app/headless/dump.hpp"
#include "platform/log.hpp"
#include "platform/render.hpp"
#include "platform/sdl/frame_renderer.hpp"
#include "platform/ui.hpp"
#include "progress/transfer.hpp"
#include "puzzle/catalogue_cache.hpp"
#include "scenes/game_scenes.hpp"
#include "scenes/scene_data.hpp"
#include "screens/transfer_panel.hpp"
#include "services/services.hpp"

namespace qm::headless {
namespace {

// Opens the file rather than testing that it exists, so missing read permission is caught as well.
void requireReadable(const std::filesystem::path& p, const char* what) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + what + " '" + p.string() + "'");
}

// A path where nothing exists yet goes straight to Store::open; an existing one must be a regular,
// readable file, or the start stops with a message naming it.
std::unique_ptr<Store> openStore(const std::filesystem::path& p) {
    if (p.empty()) return Store::inMemory();
    std::error_code ec;
    // The error_code overloads report failure through their result instead of throwing a
    // filesystem error.
    if (std::filesystem::exists(p, ec)) {
        if (!std::filesystem::is_regular_file(p, ec))
            throw std::runtime_error("store '" + p.string() + "' is not a file");
        requireReadable(p, "store");
    }
    auto store = Store::open(p);
    // The log is captured here, so a repair or an unsaved run is told on stderr too.
    for (const std::string& notice : store->notices()) std::cerr << "quillmere: " << notice << "\n";
    return store;
}

}  // namespace

// Checks the named files first, so a mistyped path gets its own message before the catalogue is
// loaded. An empty path skips its check and stands for the default.
void HeadlessRunner::validateFiles(const Options& o) {
    if (!o.levels.empty()) requireReadable(o.levels, "level catalogue");
    if (!o.assets.empty() && !std::filesystem::is_directory(o.assets))
        throw std::runtime_error("assets folder '" + o.assets.string() + "' not found");
    // The catalogue is loaded (and cached for the scenes) now, so a bad one stops the start.
    const std::filesystem::path assets = o.assets.empty() ? "assets" : o.assets;
    // The number of colours in the palette from the assets folder is passed along with the level
    // file.
    startCatalogue(assets, o.levels, shippedPalette(assets).size(), std::cerr);
}

// Order matters: the files are validated before the store is opened, the engine exists before its
// screen is set, and the screen has its shape before the first scene loads and lays itself out.
// Any throw on the way leaves no runner behind.
HeadlessRunner::HeadlessRunner(const Options& o) : assets_(o.assets.empty() ? "assets" : o.assets) {
    validateFiles(o);
    EngineConfig cfg;
    cfg.store = openStore(o.store);
    cfg.assets = assets_;
    cfg.seed = o.seed;
    // Data goes into the store file's folder, or the system's temporary folder when the store
    // lives in memory.
    cfg.dataFolder = o.store.empty() ? std::filesystem::temp_directory_path() : o.store.parent_path();
    engine_ = std::make_unique<Engine>(std::move(cfg));
    engine_->input().setScreen({o.width, o.height});
    setUpGame(*engine_, o.levels);
    std::string scene = o.scene.empty() ? std::string(kLaunchScene) : o.scene;
    // Tested here so that a wrong name gives a one-line message instead of reaching the load.
    if (!engine_->scenes().has(scene)) throw std::runtime_error("no scene named '" + scene + "'");
    engine_->loadSceneNow(scene);
}

// Defined here because the header merely declares OffscreenRenderer, and unique_ptr needs the
// complete type to delete it.
HeadlessRunner::~HeadlessRunner() = default;

// Every tick gets the same step whatever the real time, so 60 frames are one second of game time.
// Zero or a negative count runs nothing.
void HeadlessRunner::frames(long long n) {
    for (long long i = 0; i < n; ++i) engine_->tick(kStep);
}

// Press and release are both queued before the tick, so a tap takes one frame.
void HeadlessRunner::tap(Vec2 screen) {
    engine_->input().push({PointerEvent::Kind::Down, screen});
    engine_->input().push({PointerEvent::Kind::Up, screen});
    frames(1);
}

// The press gets a frame of its own, then each move takes one, so the whole drag lasts moveFrames
// + 1 frames. moveFrames must be at least 1, because the last pass of the loop is what sends the
// release.
void HeadlessRunner::drag(Vec2 from, Vec2 to, long long moveFrames) {
    engine_->input().push({PointerEvent::Kind::Down, from});
    frames(1);
    for (long long i = 1; i <= moveFrames; ++i) {
        // Runs from 1/moveFrames to exactly 1. Dragging x from 100 to 300 over 4 frames moves to
        // 150, 200 and 250, then releases at 300.
        float t = static_cast<float>(i) / static_cast<float>(moveFrames);
        Vec2 at{lerpf(from.x, to.x, t), lerpf(from.y, to.y, t)};
        engine_->input().push({i == moveFrames ? PointerEvent::Kind::Up : PointerEvent::Kind::Move, at});
        frames(1);
    }
}

void HeadlessRunner::wheel(Vec2 at, float notches) {
    engine_->input().push({PointerEvent::Kind::Wheel, at, notches});
    frames(1);
}

// At half the window's size: 540x960 for the default 1080x1920.
void HeadlessRunner::screenshot(const std::filesystem::path& file) {
    // Created at the first screenshot and kept for later ones, so scripts without any never set up
    // a renderer.
    if (!renderer_) renderer_ = std::make_unique<sdl::OffscreenRenderer>(assets_);
    const ScreenShape& shape = engine_->input().screen();
    std::string error;
    // The lower limit of 1 matters for a side of 1 pixel, which integer division would halve to 0.
    if (!renderer_->savePng(*engine_, file, std::max(shape.width / 2, 1), std::max(shape.height / 2, 1),
                            &error))
        throw std::runtime_error("screenshot '" + file.string() + "' failed: " + error);
}

namespace {

// Turns a failed lookup into a ScriptError with the command's line, so callers can use the
// reference without a null check.
SceneObject& objectAt(Engine& e, const Command& c) {
    SceneObject* o = e.find(c.path);
    if (!o) throw ScriptError(c.line, "no object at '" + c.path + "'");
    return *o;
}

// The first (or, for `call`, the last) component of the command's class on its object.
Component& componentAt(Engine& e, const Command& c, bool last) {
    Component* found = nullptr;
    // Without `last`, the first match blocks later ones; with it, each match replaces the one
    // before, leaving the final one.
    for (const auto& comp : objectAt(e, c).components())
        if (comp->typeName() == c.text && (!found || last)) found = comp.get();
    if (!found) throw ScriptError(c.line, "'" + c.path + "' has no " + c.text);
    return *found;
}

// The target is the centre of the UI rectangle or of the collider, not the object's position,
// which may lie outside a collider with an offset.
Vec2 screenPositionOf(SceneObject& o, int line) {
    if (auto* e = o.get<UIElement>(); e && e->canvas()) return e->screenRect().center();
    auto* col = o.get<BoxCollider2D>();
    Camera* cam = Camera::main();
    if (!col || !cam) throw ScriptError(line, "'" + o.path() + "' has no collider or UI rectangle to tap");
    return cam->worldToScreen(col->worldCenter());
}

// An open that fails leaves the stream in a failed state and the write does nothing, so the one
// check after it covers both.
void writeFile(const std::filesystem::path& file, const std::string& text, int line) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw ScriptError(line, "cannot write '" + file.string() + "'");
}

// What each command does, named by the command table's last column.
void runFrames(HeadlessRunner& r, const Command& c) { r.frames(c.number); }
void runTap(HeadlessRunner& r, const Command& c) { r.tap({c.x, c.y}); }
// Finds the place when the command runs, so objects that have moved are tapped where they are now.
// The tap goes through pointer input, unlike runClick.
void runTapObject(HeadlessRunner& r, const Command& c) {
    r.tap(screenPositionOf(objectAt(r.engine(), c), c.line));
}
void runDrag(HeadlessRunner& r, const Command& c) { r.drag({c.x, c.y}, {c.x2, c.y2}, c.number); }
void runWheel(HeadlessRunner& r, const Command& c) { r.wheel({c.x, c.y}, c.notches); }

// Calls the button directly, without a pointer position, then runs one frame so that the effects
// can play out.
void runClick(HeadlessRunner& r, const Command& c) {
    auto* b = objectAt(r.engine(), c).get<Button>();
    if (!b) throw ScriptError(c.line, "'" + c.path + "' has no button");
    b->click();  // does nothing unless it is shown and interactable, as for a player
    r.frames(1);
}

// The operation and the field were checked with the script; only the component remains to be found.
void runCall(HeadlessRunner& r, const Command& c) {
    // Runs no frame afterwards; work the operation leaves for a tick waits for the next command
    // that runs one.
    Component& target = componentAt(r.engine(), c, true);
    target.typeInfo().findOp(c.operation)->call(target, static_cast<int>(c.number));
}
void runSet(HeadlessRunner& r, const Command& c) {
    Component& target = componentAt(r.engine(), c, false);
    // assign reports failure as text, and an empty string means the value was taken. The message
    // then names class and field.
    std::string error = target.typeInfo().findField(c.operation)->assign(&target, c.value);
    if (!error.empty()) throw ScriptError(c.line, c.text + "." + c.operation + ": " + error);
}

// `path` holds the store key here, not an object path.
void runSetInt(HeadlessRunner& r, const Command& c) {
    r.engine().store().setInt(c.path, static_cast<int>(c.number));
}
void runSetString(HeadlessRunner& r, const Command& c) { r.engine().store().setString(c.path, c.text); }
void runLoad(HeadlessRunner& r, const Command& c) {
    // Checked first so that a wrong name is reported with its script line. No frame is run here.
    if (!r.engine().scenes().has(c.path)) throw ScriptError(c.line, "no scene named '" + c.path + "'");
    r.engine().scenes().load(c.path);
}
void runPause(HeadlessRunner& r, const Command&) { r.engine().setApplicationPaused(true); }
void runResume(HeadlessRunner& r, const Command&) { r.engine().setApplicationPaused(false); }
void runScreenshot(HeadlessRunner& r, const Command& c) { r.screenshot(c.path); }
void runDump(HeadlessRunner& r, const Command& c) {
    // dumpState empties the captured log and event lists, so each dump command starts a new period
    // for the next one.
    writeFile(c.path, dumpText(dumpState(r.engine(), r.log())), c.line);
}

void runAdFill(HeadlessRunner& r, const Command& c) {
    Services::of(r.engine()).network().setFill(c.path, c.flag);
}
void runAdFinish(HeadlessRunner& r, const Command&) {
    if (!Services::of(r.engine()).network().finishOnScreen())
        debugLog("ad-finish: no full-screen ad is on screen");
}
void runAdClose(HeadlessRunner& r, const Command&) {
    if (!Services::of(r.engine()).network().closeOnScreen())
        debugLog("ad-close: no full-screen ad is on screen");
}
void runNetReady(HeadlessRunner& r, const Command& c) {
    Services::of(r.engine()).network().setNetworkReady(c.path[0], c.flag);
}

void runTransferCode(HeadlessRunner& r, const Command& c) {
    writeFile(c.path, TransferPanel_qm::currentCode(r.engine()) + "\n", c.line);
}
// As a player typing the code and saying yes: a refused code is said in the log and the run
// goes on; a good one replaces the progress and starts the menu, in the frame this runs.
void runTransferApply(HeadlessRunner& r, const Command& c) {
    if (const auto p = transfer::decode(c.path)) {
        if (!TransferPanel_qm::replaceWith(r.engine(), *p))
            debugLog("transfer-apply: the store refused the progress; nothing changed");
    } else {
        debugLog("transfer-apply: " + std::string(transfer::kNotValid) + "; nothing changed");
    }
    r.frames(1);
}

// The running half of the command table, in the order of its kinds.
#define QM_RUN_ROW(kind, usage, fewest, most, runs, parse, run) run,
constexpr void (*kRuns[])(HeadlessRunner&, const Command&) = {QM_HEADLESS_COMMANDS(QM_RUN_ROW)};
#undef QM_RUN_ROW

}  // namespace

// Runs the commands in order and stops at the first that throws; the effects of earlier ones
// remain.
void HeadlessRunner::run(const std::vector<Command>& commands) {
    for (const Command& c : commands) {
        try {
            kRuns[static_cast<std::size_t>(c.kind)](*this, c);
        } catch (const ScriptError&) {
            // Passed on unchanged, so the error keeps the line it was thrown with.
            throw;
        } catch (const std::runtime_error& e) {
            // Failures that know nothing of the script, such as a screenshot that could not be
            // saved, get the line of their command here.
            throw ScriptError(c.line, e.what());
        }
    }
}

// Returns 0 on success, 3 when a command fails with a ScriptError, and 2 for a missing or bad
// script, a failed start or another exception.
int runHeadless(const Options& o, std::ostream& err) {
    if (o.script.empty()) {
        err << "quillmere: --headless needs --script FILE\n";
        return 2;
    }
    std::vector<Command> commands;
    try {
        // The whole script is read and checked before an engine exists, so a mistake on its last
        // line stops the run before the store is opened.
        commands = loadScript(o.script);
    } catch (const ScriptError& e) {
        err << o.script.string() << ":" << e.line << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << "quillmere: " << e.what() << "\n";
        return 2;
    }
    try {
        // Built inside the try, so a bad file or scene ends with a message and code 2. The runner,
        // with its engine, is destroyed before a handler writes its message.
        HeadlessRunner runner(o);
        runner.run(commands);
    } catch (const ScriptError& e) {
        // Written as file:line: message, the same form as for errors found while loading the
        // script.
        err << o.script.string() << ":" << e.line << ": " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        err << "quillmere: " << e.what() << "\n";
        return 2;
    }
    return 0;
}

}  // namespace qm::headless
