// AdLoader: the load cycle the five ad format loaders share (the unit-id walk, its fallback on a
// failed load, the progress lines, availability and the reload after use). Each format's own
// file keeps what is its own: how it lets go of an ad, how it loads one, and its show.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_loader_common.hpp"
#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "services/ad_sdk.hpp"

namespace qm {

// A format's progress lines; the loading and loaded texts are followed by AdCount in decimal.
struct AdLoaderTexts {
    const char* loading;
    const char* loaded;  // nullptr: the format writes no loaded line
    const char* failed;  // the last unit of a pass failed
};

// Self: the format's loader, which provides `static constexpr AdLoaderTexts kTexts`. Ad: its SDK ad.
template <class Self, class Ad>
class AdLoader : public Component {
public:
    std::shared_ptr<Ad> AdView;
    std::vector<std::string> AdUnitID;
    int AdCount = 0;
    bool Consent = true;
    bool AdLoading = false;

    // Starts loading unit AdCount (unit 0 when AdCount is out of range).
    void LoadAd() {
        if (AdUnitID.empty()) return;  // nothing to ask for; the slot stays resting
        Consent = personalisedAdsAllowed();
        AdLoading = true;
        letGoOfAd();
        if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size())) AdCount = 0;
        adLog(Self::kTexts.loading + std::to_string(AdCount));
        startLoad(AdUnitID[AdCount], consentRequest(Consent));
    }

protected:
    // The fields and the load operation every format shows in the dump and lets scripts use;
    // each format adds its own after them.
    static TypeBuilder<Self>& describeLoader(TypeBuilder<Self>& t) {
        return t.field(QM_MEMBER(Self, AdUnitID))
            .field(QM_MEMBER(Self, AdCount))
            .field(QM_MEMBER(Self, Consent))
            .field(QM_MEMBER(Self, AdLoading))
            .op(QM_MEMBER(Self, LoadAd));
    }

    // Lets go of the previous ad object, if any, before a new load.
    virtual void letGoOfAd() = 0;
    // Creates and loads the ad for `unit`; its answers reach the loader on the main loop.
    virtual void startLoad(const std::string& unit, const AdRequest& request) = 0;

    // A load failed: on to the next unit at once, or the pass is over and the slot rests until
    // something asks for the format again.
    void loadFailed() {
        if (int next = nextUnitAfterFailure(AdCount, AdUnitID); next >= 0) {
            AdCount = next;
            LoadAd();
            return;
        }
        adLog(Self::kTexts.failed);
        AdLoading = false;
        AdCount = 0;
    }
    void logLoaded() const { adLog(Self::kTexts.loaded + std::to_string(AdCount)); }

    // True when an ad is held; otherwise starts a load unless one is running.
    bool heldOrStartLoad(bool held) {
        if (held) return true;
        if (!AdLoading) LoadAd();
        return false;
    }
    // The held ad was used: a new pass from the first unit.
    void reloadAfterUse() {
        AdLoading = false;
        AdCount = 0;
        LoadAd();
    }

    // Ad object formats: an SDK event of `ad` that reaches `handler` on the main loop, dropped
    // when the loader or the ad is gone by then.
    using AdHandler = void (Self::*)(const std::shared_ptr<Ad>&);
    std::function<void()> onMainLoopWith(const std::shared_ptr<Ad>& ad, AdHandler handler) {
        std::weak_ptr<Ad> weak = ad;
        return onMainLoop<Self>(self(), [weak, handler](Self& s) {
            if (auto a = weak.lock()) (s.*handler)(a);
        });
    }
    Subscription listenLoaded(const std::shared_ptr<Ad>& ad, AdHandler handler) {
        return ad->loaded.subscribe(onMainLoopWith(ad, handler));
    }
    Subscription listenFailedToLoad(const std::shared_ptr<Ad>& ad, AdHandler handler) {
        return ad->failedToLoad.subscribe(
            [failed = onMainLoopWith(ad, handler)](const AdError&) { failed(); });
    }
    // A failed show counts as a close, so the slot is never wedged on a dead ad.
    void listenClosed(const std::shared_ptr<Ad>& ad, AdHandler handler) {
        auto closed = onMainLoopWith(ad, handler);
        ad->closed.subscribe(closed);
        ad->failedToShow.subscribe([closed](const AdError&) { closed(); });
    }

    // Formats loaded with one completion: only the answer of the latest load reaches `handler`,
    // on the main loop.
    using Completion = void (Self::*)(const std::shared_ptr<Ad>&, const std::optional<AdError>&);
    std::function<void(std::shared_ptr<Ad>, const std::optional<AdError>&)> latestAnswerTo(
        Completion handler) {
        std::uint64_t serial = ++loadSerial_;
        return [queue = engine().mainLoopQueue(), ref = Ref<Self>(self()), serial, handler](
                   std::shared_ptr<Ad> ad, const std::optional<AdError>& error) {
            queue->template postTo<Self>(ref, [serial, handler, ad, error](Self& s) {
                if (serial == s.loadSerial_) (s.*handler)(ad, error);
            });
        };
    }
    // Shows the held ad and keeps it until it closes (or fails to show), whatever loads meanwhile.
    void showKeptUntilClosed() {
        onScreen_ = AdView;
        std::weak_ptr<Ad> weak = AdView;
        auto release = onMainLoop<Self>(self(), [weak](Self& s) {
            if (s.onScreen_ == weak.lock()) s.onScreen_.reset();
        });
        AdView->closed.subscribe(release);
        AdView->failedToShow.subscribe([release](const AdError&) { release(); });
        AdView->show();
    }

    std::shared_ptr<Ad> onScreen_;  // full-screen formats: kept until it closes
    std::uint64_t loadSerial_ = 0;  // tells the answer of the latest load from older ones

private:
    Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace qm
