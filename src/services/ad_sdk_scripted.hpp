// ScriptedAdSdk: the ad SDK's test double. Nothing answers until the test says so: loads
// wait for fill() or failLoad(), initialisation for completeInitialization(), the ad on
// screen for open(), close() and earnReward(). Every call the game made is kept in calls().
#pragma once
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "services/ad_sdk.hpp"

namespace qm {

class MainLoopQueue;

class ScriptedAdSdk : public AdSdk {
public:
    void bind(Engine& engine) override;
    void initialize(std::function<void(const AdapterStatusMap&)> onComplete) override;
    void setRequestConfiguration(const RequestConfiguration& config) override;
    RequestConfiguration requestConfiguration() const override { return requestConfig_; }

    // --- what the game asked
    const std::vector<AdCall>& calls() const { return calls_; }
    std::vector<AdCall> takeCalls() { return std::exchange(calls_, {}); }
    std::vector<std::shared_ptr<AdObject>> pendingLoads() const;  // oldest first
    std::size_t pendingInitializations() const { return initWaiting_.size(); }
    std::shared_ptr<FullScreenAd> onScreen() const { return onScreen_; }

    // --- answers on demand: handlers run at once, on the calling thread
    void completeInitialization(const AdapterStatusMap& statuses = {
                                    {"HouseAds", {AdapterStatus::State::Ready, "Scripted", 0}}});
    void fill(AdObject& ad);
    void failLoad(AdObject& ad, const std::string& message = "No fill");
    void answerPending(bool fills);
    // Later loads answer themselves at the next main-loop drain (none: wait for the test).
    void setAutoAnswer(std::optional<bool> fills) { autoAnswer_ = fills; }

    // The ad on screen (the latest shown): events as the network would send them.
    void open();
    void close();
    void failShow(const std::string& message = "The ad couldn't be shown");
    void earnReward(const AdReward& reward = {"coins", 100});
    // The same report from a thread of its own that runs free, as a real SDK's may; the
    // test joins it. This is the case ThreadSanitizer watches.
    std::thread earnRewardOnThread(const AdReward& reward = {"coins", 100});

protected:
    void startLoad(const std::shared_ptr<AdObject>& ad, std::uint64_t ticket,
                   const AdRequest& request) override;
    void present(const std::shared_ptr<FullScreenAd>& ad) override;
    void bannerVisibilityChanged(BannerView&) override {}
    void release(AdObject& ad) override;
    void record(AdCall call) override { calls_.push_back(std::move(call)); }
    void post(std::function<void()> job) override;

private:
    struct Pending {
        std::weak_ptr<AdObject> ad;
        std::uint64_t ticket;
    };
    void answer(AdObject& ad, const std::optional<AdError>& error);

    std::shared_ptr<MainLoopQueue> queue_;
    RequestConfiguration requestConfig_;
    std::vector<AdCall> calls_;
    std::vector<Pending> pending_;
    std::vector<std::function<void(const AdapterStatusMap&)>> initWaiting_;
    std::shared_ptr<FullScreenAd> onScreen_;
    std::optional<bool> autoAnswer_;
};

}  // namespace qm
