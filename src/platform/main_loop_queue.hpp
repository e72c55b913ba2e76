// MainLoopQueue: jobs handed to the main thread. Any thread may post; the engine drains it
// once per frame at step 4, just before the timed calls. SDK completions arrive this way.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ref.hpp"

namespace qm {

class MainLoopQueue {
public:
    // Runs `job` at the next drain. Thread-safe.
    void post(std::function<void()> job);
    // Runs `job` at the first drain at or after `unscaledTime` (the engine's real-time clock).
    void postAt(double unscaledTime, std::function<void()> job);
    // Runs `job` on `receiver` unless it is gone by then. Take the Ref on the main thread
    // before handing it to another thread: reading a component from a worker is not safe.
    template <class T>
    void postTo(Ref<T> receiver, std::function<void(T&)> job) {
        post([receiver, job = std::move(job)] {
            if (T* r = receiver.get()) job(*r);
        });
    }

    // Main thread: runs every job due at `unscaledTime`, in posting order for equal times.
    // Jobs posted while it runs wait for the next drain, so a job that posts again can't spin.
    void drain(double unscaledTime);
    std::size_t pending() const;
    // The earliest due time among the jobs not yet run (minus infinity for a plain post), or
    // none when the queue is empty.
    std::optional<double> nextDue() const;
    // Called after every post, on the posting thread: a front end whose loop sleeps while
    // nothing is due wakes it here. Set it before any other thread may post.
    void onPost(std::function<void()> wake);
    // Drops every job not yet run; the engine does this as it goes, since a job may hold the
    // queue itself (a completion that posts on) and would otherwise never be freed.
    void clear();

private:
    struct Job {
        double due;
        std::uint64_t seq;
        std::function<void()> run;
    };
    mutable std::mutex mutex_;
    std::function<void()> wake_;
    std::vector<Job> jobs_;
    std::uint64_t nextSeq_ = 0;
};

}  // namespace qm
