// Engine costs: one frame with 200 components and 20 routines, and a headless start to the
// first frame of the launch scene.
#include <benchmark/benchmark.h>

#include "app/headless/runner.hpp"
#include "platform/engine.hpp"

namespace qm {
namespace {

// Each Spinner gives the engine two kinds of per-frame work: update adds 90 times the frame's
// delta to its angle, and Drift moves the object 0.01 along x each time it resumes. The first
// benchmark starts Drift on every tenth Spinner; the second builds and destroys a runner inside
// the timed loop, so setup and teardown count too.
class Spinner : public Component {
    QM_COMPONENT(Spinner)
public:
    float angle = 0;
    void update() override {
        angle += 90 * Time::deltaTime();
        sceneObject().setLocalRotation(angle);
    }
    Routine Drift() {
        for (;;) {
            Vec3 p = sceneObject().localPosition();
            sceneObject().setLocalPosition({p.x + 0.01f, p.y, p.z});
            co_await nextFrame();
        }
    }
};
void Spinner::describe(TypeBuilder<Spinner>&) {}

void BM_EngineTick200Components20Routines(benchmark::State& state) {
    Engine engine;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < 20; ++i) {
        SceneObject& parent = engine.create(std::string("Group").append(std::to_string(i)));
        for (int j = 0; j < 10; ++j)
            spinners.push_back(
                &parent.createChild(std::string("S").append(std::to_string(j))).add<Spinner>());
    }
    // One untimed tick runs before any routine starts, so first-frame work stays out of the
    // timing.
    engine.tick(1.0 / 60);
    // Spinners were pushed ten to a group, so i * 10 picks each group's first child: 0, 10, up to
    // 190.
    for (int i = 0; i < 20; ++i)
        spinners[static_cast<std::size_t>(i * 10)]->startRoutine(
            spinners[static_cast<std::size_t>(i * 10)]->Drift());
    for (auto _ : state) engine.tick(1.0 / 60);
    state.counters["routines"] = engine.runningRoutines();
}
BENCHMARK(BM_EngineTick200Components20Routines);

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    headless::Options o;
    o.assets = QM_ASSETS_DIR;
    for (auto _ : state) {
        headless::HeadlessRunner runner(o);
        runner.frames(1);
        benchmark::DoNotOptimize(runner.engine().time().frameCount);
    }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
