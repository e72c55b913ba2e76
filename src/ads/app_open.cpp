// The app-open loader: load with one completion, show, the next load right after the show,
// and the rule that shows an ad on resume.
#include "ads/app_open.hpp"

#include "ads/ad_loader_common.hpp"
#include "ads/ads_manager_wrapper.hpp"
#include "platform/engine.hpp"

namespace qm {

AppOpen::Clock::time_point AppOpen::Time1ForAds = AppOpen::Clock::time_point::min();

void AppOpen::describe(TypeBuilder<AppOpen>& t) {
    t.field("AdUnitID", &AppOpen::AdUnitID)
        .field("AdCount", &AppOpen::AdCount)
        .field("Consent", &AppOpen::Consent)
        .field("AdLoading", &AppOpen::AdLoading)
        .op("LoadAd", &AppOpen::LoadAd)
        .op("ShowAd", &AppOpen::ShowAd);
}
QM_REGISTER(AppOpen);

void AppOpen::LoadAd() {
    if (AdUnitID.empty()) return;  // NOTE: nothing to ask for; the slot stays resting
    AdView.reset();
    Consent = personalisedAdsAllowed();  // NOTE: this format too carries the consent extra
    AdLoading = true;
    if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size())) AdCount = 0;
    adLog("Open Ad Loading ID Number" + std::to_string(AdCount));
    const std::string& unit = AdUnitID[AdCount];
    std::uint64_t serial = ++loadSerial_;
    auto queue = engine().mainLoopQueue();
    Ref<AppOpen> self(this);
    engine().services().ads().loadAppOpen(
        unit, ScreenOrientation::Portrait, consentRequest(Consent),
        [queue, self, serial](std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>& error) {
            queue->postTo<AppOpen>(self, [serial, ad, error](AppOpen& s) {
                if (serial == s.loadSerial_) s.onLoaded(ad, error);
            });
        });
}

void AppOpen::onLoaded(const std::shared_ptr<AppOpenAd>& ad, const std::optional<AdError>& error) {
    if (!error && ad) {
        adLog("Open Ad Loaded ID Number" + std::to_string(AdCount));
        AdView = ad;
        return;
    }
    if (int next = nextUnitAfterFailure(AdCount, AdUnitID); next >= 0) {
        AdCount = next;
        LoadAd();
        return;
    }
    adLog("App Open Failed to Load");
    AdLoading = false;
    AdCount = 0;
}

void AppOpen::ShowAd() {
    if (AdView) {
        adLog("Open Ad Showed");
        AdLoading = false;
        onScreen_ = AdView;  // NOTE: kept until it closes; the load below no longer drops it
        std::weak_ptr<AppOpenAd> weak = AdView;
        auto release = onMainLoop<AppOpen>(*this, [weak](AppOpen& s) {
            if (s.onScreen_ == weak.lock()) s.onScreen_.reset();
        });
        AdView->closed.subscribe(release);
        AdView->failedToShow.subscribe([release](const AdError&) { release(); });
        AdView->show();
    }
    if (!AdLoading) {
        AdCount = 0;
        LoadAd();
    }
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
