// The engine's contract: hook order, routines, timed calls, references, scene loads, taps.
#include "platform/engine.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/curve.hpp"
#include "platform/log.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "support/frames.hpp"

namespace qm {
namespace {

using test::kStep;

// Points at the running fixture's list and is null outside an EngineTest, so a Recorder hook that
// fires then records nothing.
std::vector<std::string>* g_events = nullptr;

// Records (object, hook) pairs, the one place that pins the lifecycle order.
class Recorder : public Component {
    QM_COMPONENT(Recorder)
public:
    // Its number goes into the awake note, which shows whether a field set right after add() is
    // already there when awake runs.
    int value = 0;
    void awake() override { note("awake:" + std::to_string(value)); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void Ping() { note("Ping"); }
    void note(const std::string& hook) {
        // The fixture's engine is destroyed after TearDown has cleared the pointer, so hooks run
        // by that destruction must find null here and skip the write.
        if (g_events) g_events->push_back(sceneObject().name + "." + hook);
    }
};
void Recorder::describe(TypeBuilder<Recorder>& t) {
    t.field(QM_MEMBER(Recorder, value)).op(QM_MEMBER(Recorder, Ping));
}
QM_REGISTER(Recorder);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    void frames(int n) { test::frames(engine, n); }
    // Hands the recorded hooks over and leaves the list empty, so each expectation sees only what
    // happened since the previous take().
    std::vector<std::string> take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
    Engine engine;
};

TEST_F(EngineTest, HooksRunInTheDocumentedOrder) {
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    // Hooks wait until the scope closes. That is why awake sees 7 although add() came before the
    // assignment, and why B, made inactive inside the scope, gets no hook at all yet.
    engine.buildScope([&] {
        a = &engine.create("A");
        a->add<Recorder>().value = 7;  // set before awake runs
        b = &engine.create("B");
        b->add<Recorder>();
        b->setActive(false);
    });
    EXPECT_EQ(take(), (std::vector<std::string>{"A.awake:7", "A.onEnable"}));

    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"A.start", "A.update"}));

    b->setActive(true);  // woken now; starts at the next frame, before its first update
    EXPECT_EQ(take(), (std::vector<std::string>{"B.awake:0", "B.onEnable"}));
    frames(1);
    // Pending starts run ahead of the frame's updates across objects: B.start comes before
    // A.update even though A was created first.
    EXPECT_EQ(take(), (std::vector<std::string>{"B.start", "A.update", "B.update"}));

    // Both setEnabled calls fire their hook at once, on either side of the frame, so only B
    // updates in between. Enabling again does not repeat start, as the next recorded frame shows.
    a->get<Recorder>()->setEnabled(false);
    frames(1);
    a->get<Recorder>()->setEnabled(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"A.onDisable", "B.update", "A.onEnable"}));

    Ref<SceneObject> aRef(a);
    a->destroy();
    EXPECT_TRUE(aRef);  // still there until the end of the frame
    frames(1);
    EXPECT_FALSE(aRef);
    // A destroyed object still gets its update in the current frame; onDisable and then onDestroy
    // follow once the updates are done.
    EXPECT_EQ(take(), (std::vector<std::string>{"A.update", "B.update", "A.onDisable", "A.onDestroy"}));
    EXPECT_EQ(engine.find("A"), nullptr);
}

TEST_F(EngineTest, RefReadsAbsentOnceItsTargetIsDestroyed) {
    SceneObject& o = engine.create("O");
    Ref<Recorder> comp(o.add<Recorder>());
    Ref<SceneObject> obj(o);
    SceneObject& child = o.createChild("Child");
    Ref<SceneObject> childRef(child);
    o.destroy();
    // destroy() on the parent takes the child and the components along, but the references stay
    // valid until the frame ends, so code later in the same frame can still use them.
    EXPECT_TRUE(comp && obj && childRef);
    frames(1);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(comp.get(), nullptr);
}

