// The simulated analytics service and its double. Each check gets a worker thread of its own,
// joined at the latest when the service goes.
#include "services/analytics.hpp"

namespace qm {

std::string_view dependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

void AnalyticsRecord::check() {
    std::lock_guard lock(mutex_);
    ++checks_;
}

void AnalyticsRecord::collection(bool on) {
    std::lock_guard lock(mutex_);
    switches_.push_back(on);
}

int AnalyticsRecord::checks() const {
    std::lock_guard lock(mutex_);
    return checks_;
}

std::vector<bool> AnalyticsRecord::switches() const {
    std::lock_guard lock(mutex_);
    return switches_;
}

// ---------------------------------------------------------------- simulated

void SimulatedAnalytics::checkAndFixDependencies(CheckDone onDone) {
    record_.check();
    DependencyStatus found = status_;
    WorkerThread worker([onDone = std::move(onDone), found] {
        if (onDone) onDone(found);
    });
    // NOTE: in step, the caller waits for the worker, so what it posts reaches the main loop
    // at the same frame however busy the machine is; the answer still comes off the main thread.
    if (timing_ == Timing::InStep) {
        worker.join();
        return;
    }
    std::lock_guard lock(workersMutex_);
    workers_.push_back(std::move(worker));
}

void SimulatedAnalytics::setCollectionEnabled(bool on) {
    record_.collection(on);
    enabled_ = on;
}

void SimulatedAnalytics::waitForChecks() {
    std::vector<WorkerThread> done;
    {
        std::lock_guard lock(workersMutex_);
        done.swap(workers_);
    }
    for (auto& t : done) t.join();
}

// ---------------------------------------------------------------- scripted

void ScriptedAnalytics::checkAndFixDependencies(CheckDone onDone) {
    record_.check();
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(onDone));
}

void ScriptedAnalytics::setCollectionEnabled(bool on) {
    record_.collection(on);
    enabled_ = on;
}

std::size_t ScriptedAnalytics::pendingChecks() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

void ScriptedAnalytics::complete(DependencyStatus status) {
    std::vector<CheckDone> answer;
    {
        std::lock_guard lock(mutex_);
        answer.swap(waiting_);
    }
    WorkerThread([&answer, status] {
        for (auto& f : answer)
            if (f) f(status);
    }).join();
}

}  // namespace qm
