// Helpers of the ad format loaders and the direct ad script: the progress line, the consent
// extra of every request, the hand-over of SDK answers to the main loop and of rewards.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "services/ad_sdk.hpp"

namespace qm {

// A reward action: runs on the main loop once per earned reward; may be empty.
using RewardAction = std::function<void()>;

// Writes a progress line through the manager (label and debug log), or to the debug log alone
// when there is no manager.
void adLog(const std::string& line);
// Tells the manager a full-screen ad of the game went on screen.
void markAdShown();

// NOTE: personalised ads only after the consent dialog was answered with an accept ("GDPR" 1,
// "NPAValue" 1); before any answer, or after a refusal, every request asks for "npa" = "1".
bool personalisedAdsAllowed();
AdRequest consentRequest(bool personalised);

// The index of the next unit to try after a failed load, or -1 when the pass is over.
int nextUnitAfterFailure(int adCount, const std::vector<std::string>& units);

// An SDK handler that hands `job` to the main loop, dropped if the loader is gone by then.
template <class T>
std::function<void()> onMainLoop(T& self, std::function<void(T&)> job) {
    return [queue = self.engine().mainLoopQueue(), ref = Ref<T>(self), job = std::move(job)] {
        queue->postTo(ref, job);
    };
}

// The earned-reward report of one rewarding ad: the SDK thread only raises the flag.
class RewardSubscription {
public:
    // Drops the previous ad's report handler (waiting for one that is running), then listens
    // to `ad`. At most one subscription per ad object. `onReport` runs on the SDK's thread.
    void attach(const std::shared_ptr<RewardingAd>& ad, std::function<void(const AdReward&)> onReport);
    void detach();
    ~RewardSubscription() { detach(); }

private:
    std::shared_ptr<RewardingAd> ad_;
    Subscription sub_;
};

// Main thread: runs `action` once if a report is pending.
inline void payPendingReward(std::atomic<bool>& flag, const RewardAction& action) {
    if (flag.exchange(false) && action) action();
}

// The reward hand-over of the two rewarding loaders: the SDK's report only raises isRewarded;
// the loader's every-frame update runs the latest show's action, once per report.
class RewardHandOver {
public:
    std::atomic<bool> isRewarded{false};
    RewardAction RewardHandle;

protected:
    // A show of `ad`: its reports now reach `onReport` (the earlier ad is silent from here), a
    // report still waiting for its frame is paid to the earlier show's action, then `action`
    // becomes the one to run.
    // `wake` is the engine's main-loop queue: each report also posts to it, so that a loop
    // sleeping while nothing is due runs the frame that pays.
    void takeReward(const std::shared_ptr<RewardingAd>& ad, RewardAction action,
                    std::function<void(const AdReward&)> onReport,
                    const std::shared_ptr<MainLoopQueue>& wake) {
        reward_.attach(ad, [onReport = std::move(onReport),
                            queue = std::weak_ptr<MainLoopQueue>(wake)](const AdReward& reward) {
            onReport(reward);
            if (auto q = queue.lock()) q->post([] {});
        });
        payPending();
        RewardHandle = std::move(action);
    }
    void payPending() { payPendingReward(isRewarded, RewardHandle); }
    void stopListening() { reward_.detach(); }

private:
    RewardSubscription reward_;  // after isRewarded: it goes first, so no report outlives the flag
};

}  // namespace qm