// A component whose routines log their steps with the frame they ran in.
class Stepper : public Component {
    QM_COMPONENT(Stepper)
public:
    std::vector<std::string> log;
    // The frame stamp lets one list show both the order of steps and the frame in which each ran,
    // as in "next@2".
    void step(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }
    void update() override { step("update"); }
    Routine Frames() {
        step("first");
        co_await nextFrame();
        step("next");
        co_await endOfFrame();
        step("end");
    }
    // Logs once, after the wait, so the stamp on "waited" is the frame in which the wait ended.
    Routine Wait(double s) {
        co_await seconds(s);
        step("waited");
    }
    Routine Inner() {
        step("inner");
        co_await nextFrame();
        step("inner-done");
    }
    Routine Outer() {
        co_await Inner();
        step("outer-done");
    }
    // Nested `depth` deep; only the innermost waits a frame, then each ends in turn.
    Routine Chain(int depth) {
        // Nothing is logged on the way down. Each level resumes when the one below it ends, so the
        // logged depths rise from 0 to the outermost.
        if (depth > 0)
            co_await Chain(depth - 1);
        else
            co_await nextFrame();
        if (depth % 1000 == 0) step("chain" + std::to_string(depth));
    }
    Routine Instant() {
        // The count proves that each awaited routine really ran, since this body does nothing else
        // that can be seen.
        ++instants;
        co_return;
    }
    // Awaits many routines that end in their first step, all within one step of its own.
    Routine Many(int n) {
        for (int i = 0; i < n; ++i) co_await Instant();
        step("many" + std::to_string(instants));
        co_await nextFrame();
        step("many-next");
    }
    Routine Throws() {
        // Waiting first makes the exception arise in a resumed step, not inside the startRoutine
        // call, so it has to travel through the co_await to reach Catches.
        co_await nextFrame();
        throw std::runtime_error("inner");
    }
    Routine Catches() {
        try {
            co_await Throws();
        } catch (const std::exception& e) {
            step(std::string("caught-") + e.what());
        }
    }
    int instants = 0;
};
void Stepper::describe(TypeBuilder<Stepper>&) {}
QM_REGISTER(Stepper);

TEST_F(EngineTest, RoutinesResumeAtTheirWaits) {
    auto& s = engine.create("S").add<Stepper>();
    frames(1);                   // frame 1: start and update
    s.startRoutine(s.Frames());  // first step at once, between frames 1 and 2
    s.startRoutine(s.Outer());
    frames(2);
    // In frame 2 the update comes first, then the routines waiting for the next frame in the order
    // they were started, then the end-of-frame wait. Outer goes on in the same frame in which
    // Inner ends, so "inner-done" and "outer-done" share stamp 2.
    EXPECT_EQ(s.log, (std::vector<std::string>{"update@1", "first@1", "inner@1", "update@2", "next@2",
                                               "inner-done@2", "outer-done@2", "end@2", "update@3"}));
}

TEST_F(EngineTest, NestedRoutinesRunOnWithinAStepAndPassTheirErrorsOut) {
    auto& s = engine.create("S").add<Stepper>();
    frames(1);
    // Drops "update@1", so what follows comes from the three routines and the next update.
    s.log.clear();
    s.startRoutine(s.Chain(3000));   // deep nesting ends within the frame its innermost resumes
    s.startRoutine(s.Many(100000));  // as many nested routines ending at once: no stack grows
    s.startRoutine(s.Catches());
    frames(1);
    std::vector<std::string> steps;
    // Keeps only the routines' steps: rfind with position 0 tests for the prefix "update".
    for (const auto& line : s.log)
        if (line.rfind("update", 0) != 0) steps.push_back(line);
    // "many100000@1" comes first although Chain was started earlier: Chain only waits in its first
    // step, while Many gets through its whole loop inside startRoutine, when the frame count is
    // still 1.
    EXPECT_EQ(steps, (std::vector<std::string>{"many100000@1", "chain0@2", "chain1000@2", "chain2000@2",
                                               "chain3000@2", "many-next@2", "caught-inner@2"}));
    EXPECT_EQ(engine.runningRoutines(), 0);
}

