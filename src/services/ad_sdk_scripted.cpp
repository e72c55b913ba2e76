// The scripted ad SDK: a list of waiting answers that the test hands out.
#include "services/ad_sdk_scripted.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/main_loop_queue.hpp"

namespace qm {

// Until this runs there is no queue, and post() runs each job inside the caller instead of at a
// later drain.
void ScriptedAdSdk::bind(Engine& engine) { queue_ = engine.mainLoopQueue(); }

void ScriptedAdSdk::post(std::function<void()> job) {
    if (queue_)
        queue_->post(std::move(job));
    else
        job();
}

void ScriptedAdSdk::initialize(std::function<void(const AdapterStatusMap&)> onComplete) {
    record({"Initialize", "", {}});
    initWaiting_.push_back(std::move(onComplete));
}

void ScriptedAdSdk::setRequestConfiguration(const RequestConfiguration& config) {
    std::string ids;
    for (const auto& id : config.testDeviceIds) ids += (ids.empty() ? "" : ",") + id;
    record({"SetRequestConfiguration", "", {{"testDeviceIds", ids}}});
    requestConfig_ = config;
}

void ScriptedAdSdk::completeInitialization(const AdapterStatusMap& statuses) {
    // The list is emptied before the callbacks run, so one that calls initialize() again joins a
    // fresh list and waits for the next completion.
    auto waiting = std::exchange(initWaiting_, {});
    for (auto& f : waiting)
        if (f) f(statuses);
}

// ---------------------------------------------------------------- loads

void ScriptedAdSdk::startLoad(const std::shared_ptr<AdObject>& ad, std::uint64_t ticket, const AdRequest&) {
    // Keeps at most one waiting entry per ad, so an answer always carries the newest ticket.
    std::erase_if(pending_, [&](const Pending& p) { return p.ad.lock() == ad; });  // superseded
    pending_.push_back({ad, ticket});
    if (!autoAnswer_) return;
    // Copied now: a later setAutoAnswer() doesn't change the answer already posted for this load.
    bool fills = *autoAnswer_;
    // The queued job holds the ad weakly, so an ad its owner drops before the drain goes
    // unanswered.
    std::weak_ptr<AdObject> weakAd = ad;
    auto self = std::static_pointer_cast<ScriptedAdSdk>(shared_from_this());
    post([self, weakAd, fills] {
        if (auto a = weakAd.lock()) fills ? self->fill(*a) : self->failLoad(*a);
    });
}

std::vector<std::shared_ptr<AdObject>> ScriptedAdSdk::pendingLoads() const {
    std::vector<std::shared_ptr<AdObject>> out;
    for (const auto& p : pending_)
        if (auto a = p.ad.lock()) out.push_back(a);
    return out;
}

void ScriptedAdSdk::answer(AdObject& ad, const std::optional<AdError>& error) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const Pending& p) { return p.ad.lock().get() == &ad; });
    // An ad with no waiting load is ignored, so a second fill() in a row does nothing.
    if (it == pending_.end()) return;
    std::uint64_t ticket = it->ticket;
    // Erased before finishLoad(), because a handler that loads again changes pending_ and would
    // invalidate the iterator.
    pending_.erase(it);
    finishLoad(ad, ticket, error);
}

void ScriptedAdSdk::fill(AdObject& ad) { answer(ad, std::nullopt); }

void ScriptedAdSdk::failLoad(AdObject& ad, const std::string& message) {
    answer(ad, AdError{AdError::NoFill, message});
}

void ScriptedAdSdk::answerPending(bool fills) {
    // Walks a copy that keeps the ads alive. With auto-answer off, an ad that reloads from its
    // handler waits for the next call.
    for (auto& ad : pendingLoads()) fills ? fill(*ad) : failLoad(*ad);
}

void ScriptedAdSdk::release(AdObject& ad) {
    std::erase_if(pending_, [&](const Pending& p) { return p.ad.lock().get() == &ad; });
}

// ---------------------------------------------------------------- the ad on screen

void ScriptedAdSdk::present(const std::shared_ptr<FullScreenAd>& ad) {
    if (onScreen_) {
        // The refusal is posted and the first ad keeps the screen.
        post([ad] {
            reportShowFailed(*ad, {AdError::OtherAdShowing, "Another full-screen ad is on screen"});
        });
        return;
    }
    onScreen_ = ad;
}

void ScriptedAdSdk::open() {
    if (onScreen_) reportOpened(*onScreen_);
}

void ScriptedAdSdk::close() {
    // Cleared before the report, so a close handler can show the next ad without being refused by
    // present().
    if (auto ad = std::exchange(onScreen_, nullptr)) reportClosed(*ad);
}

void ScriptedAdSdk::failShow(const std::string& message) {
    if (auto ad = std::exchange(onScreen_, nullptr)) reportShowFailed(*ad, {AdError::Internal, message});
}

void ScriptedAdSdk::earnReward(const AdReward& reward) {
    // The cast gives null for an empty screen or an ad without rewards. The ad stays on screen
    // until close().
    if (auto r = std::dynamic_pointer_cast<RewardingAd>(onScreen_)) reportReward(*r, reward);
}

std::thread ScriptedAdSdk::earnRewardOnThread(const AdReward& reward) {
    auto r = std::dynamic_pointer_cast<RewardingAd>(onScreen_);
    // With nothing to reward the thread is empty, so check joinable() before joining.
    if (!r) return {};
    // The thread owns its share of the ad and a copy of the reward, so close() may run meanwhile.
    return std::thread([r, reward] { reportReward(*r, reward); });
}

}  // namespace qm
