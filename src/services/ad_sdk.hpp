// The ad SDK the game reaches through the engine: initialisation, request configuration,
// requests with extras, and one ad object per format. Implementations: SimulatedAdSdk (our
// house-ad network, ad_sdk_simulated.hpp) and ScriptedAdSdk (the test double).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.hpp"
#include "services/ad_network.hpp"
#include "services/ad_sdk_event.hpp"

namespace qm {

class Engine;
class AdSdk;

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, Banner, AppOpen };
std::string_view adFormatName(AdFormat format);  // "Interstitial", "RewardedInterstitial", ...

struct AdError {
    enum Code {
        Internal = 0,
        InvalidRequest = 1,
        Network = 2,
        NoFill = 3,
        NotReady = 4,
        AlreadyUsed = 5,
        OtherAdShowing = 6
    };
    int code = Internal;
    std::string message;
};

struct AdReward {
    std::string type;  // "coins"
    double amount = 0;
};

struct AdapterStatus {
    enum class State { NotReady, Ready };
    State state = State::NotReady;
    std::string description;
    int latencyMs = 0;  // how long the adapter took to start
};
using AdapterStatusMap = std::map<std::string, AdapterStatus>;

// Applies to every request made after it is set; set it before initialising.
struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

class AdRequest {
public:
    AdRequest() = default;
    static AdRequest withExtra(std::string key, std::string value) {
        return AdRequest().addExtra(std::move(key), std::move(value));
    }
    AdRequest& addExtra(std::string key, std::string value) {
        extras_[std::move(key)] = std::move(value);
        return *this;
    }
    const std::map<std::string, std::string>& extras() const { return extras_; }

private:
    std::map<std::string, std::string> extras_;
};

// Banner sizes in density-independent units; the reference screen is 400 of them wide.
inline constexpr float kReferencePixelsPerDp = 2.7f;
struct BannerSize {
    int widthDp = 320;  // 0: the full width of the screen
    int heightDp = 50;
    static BannerSize banner() { return {320, 50}; }
    static BannerSize largeBanner() { return {320, 100}; }
    static BannerSize mediumRectangle() { return {300, 250}; }
    static BannerSize smartBanner() { return {0, 63}; }  // full width, the adaptive height of a phone
    bool fullWidth() const { return widthDp <= 0; }
    Vec2 referencePixels() const;
    friend bool operator==(BannerSize, BannerSize) = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class ScreenOrientation { Portrait, Landscape };

// The published test units of our house network: they always fill.
namespace TestAdUnits {
inline constexpr const char* kInterstitial = "house-test-interstitial";
inline constexpr const char* kRewarded = "house-test-rewarded";
inline constexpr const char* kRewardedInterstitial = "house-test-rewarded-interstitial";
inline constexpr const char* kBanner = "house-test-banner";
inline constexpr const char* kAppOpen = "house-test-app-open";
}  // namespace TestAdUnits

// One ad object of one format, made by the SDK. Attach handlers, then load. Every event
// arrives on the main loop, except earnedReward of the rewarded formats, which fires on an
// SDK thread: hand it to the main thread through an atomic flag.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    enum class State { Idle, Loading, Loaded, FailedToLoad, Showing, Used, Destroyed };
    struct Key {  // only the SDK makes ad objects
    private:
        friend class AdSdk;
        Key() = default;
    };

    AdObject(Key, AdFormat format, std::weak_ptr<AdSdk> sdk) : format_(format), sdk_(std::move(sdk)) {}
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }  // of the latest load
    State state() const { return state_; }
    bool isLoaded() const { return state_ == State::Loaded; }
    bool destroyed() const { return state_ == State::Destroyed; }

    // A new load replaces a loaded ad or one still loading (whose answer is then dropped);
    // an ad on screen refuses it. Answers: loaded or failedToLoad.
    void load(const std::string& unitId, const AdRequest& request);
    // Drops every handler and what the object holds; later calls are recorded and do nothing.
    void destroy();

    AdEvent<> loaded;
    AdEvent<const AdError&> failedToLoad;

protected:
    std::shared_ptr<AdSdk> sdk() const { return sdk_.lock(); }
    void record(const std::string& verb, std::map<std::string, std::string> extras = {}) const;
    void setState(State s) { state_ = s; }
    virtual void clearHandlers();

private:
    friend class AdSdk;
    AdFormat format_;
    std::weak_ptr<AdSdk> sdk_;
    std::string unitId_;
    State state_ = State::Idle;
    std::uint64_t ticket_ = 0;  // tells the answer of the latest load from older ones
};

class FullScreenAd : public AdObject {
public:
    using AdObject::AdObject;
    // Shows a loaded ad once. Answers: opened, later closed; or failedToShow.
    void show();

