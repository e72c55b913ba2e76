// The scene-loading screen: loads a named scene behind its own screen. The load routine is a
// fade-in, then the steps the game inserts, then the scene load with its progress, then the
// finished callbacks in the new scene, then a fade-out. OverlayLoadingScreen is the engine's
// own; ScriptedLoadingScreen is the test double.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/curve.hpp"
#include "platform/math.hpp"
#include "platform/routine.hpp"

namespace qm {

class Engine;
class SceneObject;

// One step of the load routine: a routine awaited to its end (it runs on the loading screen,
// which outlives the scene that asked), or a call made at once. `expected` tells the bar how
// many game seconds the step will take; it is asked once, when the steps begin, so a step
// whose length depends on the store answers from what the store holds then.
struct LoadStep {
    std::function<Routine()> routine;
    std::function<void()> call;
    std::function<double()> expected;

    static LoadStep await(std::function<Routine()> r, std::function<double()> expected = {}) {
        return {std::move(r), {}, std::move(expected)};
    }
    static LoadStep run(std::function<void()> f) { return {{}, std::move(f), {}}; }
    static LoadStep wait(double gameSeconds);
};

struct LoadRequest {
    LoadRequest(std::string sceneName = {}, std::vector<LoadStep> inserted = {},
                std::vector<std::function<void()>> whenFinished = {})
        : scene(std::move(sceneName)), steps(std::move(inserted)), finished(std::move(whenFinished)) {}

    std::string scene;
    std::vector<LoadStep> steps;                  // after the fade-in, before the scene load
    std::vector<std::function<void()>> finished;  // in the new scene, before the fade-out
};

class LoadingScreen {
public:
    enum class Phase { Idle, FadingIn, Steps, Loading, Finished, FadingOut };

    virtual ~LoadingScreen() = default;
    virtual void bind(Engine&) {}
    // Starts a load. Refused (false, one log line) while another load runs or when no scene
    // has that name. Callbacks that capture a component of the old scene must check it: the
    // finished ones run after that scene is gone.
    virtual bool load(LoadRequest request) = 0;
    virtual bool isLoading() const = 0;  // from load() until the finished callbacks have run
    virtual Phase phase() const = 0;
    // Of the whole wait: 0 until the steps begin, then through the steps (by their expected
    // lengths) and the scene's streaming; 1 from the frame the scene is asked for, so a bar
    // showing it is full before the new scene appears. It never goes down.
    virtual float progress() const = 0;
};

struct LoadingScreenLook {
    float fadeInSeconds = 0.4f;                     // real time
    Curve fadeInCurve = Curve::linear(0, 0, 1, 1);  // opacity over the fade's 0..1
    float fadeOutSeconds = 0.35f;
    float loadSeconds = 0.5f;       // how long the scene takes to stream in before it can activate
    std::string title = "Loading";  // the one caption while a load runs
    Color backdrop = Color::rgb(38, 28, 74);
    Color accent = Color::rgb(72, 199, 116);
};

// The loading screen's overlay: runs the load routine and fades what it draws.
class LoadingScreenView : public Component {
    QM_COMPONENT(LoadingScreenView)
public:
    float opacity = 0;
    float progress = 0;

    std::function<void()> onGone;   // the overlay went away, its routine finished or not
    std::function<float()> follow;  // the progress the bar shows, read once a frame

    void setOpacity(float a);
    void setProgress(float p);
    void remember(Component& element);  // an Image or Text whose alpha follows the opacity
    void awake() override;
    // After the frame's routines, before drawing: the bar shows what this frame did.
    void onLayout() override;
    void onDestroy() override;

private:
    struct Faded {
        Ref<Component> element;
        float alpha;
    };
    std::vector<Faded> faded_;
};

class OverlayLoadingScreen : public LoadingScreen {
public:
    explicit OverlayLoadingScreen(LoadingScreenLook look = {}) : look(std::move(look)) {}
    LoadingScreenLook look;

    void bind(Engine& engine) override { engine_ = &engine; }
    bool load(LoadRequest request) override;
    bool isLoading() const override { return busy_; }
    Phase phase() const override { return phase_; }
    float progress() const override;

private:
    LoadingScreenView& buildView();
    Routine run(LoadRequest request, Ref<LoadingScreenView> view);
    Routine fade(LoadingScreenView& view, float from, float to, float seconds, const Curve* curve);

    Engine* engine_ = nullptr;
    Ref<SceneObject> current_;  // the overlay on screen, until its fade-out ends
    bool busy_ = false;
    Phase phase_ = Phase::Idle;
    // The bar's plan for the running load: the steps' expected seconds, when they began, and
    // those seconds plus the streaming's.
    double stepsSeconds_ = 0, stepsStart_ = 0, totalSeconds_ = 0;
    float progress_ = 0;  // as of the routine's last step
};

// The test double: keeps the requests; the test runs the steps and finishes the load.
class ScriptedLoadingScreen : public LoadingScreen {
public:
    bool load(LoadRequest request) override;
    bool isLoading() const override { return pending_.has_value(); }
    Phase phase() const override { return pending_ ? Phase::Steps : Phase::Idle; }
    float progress() const override { return pending_ ? 0.0f : 1.0f; }

    const std::vector<std::string>& requestedScenes() const { return requested_; }
    const LoadRequest* pending() const { return pending_ ? &*pending_ : nullptr; }
    // Starts the pending request's steps, in order, as one routine on `host`.
    RoutineHandle runSteps(Component& host);
    // Loads the pending scene now (through the running engine) and calls its finished callbacks.
    void finish();

private:
    std::vector<std::string> requested_;
    std::optional<LoadRequest> pending_;
};

}  // namespace qm
