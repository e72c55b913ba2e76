// AdEvent: the events of ad objects and of the cross-network package. A handler may
// subscribe or unsubscribe handlers while the event fires, and an SDK thread may fire it:
// once unsubscribe returns, the handler is not running and will not run again.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qm {

// The handle subscribe hands back; empty once unsubscribed.
struct Subscription {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    AdEvent() = default;
    AdEvent(const AdEvent&) = delete;
    AdEvent& operator=(const AdEvent&) = delete;

    Subscription subscribe(Handler handler) {
        std::lock_guard lock(mutex_);
        entries_.push_back({++lastId_, std::make_shared<Handler>(std::move(handler))});
        return {lastId_};
    }
    void unsubscribe(Subscription& s) {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [&](const Entry& e) { return e.id == s.id; });
        s = {};
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }
    std::size_t subscribers() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

    // Calls the handlers subscribed when it begins, skipping any removed meanwhile. The lock
    // is held throughout (it is recursive, so handlers may edit the list): that is what makes
    // an unsubscribe on another thread wait for a handler that is running.
    void fire(const Args&... args) {
        std::lock_guard lock(mutex_);
        std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot)
            if (subscribed(e.id)) (*e.handler)(args...);
    }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;  // shared, so a handler that unsubscribes itself lives on
    };
    bool subscribed(std::uint64_t id) const {
        return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    }

    mutable std::recursive_mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t lastId_ = 0;
};

}  // namespace qm
