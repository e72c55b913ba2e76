// Shared pieces of the ad format loaders.
#include "ads/ad_loader_common.hpp"

#include "ads/ads_manager_wrapper.hpp"
#include "platform/log.hpp"
#include "progress/prefmanager.hpp"

namespace qm {

void adLog(const std::string& line) {
    if (AdsManagerWrapper* m = AdsManagerWrapper::Instance.get())
        m->Log(line);
    else
        debugLog(line);
}

void markAdShown() {
    if (AdsManagerWrapper* m = AdsManagerWrapper::Instance.get()) m->AdShown = true;
}

bool personalisedAdsAllowed() {
    return readInt(keys::GDPR) == 1 && readInt(keys::IntKey{keys::NPAValue, 0}) == 1;
}

AdRequest consentRequest(bool personalised) { return AdRequest::withExtra("npa", personalised ? "0" : "1"); }

int nextUnitAfterFailure(int adCount, const std::vector<std::string>& units) {
    // With three units, a failure at index 1 gives 2 and one at index 2 gives -1; an empty list
    // gives -1 from index 0.
    return adCount + 1 < static_cast<int>(units.size()) ? adCount + 1 : -1;
}

void RewardSubscription::attach(const std::shared_ptr<RewardingAd>& ad,
                                std::function<void(const AdReward&)> onReport) {
    // Attaching the ad already held keeps its first handler; the new onReport is dropped.
    if (ad == ad_) return;
    // Must run before ad_ is replaced, because detach unsubscribes through the old ad_.
    detach();
    ad_ = ad;
    if (ad_) sub_ = ad_->earnedReward.subscribe(std::move(onReport));
}

void RewardSubscription::detach() {
    // Both members are cleared afterwards, so a repeated call, such as the destructor's, does
    // nothing.
    if (ad_ && sub_) ad_->earnedReward.unsubscribe(sub_);
    ad_.reset();
    sub_ = {};
}

}  // namespace qm