TEST_F(EngineTest, GameTimeWaitsFollowTheTimeScale) {
    auto& s = engine.create("S").add<Stepper>();
    frames(1);
    s.startRoutine(s.Wait(1.0));
    // The wait begins after frame 1, so these 59 steps end at frame 60, one short of the second.
    // The last line is then still an update, because updates run before resumed routines.
    frames(59);
    EXPECT_TRUE(s.log.back().rfind("update", 0) == 0);
    frames(1);  // 60 steps of 1/60 s are one second
    EXPECT_EQ(s.log.back(), "waited@61");

    s.log.clear();
    // Begins at frame 61. The 120 frames at scale 0 bring the count to 181 without using up any of
    // the wait, and the 30 after them make the half second, ending at frame 211. Updates go on
    // throughout.
    s.startRoutine(s.Wait(0.5));
    Time::setTimeScale(0);
    frames(120);
    EXPECT_EQ(s.log.back(), "update@181");  // stopped while time stands still
    Time::setTimeScale(1);
    frames(30);
    EXPECT_EQ(s.log.back(), "waited@211");
}

TEST_F(EngineTest, RoutinesStopByHandWithTheirObjectAndWhenDeactivated) {
    SceneObject& o = engine.create("S");
    auto& s = o.add<Stepper>();
    frames(1);
    RoutineHandle h = s.startRoutine(s.Wait(0.1));
    s.stopRoutine(h);
    s.startRoutine(s.Wait(0.1));
    o.setActive(false);  // leaving the active hierarchy stops its routines
    o.setActive(true);
    // No frame has passed since the two starts, so both the stop by handle and the deactivation
    // must take effect at once. Activating the object again does not bring the routine back.
    EXPECT_EQ(engine.runningRoutines(), 0);

    LogCapture log;
    o.setActive(false);
    EXPECT_FALSE(s.startRoutine(s.Wait(0.1)));  // refused on an inactive object
    EXPECT_EQ(log.lines().size(), 1u);
    o.setActive(true);

    // Ten seconds is far longer than the single frame that follows, so only the object's
    // destruction can bring the count to zero.
    s.startRoutine(s.Wait(10));
    o.destroy();
    frames(1);
    EXPECT_EQ(engine.runningRoutines(), 0);
}

