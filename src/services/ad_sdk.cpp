// Ad objects: the state every format shares, whichever network answers them. The network
// (simulated or scripted) decides what happens; the objects keep the rules the game sees.
#include "services/ad_sdk.hpp"

#include "platform/input.hpp"

namespace qm {

// Keeps the life cycle that the ad formats share, while the SDK object decides the outcomes. A
// load goes from load() to startLoad() with a ticket, and the answer returns through finishLoad(),
// which sets the state and fires the handlers. A full-screen show goes from show() to present(),
// and the report functions bring back what happened. Calls are recorded before most checks, so
// refused ones appear in the record too. Once an object is destroyed, late answers are dropped.
std::string_view adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::RewardedInterstitial:
            return "RewardedInterstitial";
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::AppOpen:
            return "AppOpen";
    }
    return "Unknown";
}

// A full-width banner ignores widthDp and takes the reference width, while the height is scaled
// from dp in both cases. A width of 320 dp gives 320 times kReferencePixelsPerDp.
Vec2 BannerSize::referencePixels() const {
    float w = fullWidth() ? kReferenceWidth : static_cast<float>(widthDp) * kReferencePixelsPerDp;
    return {w, static_cast<float>(heightDp) * kReferencePixelsPerDp};
}

// ---------------------------------------------------------------- ad objects

void AdObject::record(const std::string& verb, std::map<std::string, std::string> extras) const {
    if (auto s = sdk()) s->record({verb + std::string(adFormatName(format_)), unitId_, std::move(extras)});
}

void AdObject::load(const std::string& unitId, const AdRequest& request) {
    auto s = sdk();
    if (!s) return;
    if (destroyed()) {
        // Built by hand because record() would log unitId_, the unit of an earlier load, and not
        // the one asked for now.
        s->record({"Load" + std::string(adFormatName(format_)), unitId, request.extras()});
        return;
    }
    if (state_ == State::Showing) {
        s->record({"Load" + std::string(adFormatName(format_)), unitId, request.extras()});
        // The refusal is posted, not fired from inside load(). The captured shared pointer keeps
        // the object alive until the task runs, and destroyed() is checked at that point because
        // destroy() may have come in between.
        s->post([self = shared_from_this()] {
            if (!self->destroyed())
                self->failedToLoad.fire({AdError::AlreadyUsed, "An ad of this object is on screen"});
        });
        return;
    }
    // Must be set before record(), which logs this member.
    unitId_ = unitId;
    record("Load", request.extras());
    state_ = State::Loading;
    // A new ticket outdates the load before it. If tickets 4 and 5 are both out, the answer
    // carrying 4 no longer matches in finishLoad() and is dropped.
    s->startLoad(shared_from_this(), ++ticket_, request);
}

void AdObject::destroy() {
    // A repeated destroy is still recorded, but the work below runs once.
    record("Destroy");
    if (destroyed()) return;
    state_ = State::Destroyed;
    // Makes the ticket of a load still in flight stale.
    ++ticket_;
    clearHandlers();
    if (auto s = sdk()) s->release(*this);
}

void AdObject::clearHandlers() {
    loaded.clear();
    failedToLoad.clear();
}

void FullScreenAd::show() {
    auto s = sdk();
    if (!s) return;
    record("Show");
    if (destroyed()) return;
    if (!isLoaded()) {
        // Used and Showing mean that this ad has had its showing; other states, such as Loading or
        // FailedToLoad, are reported as not ready.
        AdError e = state() == State::Used || state() == State::Showing
                        ? AdError{AdError::AlreadyUsed, "The ad has already been shown"}
                        : AdError{AdError::NotReady, "The ad is not loaded"};
        auto self = std::static_pointer_cast<FullScreenAd>(shared_from_this());
        s->post([self, e] { AdSdk::reportShowFailed(*self, e); });
        return;
    }
    // The state changes before present(), so a report that comes back during that call already
    // finds the ad Showing.
    setState(State::Showing);
    s->present(std::static_pointer_cast<FullScreenAd>(shared_from_this()));
}

void FullScreenAd::clearHandlers() {
    AdObject::clearHandlers();
    opened.clear();
    closed.clear();
    failedToShow.clear();
}

void RewardingAd::clearHandlers() {
    FullScreenAd::clearHandlers();
    earnedReward.clear();
}

// release() is handed a plain reference because shared_from_this() no longer works once the
// destructor is running.
BannerView::~BannerView() {
    // A banner its owner let go of without destroying it leaves the screen all the same.
    if (!destroyed())
        if (auto s = sdk()) s->release(*this);
}

