// WorkerThread: work that a handset's service does on a thread of its own. A build without
// threads (QM_NO_THREADS, the browser's) runs it at once on the calling thread, which there is
// the main loop; what the work posts reaches the main loop the same way either way.
#pragma once
#include <utility>
#ifndef QM_NO_THREADS
#include <thread>
#endif

namespace qm {

class WorkerThread {
public:
    template <class F>
    explicit WorkerThread(F&& work) {
#ifdef QM_NO_THREADS
        std::forward<F>(work)();
#else
        thread_ = std::thread(std::forward<F>(work));
#endif
    }
    WorkerThread(WorkerThread&&) noexcept = default;
    WorkerThread& operator=(WorkerThread&&) noexcept = default;
    ~WorkerThread() { join(); }

    // Waits for the work to end (at once without threads, where it has ended already).
    void join() {
#ifndef QM_NO_THREADS
        if (thread_.joinable()) thread_.join();
#endif
    }

private:
#ifndef QM_NO_THREADS
    std::thread thread_;
#endif
};

}  // namespace qm
