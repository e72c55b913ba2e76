// Between frames: what keeps the engine wanting frames (Engine::framesWanted), so that a front
// end may stop asking for them only while nothing is due, and the idle time it then passes on
// (Engine::passIdleTime), which moves the real-time waits and nothing of game time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/audio.hpp"
#include "platform/curve.hpp"
#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "support/frames.hpp"

namespace qm {
namespace {

using test::kStep;

class Idler : public Component {
    QM_COMPONENT(Idler)
public:
    int pinged = 0;
    bool busy = false;  // what wantsFrames answers
    void update() override {}
    bool wantsFrames() const override { return busy; }
    void Ping() { ++pinged; }
    Routine Wait(double s) {
        co_await seconds(s);
        ++pinged;
    }
    Routine EveryFrame(int n) {
        for (int i = 0; i < n; ++i) co_await nextFrame();
        ++pinged;
    }
};
void Idler::describe(TypeBuilder<Idler>& t) { t.op(QM_MEMBER(Idler, Ping)); }
QM_REGISTER(Idler);

// A settled scene: a canvas with a scrolling list, a playing looped sound and an idler.
struct Scene {
    Engine engine;
    Idler* idler = nullptr;
    ScrollView* list = nullptr;
    AudioSource* sound = nullptr;
    Scene() {
        engine.scenes().add("Other", [](Engine& e) { e.create("OtherRoot"); });
        SceneObject& canvas = engine.create("Canvas");
        canvas.add<Canvas>();
        SceneObject& view = canvas.createChild("List");
        list = &view.add<ScrollView>();
        list->size = {1080, 800};
        list->contentHeight = 10800;
        SceneObject& content = view.createChild("Content");
        content.add<Image>().size = {1080, 10800};
        list->content = Ref<SceneObject>(content);
        idler = &engine.create("Idler").add<Idler>();
        sound = &engine.create("Music").add<AudioSource>();
        sound->clip = {"music", "", 10};
        sound->loop = true;
        sound->play();
        frames(3);
    }
    void frames(int n) { test::frames(engine, n); }
};

struct Case {
    const char* what;
    std::function<void(Scene&)> make;  // between frames: sets the work up
    int framesToFinish;                // frames after which it is done and the engine idle again
};

TEST(EngineIdle, EachKindOfPendingWorkWantsFramesUntilItIsDone) {
    using Kind = PointerEvent::Kind;
    const std::vector<Case> cases = {
        {"a timed call", [](Scene& s) { s.idler->callLater("Ping", 0.5f); }, 31},
        {"a routine waiting on game time", [](Scene& s) { s.idler->startRoutine(s.idler->Wait(0.5)); }, 31},
        {"a routine waiting on frames", [](Scene& s) { s.idler->startRoutine(s.idler->EveryFrame(3)); }, 3},
        {"a component not yet started", [](Scene& s) { s.engine.create("New").add<Idler>(); }, 1},
        {"a destruction asked for", [](Scene& s) { s.idler->sceneObject().destroy(); }, 1},
        {"a scene load asked for", [](Scene& s) { s.engine.scenes().load("Other"); }, 1},
        {"a post to the main loop", [](Scene& s) { s.engine.postToMainLoop([&s] { s.idler->Ping(); }); }, 1},
        {"a press queued",
         [](Scene& s) {
             s.engine.input().push({Kind::Down, {540, 200}});
         },
         -1},
        {"an animation playing",
         [](Scene& s) {
             auto& a = s.idler->sceneObject().add<Animation>();
             a.tracks.push_back({Animation::Property::X, Curve::linear(0, 0, 0.5f, 100)});
             a.length = 0.5f;
         },
         32},
        {"a list easing to a place", [](Scene& s) { s.list->scrollTo(0.5f, 0.5f); }, 31},
        {"a list gliding after a fling", [](Scene& s) { s.list->fling(3000); }, 600},
        {"a sound's volume not yet sent", [](Scene& s) { s.sound->volume = 0.5f; }, 1},
        {"a component that says so", [](Scene& s) { s.idler->busy = true; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        ASSERT_FALSE(s.engine.framesWanted()) << "the settled scene already wants frames";
        c.make(s);
        EXPECT_TRUE(s.engine.framesWanted());
        if (c.framesToFinish < 0) continue;  // work that lasts until told otherwise
        s.frames(1);
        if (c.framesToFinish > 1) EXPECT_TRUE(s.engine.framesWanted()) << "done after one frame";
        for (int i = 1; i < c.framesToFinish && s.engine.framesWanted(); ++i) s.frames(1);
        EXPECT_FALSE(s.engine.framesWanted()) << "still wanted after " << c.framesToFinish << " frames";
    }
}

TEST(EngineIdle, APressWantsFramesWhileHeldAndOneFrameAfterItsRelease) {
    using Kind = PointerEvent::Kind;
    Scene s;
    s.engine.input().push({Kind::Down, {540, 200}});
    s.frames(30);
    EXPECT_TRUE(s.engine.framesWanted());  // a finger resting on the screen
    s.engine.input().push({Kind::Up, {540, 200}});
    s.frames(1);
    EXPECT_TRUE(s.engine.framesWanted());  // the release is this frame's; the next sees it gone
    s.frames(1);
    EXPECT_FALSE(s.engine.framesWanted());
}

// A real-time wait does not want frames before it is due: the front end sleeps until then, and
// the time slept comes due as unscaled time, while game time and the frame count stand still.
TEST(EngineIdle, IdleTimeBringsRealTimeWaitsDueAndLeavesGameTimeStill) {
    Scene s;
    EXPECT_FALSE(s.engine.nextRealTimeDue());
    const double start = s.engine.time().unscaledTime;
    int ran = 0;
    s.engine.postToMainLoopAfter(2.0, [&] { ++ran; });
    ASSERT_TRUE(s.engine.nextRealTimeDue());
    EXPECT_NEAR(*s.engine.nextRealTimeDue(), start + 2.0, 1e-9);
    EXPECT_FALSE(s.engine.framesWanted());

    const auto gameTime = s.engine.time().time;
    const int frame = s.engine.time().frameCount;
    s.engine.passIdleTime(2.0 - kStep);
    EXPECT_EQ(s.engine.time().time, gameTime);
    EXPECT_EQ(s.engine.time().frameCount, frame);
    EXPECT_EQ(ran, 0);
    s.frames(1);  // the wake frame: one step of game time, the wait exactly due
    EXPECT_EQ(ran, 1);
    EXPECT_NEAR(s.engine.time().time, gameTime + kStep, 1e-6);
    EXPECT_FALSE(s.engine.nextRealTimeDue());
    EXPECT_FALSE(s.engine.framesWanted());

    // A timed call waits on game time, which idle time does not move: it stays wanted.
    s.idler->callLater("Ping", 1.0f);
    s.engine.passIdleTime(5.0);
    s.frames(1);
    EXPECT_EQ(s.idler->pinged, 0);
    EXPECT_TRUE(s.engine.framesWanted());
}

// A pulse (a looped growth in place) on an item of the scene's list, 200 pixels below the top
// of the list's content.
Animation& pulseIn(SceneObject& parent) {
    SceneObject& item = parent.createChild("Item");
    item.setLocalPosition({0, 10800 / 2 - 200, 0});
    item.add<Image>().size = {176, 176};
    item.createChild("Label").add<Text>().size = {176, 176};
    auto& a = item.add<Animation>();
    a.tracks.push_back(
        {Animation::Property::Scale, Curve({{0, 1, 0, 0}, {0.45f, 1.08f, 0, 0}, {0.9f, 1, 0, 0}})});
    a.length = 0.9f;
    a.loop = true;
    return a;
}

// The list's window is 800 high and its content 10,000 longer: at position n the item's centre
// lies (1 - n) * 10,000 above where it shows at the top, 200 below the window's upper edge.
TEST(EngineIdle, APulseScrolledOutOfSightWantsNoFramesAndWantsThemAgainWhenItComesBack) {
    Scene s;
    Animation& pulse = pulseIn(*s.list->content);
    struct Step {
        float position;
        bool wanted;
        const char* what;
    } steps[] = {
        {1, true, "in the window"},
        {1 - 0.0298f, true, "10 pixels past the window's edge, where an outline or a glow may still show"},
        {1 - 0.07f, false, "its grown box well past the edge"},
        {0, false, "at the far end of the list"},
        {1 - 0.0298f, true, "back near the edge"},
        {1, true, "back in the window"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        s.list->normalizedPosition = st.position;
        s.frames(1);
        for (int i = 0; i < 3; ++i, s.frames(7)) EXPECT_EQ(s.engine.framesWanted(), st.wanted);
    }
    // Out of sight it has not stopped: frames that come for other work still play it.
    s.list->normalizedPosition = 0;
    s.frames(1);
    ASSERT_FALSE(s.engine.framesWanted());
    const float at = pulse.time;
    s.frames(5);
    EXPECT_TRUE(pulse.playing);
    EXPECT_NE(pulse.time, at);
}

TEST(EngineIdle, AnAnimationOutOfSightStillWantsFramesWhereItCouldShow) {
    const std::vector<Case> cases = {
        {"a move, which may carry it into the window",
         [](Scene& s) {
             pulseIn(*s.list->content)
                 .tracks.push_back({Animation::Property::Y, Curve::linear(0, 0, 0.9f, 9000)});
         },
         0},
        {"a sprite in the world beneath it, which no list cuts off",
         [](Scene& s) { pulseIn(*s.list->content).sceneObject().createChild("Glow").add<SpriteRenderer>(); },
         0},
        {"a list that is switched off, which cuts nothing off",
         [](Scene& s) {
             pulseIn(*s.list->content);
             s.frames(1);  // laid out far away first: a switched-off list stays where it is
             s.list->setEnabled(false);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.list->normalizedPosition = 0;  // the item lies 10,000 above the window
        c.make(s);
        s.frames(1);
        EXPECT_TRUE(s.engine.framesWanted());
    }
}

TEST(MainLoopQueueWake, EveryPostCallsTheWakeAndTheEarliestDueIsKnown) {
    MainLoopQueue q;
    int woken = 0;
    q.onPost([&] { ++woken; });
    EXPECT_FALSE(q.nextDue());
    q.postAt(5.0, [] {});
    q.postAt(3.0, [] {});
    EXPECT_EQ(woken, 2);
    EXPECT_EQ(*q.nextDue(), 3.0);
    q.post([] {});
    EXPECT_EQ(woken, 3);
    EXPECT_LT(*q.nextDue(), 3.0);  // due at once
    q.drain(4.0);
    EXPECT_EQ(*q.nextDue(), 5.0);
    q.onPost(nullptr);
    q.post([] {});
    EXPECT_EQ(woken, 3);
}

}  // namespace
}  // namespace qm
