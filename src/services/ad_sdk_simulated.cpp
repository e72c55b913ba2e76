// The house-ad network: answers loads after their unit's latency (real time), draws full-screen
// ads and banners as UI, and reports rewards from a short-lived thread as a real SDK may.
#include "services/ad_sdk_simulated.hpp"

#include <cmath>

#include "platform/engine.hpp"
#include "platform/main_loop_queue.hpp"
#include "platform/worker_thread.hpp"
#include "services/ad_sdk_overlay.hpp"
#include "services/services.hpp"

namespace qm {

namespace {

std::string joined(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) out += (out.empty() ? "" : ",") + id;
    return out;
}

std::string amountText(const AdReward& r) {
    double whole = std::round(r.amount);
    std::string n =
        whole == r.amount ? std::to_string(static_cast<long long>(whole)) : std::to_string(r.amount);
    return n + " " + r.type;
}

bool rewarding(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

}  // namespace

void SimulatedAdSdk::bind(Engine& engine) {
    engine_ = &engine;
    network_ = &Services::of(engine).network();
    queue_ = engine.mainLoopQueue();
}

const AdNetworkConfig& SimulatedAdSdk::config() {
    if (!config_) config_ = AdNetworkConfig::loadOrDefault(engine_->assets() / "ads.json");
    return *config_;
}

void SimulatedAdSdk::record(AdCall call) {
    if (network_) network_->record(std::move(call));
}

void SimulatedAdSdk::post(std::function<void()> job) { queue_->post(std::move(job)); }

std::string SimulatedAdSdk::badge(const std::string& unitId) const {
    bool test = !requestConfig_.testDeviceIds.empty() || unitId.rfind("house-test-", 0) == 0;
    return test ? "Test ad" : "Ad";
}

// ---------------------------------------------------------------- start-up

void SimulatedAdSdk::initialize(std::function<void(const AdapterStatusMap&)> onComplete) {
    record({"Initialize", "", {{"testDeviceIds", joined(requestConfig_.testDeviceIds)}}});
    AdapterStatusMap adapters = config().adapters;
    queue_->postAt(engine_->time().unscaledTime + config().initLatency,
                   [onComplete = std::move(onComplete), adapters] {
                       if (onComplete) onComplete(adapters);
                   });
}

void SimulatedAdSdk::setRequestConfiguration(const RequestConfiguration& config) {
    record({"SetRequestConfiguration", "", {{"testDeviceIds", joined(config.testDeviceIds)}}});
    requestConfig_ = config;
}

// ---------------------------------------------------------------- loads

void SimulatedAdSdk::startLoad(const std::shared_ptr<AdObject>& ad, std::uint64_t ticket, const AdRequest&) {
    // Fill is decided when the request is made: ad-fill changes later requests only.
    AdUnitSettings unit = config().unit(ad->unitId());
    bool fills = network_->fillOverride(ad->unitId()).value_or(unit.fill);
    std::weak_ptr<AdObject> weakAd = ad;  // an ad its owner let go of is simply not answered
    auto self = std::static_pointer_cast<SimulatedAdSdk>(shared_from_this());
    std::weak_ptr<SimulatedAdSdk> weakSelf = self;
    queue_->postAt(engine_->time().unscaledTime + unit.latency, [weakSelf, weakAd, ticket, fills] {
        auto sdk = weakSelf.lock();
        auto ad = weakAd.lock();
        if (sdk && ad) sdk->answerLoad(*ad, ticket, fills);
    });
}

void SimulatedAdSdk::answerLoad(AdObject& ad, std::uint64_t ticket, bool fills) {
    if (ticketOf(ad) != ticket || ad.state() != AdObject::State::Loading) return;  // superseded
    if (!fills) {
        finishLoad(
            ad, ticket,
            AdError{AdError::NoFill, "No fill: the house network has no ad for unit '" + ad.unitId() + "'"});
        return;
    }
    if (ad.format() == AdFormat::Banner) {
        // A loaded banner puts itself on screen with a fresh house ad, after its event: a
        // handler that hides or destroys it at once keeps it from showing at all.
        BannerSlot* slot = slotOf(ad);
        if (!slot) slot = &banners_.emplace_back(BannerSlot{static_cast<const BannerView*>(&ad), 0, {}});
        slot->houseAd = nextHouseAd_++;
        if (SceneObject* old = slot->view.get()) old->destroy();
        slot->view = nullptr;
        finishLoad(ad, ticket, std::nullopt);
        drawBanner(static_cast<BannerView&>(ad));
        return;
    }
    finishLoad(ad, ticket, std::nullopt);
}

// ---------------------------------------------------------------- banners

SimulatedAdSdk::BannerSlot* SimulatedAdSdk::slotOf(const AdObject& banner) {
    for (auto& s : banners_)
        if (s.banner == &banner) return &s;
    return nullptr;
}

void SimulatedAdSdk::drawBanner(BannerView& banner) {
    BannerSlot* slot = slotOf(banner);
    if (!slot) return;
    bool wanted = banner.onScreen();
    if (SceneObject* v = slot->view.get()) {
        v->setActive(wanted);
        return;
    }
    if (!wanted) return;
    slot->view = &showBannerView(*engine_, config().houseAd(slot->houseAd), banner.size().referencePixels(),
                                 banner.position(), badge(banner.unitId()));
}

void SimulatedAdSdk::bannerVisibilityChanged(BannerView& banner) { drawBanner(banner); }

void SimulatedAdSdk::release(AdObject& ad) {
    if (ad.format() != AdFormat::Banner) return;  // a full-screen ad on screen stays until closed
    std::erase_if(banners_, [&](BannerSlot& s) {
        if (s.banner != &ad) return false;
        if (SceneObject* v = s.view.get()) v->destroy();
        return true;
    });
}

// ---------------------------------------------------------------- full-screen ads

void SimulatedAdSdk::present(const std::shared_ptr<FullScreenAd>& ad) {
    if (network_->adOnScreen()) {
        post([ad] {
            reportShowFailed(*ad, {AdError::OtherAdShowing, "Another full-screen ad is on screen"});
        });
        return;
    }
    const AdNetworkConfig& cfg = config();
    FullScreenAdLook look{cfg.houseAd(nextHouseAd_++), badge(ad->unitId()), cfg.countdownFor(ad->format()),
                          ""};
    if (rewarding(ad->format())) look.rewardLine = "Watch to the end to earn " + amountText(cfg.reward);
    FullScreenAdView& view = showFullScreenAdView(*engine_, look);
    if (rewarding(ad->format())) view.earnedLine = "You earned " + amountText(cfg.reward) + "!";

    std::weak_ptr<SimulatedAdSdk> weakSelf = std::static_pointer_cast<SimulatedAdSdk>(shared_from_this());
    if (rewarding(ad->format()))
        view.onEnd = [weakSelf, ad] {
            if (auto sdk = weakSelf.lock()) sdk->reportRewardFromThread(ad);
        };
    view.onClose = [weakSelf, ad] {
        if (auto sdk = weakSelf.lock()) sdk->closeFullScreen(ad);
    };

    bool pause = cfg.pauseGameWhileShown && !engine_->applicationPaused();
    pausedByAd_ = pause;
    Engine* engine = engine_;
    post([engine, pause, ad] {
        if (pause) engine->setApplicationPaused(true);  // the ad covers the game, as a real one does
        reportOpened(*ad);
    });
}

void SimulatedAdSdk::reportRewardFromThread(const std::shared_ptr<FullScreenAd>& ad) {
    // The report comes from a thread of its own; we wait for it so that headless runs stay
    // deterministic, but the handlers still run off the main thread.
    auto rewarded = std::static_pointer_cast<RewardingAd>(ad);
    AdReward reward = config().reward;
    WorkerThread([rewarded, reward] { reportReward(*rewarded, reward); }).join();
}

void SimulatedAdSdk::closeFullScreen(const std::shared_ptr<FullScreenAd>& ad) {
    bool resume = std::exchange(pausedByAd_, false);
    Engine* engine = engine_;
    post([engine, resume, ad] {
        if (resume) engine->setApplicationPaused(false);
        reportClosed(*ad);
    });
}

}  // namespace qm