void BannerView::show() {
    record("Show");
    // A second show in a row is recorded but goes no further, so the SDK hears of real changes in
    // visibility alone. hide() works the same way.
    if (destroyed() || visible_) return;
    visible_ = true;
    if (auto s = sdk()) s->bannerVisibilityChanged(*this);
}

void BannerView::hide() {
    record("Hide");
    if (destroyed() || !visible_) return;
    visible_ = false;
    if (auto s = sdk()) s->bannerVisibilityChanged(*this);
}

// ---------------------------------------------------------------- the SDK's side

template <class T, class... A>
std::shared_ptr<T> AdSdk::make(A&&... args) {
    // Ads have to be owned by a shared_ptr from the start, since load() and show() call
    // shared_from_this().
    return std::make_shared<T>(AdObject::Key{}, std::forward<A>(args)...);
}

std::shared_ptr<InterstitialAd> AdSdk::createInterstitial() {
    return make<InterstitialAd>(AdFormat::Interstitial, weak_from_this());
}
std::shared_ptr<RewardedAd> AdSdk::createRewarded() {
    return make<RewardedAd>(AdFormat::Rewarded, weak_from_this());
}
std::shared_ptr<RewardedInterstitialAd> AdSdk::createRewardedInterstitial() {
    return make<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, weak_from_this());
}
std::shared_ptr<BannerView> AdSdk::createBanner(BannerSize size, AdPosition position) {
    return make<BannerView>(weak_from_this(), size, position);
}
std::shared_ptr<AppOpenAd> AdSdk::createAppOpen(ScreenOrientation orientation) {
    return make<AppOpenAd>(weak_from_this(), orientation);
}

template <class Ad>
void AdSdk::loadAndDeliver(std::shared_ptr<Ad> ad, const std::string& unitId, const AdRequest& request,
                           Delivered<Ad> done) {
    // The SDK holds the ad until it answers; the handlers only see it weakly, so no cycle.
    delivering_.push_back(ad);
    std::weak_ptr<Ad> weak = ad;
    // Runs on either outcome and hands done the ad with no error, or null with the error.
    auto deliver = [this, weak, done](const std::optional<AdError>& error) {
        auto a = weak.lock();
        if (!a) return;
        // Both handlers go before done is called, so a later load of the same ad by its new owner
        // does not call done again.
        a->loaded.clear();
        a->failedToLoad.clear();
        // The local pointer still holds the ad after the list lets go of it. If done does not keep
        // a copy, the ad can be freed when this returns.
        std::erase(delivering_, std::static_pointer_cast<AdObject>(a));
        if (done) done(error ? nullptr : a, error);
    };
    ad->loaded.subscribe([deliver] { deliver(std::nullopt); });
    ad->failedToLoad.subscribe([deliver](const AdError& e) { deliver(e); });
    // Comes after both subscriptions, so even an immediate answer finds its handler.
    ad->load(unitId, request);
}

void AdSdk::loadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                     Delivered<RewardedInterstitialAd> done) {
    loadAndDeliver(createRewardedInterstitial(), unitId, request, std::move(done));
}

void AdSdk::loadAppOpen(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                        Delivered<AppOpenAd> done) {
    loadAndDeliver(createAppOpen(orientation), unitId, request, std::move(done));
}

void AdSdk::finishLoad(AdObject& ad, std::uint64_t ticket, const std::optional<AdError>& error) {
    // An answer counts only for a living ad that is still loading under the same ticket.
    if (ad.destroyed() || ticket != ad.ticket_ || ad.state_ != AdObject::State::Loading) return;
    // Set before the handlers fire, so a loaded handler may call show() straight away.
    ad.state_ = error ? AdObject::State::FailedToLoad : AdObject::State::Loaded;
    if (error)
        ad.failedToLoad.fire(*error);
    else
        ad.loaded.fire();
}

void AdSdk::reportOpened(FullScreenAd& ad) {
    if (!ad.destroyed()) ad.opened.fire();
}

void AdSdk::reportClosed(FullScreenAd& ad) {
    if (ad.destroyed()) return;
    // Set before closed fires, so a handler may load the next ad into the same object: load()
    // refuses while the state is Showing, not once it is Used.
    ad.state_ = AdObject::State::Used;
    ad.closed.fire();
}

void AdSdk::reportShowFailed(FullScreenAd& ad, const AdError& error) {
    if (ad.destroyed()) return;
    // An ad that was refused while still Loading keeps that state, so its load can finish as
    // usual.
    if (ad.state_ == AdObject::State::Showing) ad.state_ = AdObject::State::Used;
    ad.failedToShow.fire(error);
}

void AdSdk::reportReward(RewardingAd& ad, const AdReward& reward) { ad.earnedReward.fire(reward); }

}  // namespace qm