TEST_F(EngineTest, TimedCallsRunByNameAndCancelByName) {
    SceneObject& o = engine.create("T");
    o.add<Recorder>();
    auto& r = *o.get<Recorder>();
    frames(1);
    // Throws away the hooks of creation and of the first frame.
    take();
    r.callLater("Ping", 0.1f);
    r.callLater("Ping", 0.2f);
    EXPECT_TRUE(r.isCallPending("Ping"));
    // Six steps of 1/60 s reach the first call's 0.1 s but not the second's 0.2 s, so exactly one
    // Ping has run.
    frames(6);
    EXPECT_EQ(std::count(events.begin(), events.end(), "T.Ping"), 1);
    r.cancelCall("Ping");
    // Twelve more steps go well past the time of the cancelled second call, so an unchanged count
    // shows that it was really dropped.
    frames(12);
    EXPECT_EQ(std::count(events.begin(), events.end(), "T.Ping"), 1);

    r.callLater("Ping", 0.1f);
    // Timed calls count game time: 30 frames at scale 0 bring this one no nearer, and it still
    // needs its six steps afterwards.
    Time::setTimeScale(0);
    frames(30);
    EXPECT_EQ(std::count(events.begin(), events.end(), "T.Ping"), 1);
    Time::setTimeScale(1);
    frames(6);
    EXPECT_EQ(std::count(events.begin(), events.end(), "T.Ping"), 2);

    LogCapture log;
    // An unknown name is reported in the log by the call itself, without throwing and without
    // waiting for a frame.
    r.callLater("NoSuchOperation", 0);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(EngineTest, SceneLoadsHappenAtTheEndOfTheFrameAndKeepMarkedObjects) {
    int builds = 0;
    engine.scenes().add("MainMenu", [&](Engine& e) {
        ++builds;
        e.create("MenuRoot").add<Recorder>();
    });
    engine.loadSceneNow("MainMenu");
    SceneObject& kept = engine.create("Kept");
    engine.keepAcrossLoads(kept.createChild("Inner"));  // keeps its root
    Ref<SceneObject> oldMenu(*engine.find("MenuRoot"));

    engine.scenes().load("mainmenu");
    EXPECT_TRUE(oldMenu);  // nothing changes before the end of the frame
    frames(1);
    EXPECT_FALSE(oldMenu);
    EXPECT_NE(engine.find("MenuRoot"), nullptr);
    EXPECT_NE(engine.find("Kept/Inner"), nullptr);
    EXPECT_EQ(engine.scenes().activeName(), "MainMenu");  // as registered, not as asked
    EXPECT_EQ(builds, 2);

    LogCapture log;
    engine.scenes().load("NoSuchScene");
    frames(1);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(engine.scenes().activeName(), "MainMenu");
    EXPECT_EQ(builds, 2);
}

// Game code compares the active name with the registered spelling (the music for each
// screen), so a load asked in any letter case makes that spelling active.
TEST_F(EngineTest, TheActiveSceneNameIsItsRegisteredSpellingHoweverItWasAskedFor) {
    engine.scenes().add("LevelSelection", [](Engine&) {});
    engine.scenes().add("gameplay", [](Engine&) {});
    struct Case {
        const char* asked;
        const char* active;
    } cases[] = {
        {"levelselection", "LevelSelection"},
        {"LEVELSELECTION", "LevelSelection"},
        {"levelSelection", "LevelSelection"},
        {"LevelSelection", "LevelSelection"},
        {"GamePlay", "gameplay"},
        {"gameplay", "gameplay"},
    };
    for (const Case& c : cases) {
        engine.scenes().load(c.asked);  // at the end of the frame
        frames(1);
        EXPECT_EQ(engine.scenes().activeName(), c.active) << c.asked;
        engine.loadSceneNow("gameplay");
        engine.loadSceneNow(c.asked);  // at once
        EXPECT_EQ(engine.scenes().activeName(), c.active) << c.asked;
        EXPECT_EQ(engine.scenes().registeredName(c.asked), c.active) << c.asked;
    }
    EXPECT_EQ(engine.scenes().registeredName("Nowhere"), "");
}

TEST_F(EngineTest, PointCastSkipsDisabledCollidersAndInactiveObjects) {
    SceneObject& cam = engine.create("Camera");
    cam.add<Camera>().orthographicSize = 5;
    SceneObject& a = engine.create("A");
    a.setPosition({1, 1, 0});
    a.setRotation(90);  // a tall box turned on its side
    auto& ca = a.add<BoxCollider2D>();
    // Turned by 90 degrees around (1, 1), the box covers x from 0 to 2 and y from 0.75 to 1.25. So
    // (1.9, 1.1) is inside, while (1.1, 1.9) would be a hit only if the rotation were ignored.
    ca.size = {0.5f, 2};
    EXPECT_EQ(Physics2D::pointCast({1.9f, 1.1f}), &ca);
    EXPECT_EQ(Physics2D::pointCast({1.1f, 1.9f}), nullptr);
    ca.setEnabled(false);
    EXPECT_EQ(Physics2D::pointCast({1.9f, 1.1f}), nullptr);
    ca.setEnabled(true);
    a.setActive(false);
    EXPECT_EQ(Physics2D::pointCast({1.9f, 1.1f}), nullptr);

    Camera& c = *cam.get<Camera>();
    Vec3 w = c.screenToWorld({540, 960});
    EXPECT_FLOAT_EQ(w.x, 0);
    EXPECT_FLOAT_EQ(w.y, 0);
    // Half the height is 5 units, so 1920 pixels show 10 units, or 192 pixels per unit. Screen y
    // grows downward, which is why one unit up in the world subtracts 192.
    Vec2 s = c.worldToScreen({1, 1, 0});
    EXPECT_FLOAT_EQ(s.x, 540 + 192);
    EXPECT_FLOAT_EQ(s.y, 960 - 192);
}

TEST_F(EngineTest, PressesGoToTheTopmostShownControl) {
    SceneObject& canvas = engine.create("Canvas");
    canvas.add<Canvas>();
    SceneObject& bo = canvas.createChild("Button");
    bo.add<Image>().size = {200, 100};
    auto& button = bo.add<Button>();
    int clicks = 0;
    button.addListener([&] { ++clicks; });
    // Press and release arrive within the same frame and must still count as one click.
    auto tap = [&](Vec2 p) {
        engine.input().push({PointerEvent::Kind::Down, p});
        engine.input().push({PointerEvent::Kind::Up, p});
        frames(1);
    };
    tap({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(engine.input().overUI());
    // 240 pixels below the centre, far outside a button only 100 high, so the press belongs to no
    // control and overUI turns false.
    tap({540, 1200});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(engine.input().overUI());

    button.interactable = false;
    tap({540, 960});
    EXPECT_EQ(clicks, 1);
    button.interactable = true;

    SceneObject& overlay = canvas.createChild("Overlay");  // drawn later, so on top
    overlay.add<Image>().size = {1080, 1920};
    // The overlay has an image but no button, and still keeps the press from the button beneath
    // it.
    tap({540, 960});
    EXPECT_EQ(clicks, 1);
    overlay.setActive(false);
    tap({540, 960});
    EXPECT_EQ(clicks, 2);
}

// A list scrolls by a drag that passes the threshold (a short one stays a tap) and by the
// wheel over it; the wheel elsewhere leaves it alone.
TEST_F(EngineTest, ListsScrollByDragAndByWheel) {
    SceneObject& canvas = engine.create("Canvas");
    canvas.add<Canvas>();
    SceneObject& view = canvas.createChild("List");
    auto& list = view.add<ScrollView>();
    list.size = {1080, 800};
    list.contentHeight = 1800;  // 1000 pixels to scroll
    SceneObject& content = view.createChild("Content");
    content.add<Image>().size = {1080, 1800};
    list.content = Ref<SceneObject>(content);
    frames(1);
    auto push = [&](PointerEvent e) {
        engine.input().push(e);
        frames(1);
    };
    push({PointerEvent::Kind::Down, {540, 1000}});
    push({PointerEvent::Kind::Move, {540, 990}});  // under the threshold: a tap, not a drag
    push({PointerEvent::Kind::Up, {540, 990}});
    // Position 1 is the top of the list and 0 its end.
    EXPECT_FLOAT_EQ(list.normalizedPosition, 1);
    push({PointerEvent::Kind::Down, {540, 1000}});
    push({PointerEvent::Kind::Move, {540, 800}});  // the finger goes up 200: the list follows
    push({PointerEvent::Kind::Up, {540, 800}});
    // 200 of the 1000 scrollable pixels are 0.2 of the way down, which leaves 0.8.
    EXPECT_NEAR(list.normalizedPosition, 0.8f, 1e-5f);

    push({PointerEvent::Kind::Wheel, {540, 960}, -1});  // one notch toward the player
    // One notch scrolls 160 pixels, which is 0.16 of the 1000.
    EXPECT_NEAR(list.normalizedPosition, 0.8f - 0.16f, 1e-5f);
    push({PointerEvent::Kind::Wheel, {540, 1800}, -1});  // below the list
    EXPECT_NEAR(list.normalizedPosition, 0.64f, 1e-5f);
    // Nine notches would add 1.44 to 0.64, so the position has to be clamped to 1.
    push({PointerEvent::Kind::Wheel, {540, 960}, 9});  // past the top stops there
    EXPECT_FLOAT_EQ(list.normalizedPosition, 1);
}

TEST_F(EngineTest, GridArrangesOnlyActiveChildren) {
    SceneObject& grid = engine.create("Grid");
    auto& g = grid.add<GridLayout>();
    g.cellSize = {2, 3};
    g.spacing = {1, 1};
    // Two columns. Cell plus spacing gives a pitch of 3 across and 4 down, so the columns lie at x
    // = -1.5 and 1.5 and the rows at y = 2 and -2.
    g.constraintCount = 2;
    std::vector<SceneObject*> slots;
    for (int i = 0; i < 4; ++i) slots.push_back(&grid.createChild("Slot" + std::to_string(i)));
    slots[1]->setActive(false);
    frames(1);
    // Three active cells: two in the first row, the last row centred.
    EXPECT_EQ(slots[0]->localPosition(), (Vec3{-1.5f, 2, 0}));
    // Slot2 takes the second cell, as the inactive Slot1 leaves no gap; Slot3 is then alone in its
    // row and sits at x = 0.
    EXPECT_EQ(slots[2]->localPosition(), (Vec3{1.5f, 2, 0}));
    EXPECT_EQ(slots[3]->localPosition(), (Vec3{0, -2, 0}));
}

// The grid places its children again only when something it reads changed; whatever changed,
// they end where a grid made afresh puts them.
TEST_F(EngineTest, GridPlacesAgainWhatMovedAndWhatItsSettingsOrChildrenChange) {
    SceneObject& grid = engine.create("Grid");
    auto& g = grid.add<GridLayout>();
    g.cellSize = {2, 3};
    g.spacing = {1, 1};
    g.constraintCount = 2;
    std::vector<SceneObject*> slots;
    for (int i = 0; i < 5; ++i) slots.push_back(&grid.createChild("Slot" + std::to_string(i)));
    frames(1);
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a child moved by hand",
         [&] {
             slots[2]->setLocalPosition({40, 40, 0});
         }},
        {"a child turned off", [&] { slots[1]->setActive(false); }},
        {"a child added", [&] { slots.push_back(&grid.createChild("Slot5")); }},
        {"a child moved in depth only",
         [&] {
             slots[0]->setLocalPosition({-1.5f, 4, 3});
         }},
        {"the spacing",
         [&] {
             g.spacing = {2, 0.5f};
         }},
        {"the cell size",
         [&] {
             g.cellSize = {1, 1};
         }},
        {"the columns", [&] { g.constraintCount = 3; }},
        {"the last row's centring", [&] { g.centerLastRow = false; }},
        {"a child moved by hand while the grid was off, then the grid on",
         [&] {
             g.setEnabled(false);
             frames(1);
             slots[4]->setLocalPosition({-9, -9, 0});
             frames(1);
             g.setEnabled(true);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.make();
        frames(1);
        // A second grid of the same settings over copies of the children, placed once.
        SceneObject& fresh = engine.create("Fresh");
        auto& f = fresh.add<GridLayout>();
        f.cellSize = g.cellSize, f.spacing = g.spacing, f.constraintCount = g.constraintCount;
        f.centerLastRow = g.centerLastRow;
        std::vector<SceneObject*> copies;
        for (SceneObject* s : slots) {
            copies.push_back(&fresh.createChild(s->name));
            copies.back()->setLocalPosition({0, 0, s->localPosition().z});
            copies.back()->setActive(s->activeSelf());
        }
        f.onLayout();
        for (std::size_t i = 0; i < slots.size(); ++i)  // one turned off stays where it was
            if (slots[i]->activeSelf()) {
                EXPECT_EQ(slots[i]->localPosition(), copies[i]->localPosition()) << slots[i]->name;
            }
        fresh.destroy();
        frames(2);  // the grid takes in the hierarchy's change, so the next change is the only one
    }
}

// What the layers above keep with the engine: one per type, and still there while the scene
// objects go, so a component's onDestroy can reach its service.
struct Kept {
    explicit Kept(std::vector<std::string>* l) : log(l) {}
    std::vector<std::string>* log;
    // Writes through the pointer, so the list must outlive the engine that owns this object.
    ~Kept() { log->push_back("kept gone"); }
};
class ReachesKept : public Component {
    QM_COMPONENT(ReachesKept)
public:
    std::vector<std::string>* log = nullptr;
    // Runs while the engine is being torn down, so "reached" shows that attachments can still be
    // looked up then.
    void onDestroy() override { log->push_back(engine().attached<Kept>() ? "reached" : "missing"); }
};
void ReachesKept::describe(TypeBuilder<ReachesKept>&) {}
QM_REGISTER(ReachesKept);

TEST(EngineAttachments, OnePerTypeKeptUntilTheObjectsAreGone) {
    std::vector<std::string> log;
    {
        Engine e;
        EXPECT_EQ(e.attached<Kept>(), nullptr);
        Kept& kept = e.attach(std::make_unique<Kept>(&log));
        EXPECT_EQ(e.attached<Kept>(), &kept);
        // The argument already owns the second Kept when attach refuses it, so it is destroyed as
        // the exception passes, which logs the first "kept gone".
        EXPECT_THROW(e.attach(std::make_unique<Kept>(&log)), std::logic_error);
        EXPECT_EQ(e.attached<int>(), nullptr) << "found by type only";
        e.create("Holder").add<ReachesKept>().log = &log;
    }
    // The refused second one goes at once; the kept one after the holder's onDestroy.
    EXPECT_EQ(log, (std::vector<std::string>{"kept gone", "reached", "kept gone"}));
}

TEST(CurveTest, EvaluatesBetweenKeysAndClampsOutside) {
    Curve line = Curve::linear(0, 0, 2, 10);
    // With flat tangents at both keys the curve follows 3t² - 2t³: at 0.25 that is 0.1875 -
    // 0.03125 = 0.15625, where a straight line would give 0.25.
    Curve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    struct Case {
        const Curve* curve;
        float t, expected;
    } cases[] = {{&line, -1, 0},      {&line, 0.5f, 2.5f},      {&line, 1, 5}, {&line, 3, 10},
                 {&ease, 0.5f, 0.5f}, {&ease, 0.25f, 0.15625f}, {&ease, 2, 1}};
    for (const Case& c : cases) EXPECT_NEAR(c.curve->evaluate(c.t), c.expected, 1e-5f) << "t=" << c.t;
    // A curve without keys evaluates to 0.
    EXPECT_EQ(Curve().evaluate(1), 0);
}

TEST(TransformTest, WorldValuesComposeThroughParents) {
    Engine engine;
    SceneObject& parent = engine.create("P");
    parent.setPosition({2, 0, 0});
    parent.setRotation(90);
    parent.setLocalScale({2, 2, 1});
    SceneObject& child = parent.createChild("C");
    child.setLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then the parent's position: (1, 0) becomes (2, 0), turns
    // to (0, 2) and ends at (2, 2).
    Vec3 p = child.position();
    EXPECT_NEAR(p.x, 2, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    // Setting a world position has to undo the parent's shift, turn and scale to find the local
    // one; reading it back checks that round trip.
    child.setPosition({0, 0, 0});
    EXPECT_NEAR(child.position().x, 0, 1e-5f);
    EXPECT_NEAR(child.position().y, 0, 1e-5f);

    SceneObject& o = engine.create("O");
    o.setPosition({1, 0, 0});
    // Moves the object around the pivot and turns it by the same angle: (1, 0) goes to (0, 1), and
    // its own rotation becomes 90.
    o.rotateAround({0, 0, 0}, 90);
    EXPECT_NEAR(o.position().x, 0, 1e-5f);
    EXPECT_NEAR(o.position().y, 1, 1e-5f);
    EXPECT_NEAR(o.rotation(), 90, 1e-5f);
}

}  // namespace
}  // namespace qm
