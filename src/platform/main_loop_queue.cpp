// The main-loop queue: a locked list, taken out whole before the jobs run so that a job may
// post (or an SDK thread post meanwhile) without holding the lock.
#include "platform/main_loop_queue.hpp"

#include <algorithm>
#include <limits>

namespace qm {

namespace {
constexpr double kDueEpsilon = 1e-6;  // 30 steps of 1/60 s must count as half a second
}

void MainLoopQueue::post(std::function<void()> job) {
    postAt(-std::numeric_limits<double>::infinity(), std::move(job));
}

void MainLoopQueue::postAt(double unscaledTime, std::function<void()> job) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({unscaledTime, nextSeq_++, std::move(job)});
        wake = wake_;
    }
    if (wake) wake();  // outside the lock: a wake may look at the queue
}

std::optional<double> MainLoopQueue::nextDue() const {
    std::lock_guard lock(mutex_);
    if (jobs_.empty()) return std::nullopt;
    double due = jobs_.front().due;
    for (const Job& j : jobs_) due = std::min(due, j.due);
    return due;
}

void MainLoopQueue::onPost(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void MainLoopQueue::drain(double unscaledTime) {
    std::vector<Job> due;
    {
        std::lock_guard lock(mutex_);
        auto notDue = std::stable_partition(
            jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.due <= unscaledTime + kDueEpsilon; });
        due.assign(std::make_move_iterator(jobs_.begin()), std::make_move_iterator(notDue));
        jobs_.erase(jobs_.begin(), notDue);
    }
    std::sort(due.begin(), due.end(),
              [](const Job& a, const Job& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (Job& j : due) j.run();
}

std::size_t MainLoopQueue::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void MainLoopQueue::clear() {
    std::vector<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(jobs_);
    }  // the jobs are freed outside the lock: their captures may post or clear again
}

}  // namespace qm
