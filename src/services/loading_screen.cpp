// The loading screen: a kept overlay whose component runs the load routine, so the routine
// (and the steps the game inserted) survive the scene load they lead to.
#include "services/loading_screen.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"

namespace qm {

inline constexpr int kLoadingScreenSorting = 30000;  // over the game, under the ads

void LoadingScreenView::describe(TypeBuilder<LoadingScreenView>& t) {
    t.field(QM_MEMBER(LoadingScreenView, opacity)).field(QM_MEMBER(LoadingScreenView, progress));
}
QM_REGISTER(LoadingScreenView);

LoadStep LoadStep::wait(double gameSeconds) {
    return await([gameSeconds]() -> Routine { co_await seconds(gameSeconds); },
                 [gameSeconds] { return gameSeconds; });
}

// ---------------------------------------------------------------- the view

void LoadingScreenView::remember(Component& element) {
    float a = 1;
    if (auto* img = dynamic_cast<Image*>(&element)) a = img->color.a;
    if (auto* txt = dynamic_cast<Text*>(&element)) a = txt->color.a;
    faded_.push_back({Ref<Component>(element), a});
}

void LoadingScreenView::setOpacity(float a) {
    opacity = clamp01(a);
    for (const Faded& f : faded_) {
        Component* c = f.element.get();
        if (auto* img = dynamic_cast<Image*>(c)) img->color.a = f.alpha * opacity;
        if (auto* txt = dynamic_cast<Text*>(c)) txt->color.a = f.alpha * opacity;
    }
}

void LoadingScreenView::awake() { engine().registerLayout(*this); }

void LoadingScreenView::onLayout() {
    if (follow) setProgress(follow());
}

void LoadingScreenView::onDestroy() {
    if (auto f = std::exchange(onGone, nullptr)) f();
}

void LoadingScreenView::setProgress(float p) {
    progress = clamp01(p);
    // The fill grows from the left as a rounded bar of its own, so its ends stay round.
    SceneObject* fill = sceneObject().find("Bar/Fill");
    SceneObject* bar = sceneObject().find("Bar");
    if (!fill || !bar || !fill->get<Image>() || !bar->get<Image>()) return;
    Vec2 full = bar->get<Image>()->size;
    float w = std::max(full.y, full.x * progress);
    fill->get<Image>()->size = {w, full.y};
    fill->setLocalPosition({-full.x / 2 + w / 2, 0, 0});
    fill->setActive(progress > 0);
}

LoadingScreenView& OverlayLoadingScreen::buildView() {
    Engine& e = *engine_;
    LoadingScreenView* view = nullptr;
    e.buildScope([&] {
        SceneObject& root = e.create("LoadingScreen");
        e.keepAcrossLoads(root);
        root.add<Canvas>().sortingOrder = kLoadingScreenSorting;
        view = &root.add<LoadingScreenView>();
        auto& backdrop = root.add<Image>();  // catches presses, so the old scene gets none
        backdrop.size = {kReferenceWidth, kReferenceHeight};
        backdrop.color = look.backdrop;
        root.add<ScreenFill>();  // the whole window at any shape
        view->remember(backdrop);

        SceneObject& title = e.create("Title", &root);
        title.setLocalPosition({0, 120, 0});
        auto& text = title.add<Text>();
        text.text = look.title;
        text.fontSize = 84;
        text.size = {900, 120};
        text.color = Color::rgb(255, 244, 214);
        view->remember(text);

        SceneObject& bar = e.create("Bar", &root);
        bar.setLocalPosition({0, -40, 0});
        SceneObject& fill = e.create("Fill", &bar);
        for (SceneObject* o : {&bar, &fill}) {
            auto& img = o->add<Image>();
            img.sprite.name = "@roundrect";
            img.sprite.width = img.sprite.height = 96;
            for (float& b : img.sprite.border) b = 24;
            img.type = Image::Type::Sliced;
            img.size = {640, 48};
            img.color = o == &bar ? Color{1, 1, 1, 0.18f} : look.accent;
            img.raycastTarget = false;
            view->remember(img);
        }
        view->setProgress(0);
        view->setOpacity(0);
    });
    return *view;
}

// ---------------------------------------------------------------- the load routine

bool OverlayLoadingScreen::load(LoadRequest request) {
    if (busy_) {
        debugLog("Loading screen busy: the load of '" + request.scene + "' was refused");
        return false;
    }
    if (!engine_->scenes().has(request.scene)) {
        debugLog("Scene '" + request.scene + "' couldn't be loaded: no scene of that name is registered");
        return false;
    }
    if (SceneObject* old = current_.get()) {  // a fade-out still running gives way
        if (auto* v = old->get<LoadingScreenView>()) v->stopAllRoutines();
        old->destroy();
    }
    busy_ = true;
    progress_ = 0;
    stepsSeconds_ = totalSeconds_ = 0;
    LoadingScreenView& view = buildView();
    current_ = &view.sceneObject();
    view.onGone = [this, v = Ref<LoadingScreenView>(view)] {
        // Destroyed before its routine ended (by hand, or with the engine): don't stay busy.
        if (current_.get() == &v->sceneObject()) busy_ = false, phase_ = Phase::Idle;
    };
    view.follow = [this] { return progress(); };  // the screen outlives every view it builds
    view.startRoutine(run(std::move(request), Ref<LoadingScreenView>(view)));
    return true;
}

Routine OverlayLoadingScreen::fade(LoadingScreenView& view, float from, float to, float seconds,
                                   const Curve* curve) {
    // t grows by the frame's real time over the fade's length; one step a frame until it's 1.
    for (float t = 0;;) {
        float k = curve ? curve->evaluate(t) : t;
        view.setOpacity(from + (to - from) * k);
        if (t >= 1) break;
        co_await nextFrame();
        t = std::min(1.0f, t + Time::unscaledDeltaTime() / std::max(seconds, 1e-3f));
    }
}

float OverlayLoadingScreen::progress() const {
    if (phase_ != Phase::Steps || totalSeconds_ <= 0) return progress_;
    double done = std::clamp(Time::time() - stepsStart_, 0.0, stepsSeconds_);
    return std::max(progress_, static_cast<float>(done / totalSeconds_));
}

Routine OverlayLoadingScreen::run(LoadRequest request, Ref<LoadingScreenView> view) {
    phase_ = Phase::FadingIn;
    co_await fade(*view, 0, 1, look.fadeInSeconds, &look.fadeInCurve);

    // The bar spans the whole wait the player sees: the inserted steps (an interstitial's
    // pauses can be most of it) and then the scene's streaming.
    phase_ = Phase::Steps;
    stepsSeconds_ = 0;
    for (const LoadStep& step : request.steps)
        if (step.expected) stepsSeconds_ += std::max(0.0, step.expected());
    totalSeconds_ = stepsSeconds_ + std::max(0.0f, look.loadSeconds);
    stepsStart_ = Time::time();
    for (LoadStep& step : request.steps) {
        if (step.routine) co_await step.routine();
        if (step.call) step.call();
    }

    phase_ = Phase::Loading;
    for (float t = 0; t < look.loadSeconds; t += Time::unscaledDeltaTime()) {
        progress_ = std::max(progress_, static_cast<float>((stepsSeconds_ + t) / totalSeconds_));
        co_await nextFrame();
    }
    // Full in the frame that asks for the scene: the last frame drawn over the old one.
    progress_ = 1;
    engine_->scenes().load(request.scene);  // the old scene goes at the end of this frame
    co_await nextFrame();

    phase_ = Phase::Finished;
    busy_ = false;
    for (auto& f : request.finished)
        if (f) f();
    if (current_.get() != &view->sceneObject()) co_return;  // a callback started the next load

    phase_ = Phase::FadingOut;
    co_await fade(*view, 1, 0, look.fadeOutSeconds, nullptr);
    view->sceneObject().destroy();
    phase_ = Phase::Idle;
}

// ---------------------------------------------------------------- scripted

bool ScriptedLoadingScreen::load(LoadRequest request) {
    requested_.push_back(request.scene);
    if (pending_) return false;
    pending_ = std::move(request);
    return true;
}

RoutineHandle ScriptedLoadingScreen::runSteps(Component& host) {
    if (!pending_) return {};
    auto steps = pending_->steps;
    return host.startRoutine([](std::vector<LoadStep> list) -> Routine {
        for (LoadStep& step : list) {
            if (step.routine) co_await step.routine();
            if (step.call) step.call();
        }
    }(std::move(steps)));
}

void ScriptedLoadingScreen::finish() {
    if (!pending_) return;
    LoadRequest r = std::move(*pending_);
    pending_.reset();
    if (Engine::exists()) Engine::current().loadSceneNow(r.scene);
    for (auto& f : r.finished)
        if (f) f();
}

}  // namespace qm
