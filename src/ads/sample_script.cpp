// SampleScript: test buttons over AdsManagerWrapper::Instance.
#include "ads/sample_script.hpp"

#include "ads/ads_manager_wrapper.hpp"

namespace qm {

void SampleScript::describe(TypeBuilder<SampleScript>& t) {
    t.op(QM_MEMBER(SampleScript, initialize))
        .op(QM_MEMBER(SampleScript, ShowInterstitial))
        .op(QM_MEMBER(SampleScript, ShowRewardedVideo))
        .op(QM_MEMBER(SampleScript, ShowRewardedInter))
        .op(QM_MEMBER(SampleScript, ShowSmartBanner))
        .op(QM_MEMBER(SampleScript, ShowRectBanner))
        .op(QM_MEMBER(SampleScript, HideRectBanner))
        .op(QM_MEMBER(SampleScript, HideBanner))
        .op(QM_MEMBER(SampleScript, ShowAppOpen));
}
QM_REGISTER(SampleScript);

namespace {
// A button pressed with no manager in the game does nothing.
template <class F>
void withManager(F f) {
    // Looked up at each press, not kept. The call finishes before this returns, so the lambda in
    // initialize can capture agree by reference.
    if (AdsManagerWrapper* m = AdsManagerWrapper::Instance.get()) f(*m);
}
}  // namespace

// Gated operations do nothing until the manager has started its loads, at least 0.8 s (four waits
// of 0.2 s) after the SDK reports back.
void SampleScript::initialize(bool agree) {
    withManager([&](AdsManagerWrapper& m) { m.initialize(agree); });
}
void SampleScript::ShowInterstitial() {
    withManager([](AdsManagerWrapper& m) { m.ShowInterstitial(); });
}
void SampleScript::ShowRewardedVideo() {
    // The empty action means a finished video pays nothing.
    withManager([](AdsManagerWrapper& m) { m.ShowRewardedVideo({}); });
}
// Takes the ungated route: it opens the countdown panel or falls back to the interstitial, even
// before start-up has finished.
void SampleScript::ShowRewardedInter() {
    withManager([](AdsManagerWrapper& m) { m.ShowRewardedInterStitialHandler(); });
}
// A second press is ignored until one of the hide operations clears TopBannerCalled.
void SampleScript::ShowSmartBanner() {
    withManager([](AdsManagerWrapper& m) { m.ShowBanner(AdPosition::Top, BannerSize::smartBanner()); });
}
void SampleScript::ShowRectBanner() {
    withManager([](AdsManagerWrapper& m) {
        m.ShowRectBanner(AdPosition::BottomRight, BannerSize::mediumRectangle());
    });
}
// Also clears TopBannerCalled, but the top slot still refuses a new banner while its own is
// loading or on screen.
void SampleScript::HideRectBanner() {
    withManager([](AdsManagerWrapper& m) { m.HideRectBanner(); });
}
void SampleScript::HideBanner() {
    withManager([](AdsManagerWrapper& m) { m.HideBanner(); });
}
void SampleScript::ShowAppOpen() {
    withManager([](AdsManagerWrapper& m) { m.ShowAppOpen(); });
}

}  // namespace qm
