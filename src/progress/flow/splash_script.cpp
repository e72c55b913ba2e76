// Both splash variants start the ad manager, fill the bar, ask for the app-open ad and load
// their next scene 2 s later; the second variant repeats the start-up with the consent flag.
#include "progress/flow/splash_script.hpp"

#include <cmath>

#include "ads/ads_manager_wrapper.hpp"
#include "platform/audio.hpp"
#include "platform/device.hpp"
#include "platform/engine.hpp"
#include "platform/later_files.hpp"
#include "platform/log.hpp"
#include "platform/scenes.hpp"
#include "platform/time.hpp"

namespace qm {

void SplashScript_qm::describe(TypeBuilder<SplashScript_qm>& t) {
    t.field(QM_MEMBER(SplashScript_qm, NextScene))
        .field(QM_MEMBER(SplashScript_qm, WaitTime))
        .op(QM_MEMBER(SplashScript_qm, StartGame))
        .op(QM_MEMBER(SplashScript_qm, LoadLevel));
}
QM_REGISTER(SplashScript_qm);

void SplashScript_qms::describe(TypeBuilder<SplashScript_qms>& t) {
    t.field(QM_MEMBER(SplashScript_qms, NextScene))
        .field(QM_MEMBER(SplashScript_qms, WaitTime))
        .field(QM_MEMBER(SplashScript_qms, AdsInitilized))
        .op(QM_MEMBER(SplashScript_qms, StartGame))
        .op(QM_MEMBER(SplashScript_qms, LoadLevel))
        .op(QM_MEMBER(SplashScript_qms, Adsinitialize));
}
QM_REGISTER(SplashScript_qms);

namespace {
AdsManagerWrapper* ads() { return AdsManagerWrapper::Instance.get(); }
}  // namespace

int percentOf(float elapsed, float waitTime) {
    float p = elapsed / waitTime * 100.0f;
    float whole = std::floor(p);
    float frac = p - whole;
    if (frac > 0.5f || (frac == 0.5f && std::fmod(whole, 2.0f) != 0.0f)) whole += 1.0f;
    return static_cast<int>(whole);
}

void ProgressBarScene::LoadLevel() { engine().scenes().load(NextScene); }

void ProgressBarScene::wakeScene() {
    engine().device().setSleepTimeout(Device::kSleepNever);
    Time::setTimeScale(1);
    Audio::setPaused(false);
}

Routine ProgressBarScene::fillBar() {
    float elapsed = 0;
    while (elapsed < WaitTime) {
        if (percentTxt) percentTxt->text = std::to_string(percentOf(elapsed, WaitTime)) + "%";
        if (fillImg) fillImg->fillAmount = elapsed / WaitTime;
        elapsed += Time::deltaTime();
        co_await nextFrame();
    }
}

Routine ProgressBarScene::laterFiles() {
    while (const LaterFiles* later = engine().attached<LaterFiles>()) {
        if (later->arrived) break;
        co_await nextFrame();
    }
}

void SplashScript_qm::start() {
    wakeScene();
    startRoutine(StartGame());
}

Routine SplashScript_qm::StartGame() {
    if (AdsManagerWrapper* m = ads()) m->initialize(true);
    co_await fillBar();
    co_await laterFiles();  // the ad and the menu draw pictures that may still be coming
    // Does nothing until the ad manager has started; the scene change never waits for it.
    if (AdsManagerWrapper* m = ads()) m->ShowAppOpen();
    callLater("LoadLevel", 2);
}

void SplashScript_qms::start() {
    if (AdsManagerWrapper* m = ads()) m->initialize(true);
    wakeScene();
    startRoutine(StartGame());
}

Routine SplashScript_qms::StartGame() {
    callLater("Adsinitialize", 2);
    co_await fillBar();
    co_await laterFiles();
    if (AdsManagerWrapper* m = ads()) m->ShowAppOpen();
    callLater("LoadLevel", 2);
}

void SplashScript_qms::Adsinitialize() {
    if (AdsInitilized) debugLog("AdsInitilaized");
    if (AdsManagerWrapper* m = ads()) m->initialize(AdsInitilized);
}

}  // namespace qm