    AdEvent<> opened;
    AdEvent<> closed;
    AdEvent<const AdError&> failedToShow;

protected:
    void clearHandlers() override;
};

class InterstitialAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
};

class AppOpenAd : public FullScreenAd {
public:
    AppOpenAd(Key k, std::weak_ptr<AdSdk> sdk, ScreenOrientation o)
        : FullScreenAd(k, AdFormat::AppOpen, std::move(sdk)), orientation_(o) {}
    ScreenOrientation orientation() const { return orientation_; }

private:
    ScreenOrientation orientation_;
};

// Rewarded and rewarded-interstitial ads: earnedReward fires at the end of the ad, on an SDK
// thread, at most once per show.
class RewardingAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    AdEvent<const AdReward&> earnedReward;

protected:
    void clearHandlers() override;
};

class RewardedAd : public RewardingAd {
public:
    using RewardingAd::RewardingAd;
};

class RewardedInterstitialAd : public RewardingAd {
public:
    using RewardingAd::RewardingAd;
};

// A banner view: once loaded it puts itself on screen in its slot, unless hidden.
class BannerView : public AdObject {
public:
    BannerView(Key k, std::weak_ptr<AdSdk> sdk, BannerSize size, AdPosition position)
        : AdObject(k, AdFormat::Banner, std::move(sdk)), size_(size), position_(position) {}
    ~BannerView() override;

    BannerSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool visible() const { return visible_; }
    bool onScreen() const { return visible_ && isLoaded(); }
    void show();
    void hide();

private:
    BannerSize size_;
    AdPosition position_;
    bool visible_ = true;
};

class AdSdk : public std::enable_shared_from_this<AdSdk> {
public:
    virtual ~AdSdk() = default;
    // Called once when an engine takes this service.
    virtual void bind(Engine&) {}

    // Starts the SDK; onComplete receives every adapter's status, on the main loop. Each call
    // answers once.
    virtual void initialize(std::function<void(const AdapterStatusMap&)> onComplete) = 0;
    virtual void setRequestConfiguration(const RequestConfiguration& config) = 0;
    virtual RequestConfiguration requestConfiguration() const = 0;

    std::shared_ptr<InterstitialAd> createInterstitial();
    std::shared_ptr<RewardedAd> createRewarded();
    std::shared_ptr<RewardedInterstitialAd> createRewardedInterstitial();
    std::shared_ptr<BannerView> createBanner(BannerSize size, AdPosition position);
    std::shared_ptr<AppOpenAd> createAppOpen(ScreenOrientation orientation = ScreenOrientation::Portrait);

    // Loads with one completion that gets the ad, or none and the error; on the main loop.
    template <class Ad>
    using Delivered = std::function<void(std::shared_ptr<Ad> ad, const std::optional<AdError>& error)>;
    void loadRewardedInterstitial(const std::string& unitId, const AdRequest& request,
                                  Delivered<RewardedInterstitialAd> done);
    void loadAppOpen(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                     Delivered<AppOpenAd> done);

protected:
    friend class AdObject;
    friend class FullScreenAd;
    friend class BannerView;

    // What ad objects ask of the network behind them; main thread.
    virtual void startLoad(const std::shared_ptr<AdObject>& ad, std::uint64_t ticket,
                           const AdRequest& request) = 0;
    virtual void present(const std::shared_ptr<FullScreenAd>& ad) = 0;  // the ad is loaded
    virtual void bannerVisibilityChanged(BannerView& banner) = 0;
    virtual void release(AdObject& ad) = 0;            // destroyed, or a banner let go of
    virtual void record(AdCall call) = 0;              // every call the game makes
    virtual void post(std::function<void()> job) = 0;  // to the main loop

    // Answers handed back to ad objects; main thread, except reportReward (any thread).
    static void finishLoad(AdObject& ad, std::uint64_t ticket, const std::optional<AdError>& error);
    static void reportOpened(FullScreenAd& ad);
    static void reportClosed(FullScreenAd& ad);
    static void reportShowFailed(FullScreenAd& ad, const AdError& error);
    static void reportReward(RewardingAd& ad, const AdReward& reward);
    static std::uint64_t ticketOf(const AdObject& ad) { return ad.ticket_; }

private:
    template <class T, class... A>
    std::shared_ptr<T> make(A&&... args);
    template <class Ad>
    void loadAndDeliver(std::shared_ptr<Ad> ad, const std::string& unitId, const AdRequest& request,
                        Delivered<Ad> done);

    std::vector<std::shared_ptr<AdObject>> delivering_;  // held until their completion has run
};

}  // namespace qm
