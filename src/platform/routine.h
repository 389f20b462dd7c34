#pragma once
// Timed routines on C++20 coroutines. A routine is a member function returning `routine`,
// started with component::start_routine; it runs at once up to its first co_await.
// Parameters must be taken by value: a reference dangles after the first wait.
#include <coroutine>
#include <cstdint>
#include <exception>

#include "platform/object_pool.h"

namespace lf {

class routine {
public:
    // Its frame comes from the pool: a battle starts and ends routines all the time.
    struct promise_type : pooled {
        uint32_t slot = 0;  // scheduler slot, set when started
        routine get_return_object() {
            return routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using handle = std::coroutine_handle<promise_type>;

    routine(routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    routine& operator=(routine&&) = delete;
    ~routine() {
        if (h_) h_.destroy();
    }
    /// Gives up ownership of the coroutine frame (to the scheduler).
    handle release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }

private:
    explicit routine(handle h) : h_(h) {}
    handle h_;
};

/// `co_await seconds(t)`: resumes once `t` seconds of game (scaled) time have passed.
struct seconds {
    double duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(routine::handle h) const;
    void await_resume() const noexcept {}
};

/// `co_await end_of_frame()`: resumes after this frame has been drawn.
struct end_of_frame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(routine::handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace lf
