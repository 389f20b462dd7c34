// Box2D times its islands with gettimeofday; the program's own definition answers those reads.
// Frozen, a library's timer on this thread stands still, and nothing else's does.
#include <box2d/b2_timer.h>
#include <gtest/gtest.h>
#include <sys/time.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/frozen_clock.h"

namespace {

// sleep_for waits at least the time asked, so 3 ms leaves a margin over the 2 ms expected of
// running timers.
void wait_a_little() { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

TEST(frozen_clock, a_library_timer_stands_still_on_the_frozen_thread_only) {
    {
        const lf::frozen_clock frozen;
        timeval read{};
        gettimeofday(&read, nullptr);
        // Comparing with the system clock shows that the frozen value is the real time of
        // freezing, not zero or a stale reading.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        EXPECT_LT(std::fabs(seconds(read) - std::chrono::duration<double>(now).count()), 1.0)
            << "frozen at the time it began";

        b2Timer timer;
        wait_a_little();
        // Exact equality holds because the timer's start and this read get the same frozen time.
        EXPECT_EQ(timer.GetMilliseconds(), 0.0f) << "Box2D's reads answer the frozen time";

        float elsewhere = 0;
        std::thread other([&] {
            b2Timer its_own;
            wait_a_little();
            elsewhere = its_own.GetMilliseconds();
        });
        // Joining first makes the plain float safe to read here without a lock.
        other.join();
        EXPECT_GE(elsewhere, 2.0f) << "another thread reads the real clock";

        {
            // A fresh reading here would let the 3 ms already waited show in the outer timer. Its
            // end must not thaw the clock either, which the check after the block covers.
            const lf::frozen_clock inner;
            EXPECT_EQ(timer.GetMilliseconds(), 0.0f) << "one frozen within keeps the outer's time";
        }
        EXPECT_EQ(timer.GetMilliseconds(), 0.0f) << "still frozen once the inner one ends";
    }
    b2Timer timer;
    wait_a_little();
    EXPECT_GE(timer.GetMilliseconds(), 2.0f) << "the real clock once it ends";
}

}  // namespace
