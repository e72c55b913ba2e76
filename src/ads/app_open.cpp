// The app-open loader: load with one completion, show, the next load right after the show,
// and the rule that shows an ad on resume.
#include "ads/app_open.hpp"

#include "ads/ads_manager_wrapper.hpp"
#include "services/services.hpp"

namespace qm {

AppOpen::Clock::time_point AppOpen::Time1ForAds = AppOpen::Clock::time_point::min();

void AppOpen::describe(TypeBuilder<AppOpen>& t) { describeLoader(t).op(QM_MEMBER(AppOpen, ShowAd)); }
QM_REGISTER(AppOpen);

// NOTE: this format too carries the consent extra.
void AppOpen::startLoad(const std::string& unit, const AdRequest& request) {
    Services::of(engine()).ads().loadAppOpen(unit, ScreenOrientation::Portrait, request,
                                             latestAnswerTo(&AppOpen::onLoaded));
}

void AppOpen::onLoaded(const std::shared_ptr<AppOpenAd>& ad, const std::optional<AdError>& error) {
    if (!error && ad) {
        logLoaded();
        AdView = ad;
        return;
    }
    loadFailed();
}

void AppOpen::ShowAd() {
    if (AdView) {
        adLog("Open Ad Showed");
        AdLoading = false;
        showKeptUntilClosed();  // so the load below cannot drop the ad on screen
    }
    if (!AdLoading) reloadAfterUse();
}

// The engine's clock: the machine's UTC time in the window, headless a simulated one that runs
// with the frames, the background included.
// NOTE: the two times are turned into seconds separately: their difference in clock ticks
// would overflow while Time1ForAds still holds the earliest date.
bool AppOpen::isDealayCompleteForAds() const {
    using Seconds = std::chrono::duration<double>;
    double now = std::chrono::duration_cast<Seconds>(engine().clock().now().time_since_epoch()).count();
    double last = std::chrono::duration_cast<Seconds>(Time1ForAds.time_since_epoch()).count();
    return now - last > 30.0;
}

void AppOpen::setTime1ForAds() { Time1ForAds = engine().clock().now(); }

void AppOpen::onApplicationPause(bool paused) {
    if (paused) return;
    AdsManagerWrapper* m = AdsManagerWrapper::Instance.get();
    if (!m || !m->InitSucceded) return;
    bool shownNow = false;
    if (!m->AdShown && isDealayCompleteForAds()) {
        shownNow = AdView != nullptr;
        ShowAd();
        setTime1ForAds();
    }
    // NOTE: an app-open ad shown here keeps the shown mark, so the resume that follows its
    // close shows no second one straight after it.
    m->AdShown = shownNow;
}

}  // namespace qm
