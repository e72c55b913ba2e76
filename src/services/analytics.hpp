// The analytics service: an asynchronous dependency check that completes on a worker thread,
// and the collection switch. SimulatedAnalytics is the default; ScriptedAnalytics the double.
// The check's completion runs off the main thread: post what it does to the main loop.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/worker_thread.hpp"

namespace qm {

class Engine;

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
std::string_view dependencyStatusName(DependencyStatus status);  // "UnavailableMissing", ...

class Analytics {
public:
    using CheckDone = std::function<void(DependencyStatus)>;

    virtual ~Analytics() = default;
    virtual void bind(Engine&) {}
    // Checks, and where it can repairs, what the service needs; onDone runs on a worker thread.
    virtual void checkAndFixDependencies(CheckDone onDone) = 0;
    // Thread-safe.
    virtual void setCollectionEnabled(bool on) = 0;
    virtual bool collectionEnabled() const = 0;
};

// What a service was asked, for tests: checks started and every collection switch, in order.
class AnalyticsRecord {
public:
    void check();
    void collection(bool on);
    int checks() const;
    std::vector<bool> switches() const;

private:
    mutable std::mutex mutex_;
    int checks_ = 0;
    std::vector<bool> switches_;
};

class SimulatedAnalytics : public Analytics {
public:
    // When a check's worker answers.
    enum class Timing {
        InStep,    // waited for at once: the answer is posted before the next frame, on any machine
        Threaded,  // whenever the worker gets to run (the window)
    };
    explicit SimulatedAnalytics(DependencyStatus status = DependencyStatus::Available,
                                Timing timing = Timing::InStep)
        : status_(status), timing_(timing) {}
    ~SimulatedAnalytics() override { waitForChecks(); }

    void setDependencyStatus(DependencyStatus s) { status_ = s; }  // what later checks find
    void checkAndFixDependencies(CheckDone onDone) override;
    void setCollectionEnabled(bool on) override;
    bool collectionEnabled() const override { return enabled_; }
    const AnalyticsRecord& record() const { return record_; }
    // Joins every worker started so far (tests, and the destructor).
    void waitForChecks();

private:
    std::atomic<DependencyStatus> status_;
    Timing timing_;
    std::atomic<bool> enabled_{false};
    AnalyticsRecord record_;
    std::mutex workersMutex_;
    std::vector<WorkerThread> workers_;
};

// The double: checks wait until complete() answers them.
class ScriptedAnalytics : public Analytics {
public:
    void checkAndFixDependencies(CheckDone onDone) override;
    void setCollectionEnabled(bool on) override;
    bool collectionEnabled() const override { return enabled_; }
    const AnalyticsRecord& record() const { return record_; }

    std::size_t pendingChecks() const;
    // Answers every waiting check from a worker thread, as the real service does, and waits
    // for that thread before returning.
    void complete(DependencyStatus status);

private:
    std::atomic<bool> enabled_{false};
    AnalyticsRecord record_;
    mutable std::mutex mutex_;
    std::vector<CheckDone> waiting_;
};

}  // namespace qm
