// Routine: a stepwise routine written as a C++20 coroutine. It runs its first step at once
// when started on a component and resumes on later frames at the waits it awaits:
//   co_await nextFrame();  co_await endOfFrame();  co_await seconds(1.5f);  co_await Other();
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace qm {

class Routine {
public:
    enum class Wait { None, NextFrame, EndOfFrame, Seconds, Child };

    struct promise_type {
        Wait wait = Wait::None;
        double seconds = 0;                         // game-time wait length
        std::coroutine_handle<promise_type> child;  // nested routine being awaited
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // An ended routine stays suspended; drive() then carries on with the one awaiting it.
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto parent = h.promise().parent) {
                    parent.promise().wait = Wait::None;
                    parent.promise().child = {};
                }
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { destroy(); }

    Handle handle() const { return handle_; }
    bool done() const { return !handle_ || handle_.done(); }
    // Resumes `h` and runs on until a routine waits for a frame or for time: into a routine
    // it starts awaiting, and back out to the one awaiting a routine that ended. A loop rather
    // than handles handed from one routine to the next, so that no tail call is needed.
    static void drive(Handle h) {
        while (h) {
            h.resume();
            if (!h.done()) {
                if (h.promise().wait != Wait::Child) return;
                h = h.promise().child;  // newly awaited: its first step runs now
                continue;
            }
            h = h.promise().parent;  // its parent's wait was cleared at the final suspend
        }
    }
    // The innermost routine that is actually waiting (a nested one, or this one).
    Handle leaf() const {
        Handle h = handle_;
        while (h && h.promise().wait == Wait::Child && h.promise().child) h = h.promise().child;
        return h;
    }

    // Awaiting a routine from inside another runs it nested; the outer one resumes when
    // the inner one ends. drive() starts the inner one as soon as the outer one suspends.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(Handle outer) noexcept {
        outer.promise().wait = Wait::Child;
        outer.promise().child = handle_;
        handle_.promise().parent = outer;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// A started routine, for stopping it by hand.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
struct WaitAwaiter {
    Routine::Wait wait;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = wait;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter nextFrame() { return {Routine::Wait::NextFrame}; }
inline detail::WaitAwaiter endOfFrame() { return {Routine::Wait::EndOfFrame}; }
inline detail::WaitAwaiter seconds(double s) { return {Routine::Wait::Seconds, s}; }

}  // namespace qm
