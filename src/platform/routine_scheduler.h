#pragma once
// Owns the suspended routines: waits in game time, waits for the end of the frame, and the
// routines of each object, which end with it.
#include <cstdint>
#include <queue>
#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"

namespace lf {

class routine_scheduler {
public:
    ~routine_scheduler();
    /// Takes a new routine of `owner`, runs it to its first wait; returns its slot.
    void start(routine r, game_object& owner);
    /// Called by `seconds` and `end_of_frame` while the routine is suspending.
    void wait_until(uint32_t slot, double wake_time);
    void wait_end_of_frame(uint32_t slot);
    /// Resumes every routine whose wait ends at or before `now` (newly scheduled ones wait).
    void resume_due(double now);
    void resume_end_of_frame();
    /// Ends (destroys) every routine of `owner`; a running one ends at its next wait.
    void end_all_of(game_object& owner);
    size_t live_count() const { return live_; }
    double now() const { return now_; }
    void set_now(double now) { now_ = now; }

private:
    struct slot {
        routine::handle handle;
        object_ref owner;
        uint32_t generation = 1;
        bool running = false, ended = false;
    };
    struct timed {
        double wake;
        uint64_t order;
        uint32_t slot, generation;
        bool operator>(const timed& o) const {
            return wake != o.wake ? wake > o.wake : order > o.order;
        }
    };
    struct pending {
        uint32_t slot, generation;
    };
    void resume(uint32_t index);
    void release(uint32_t index);

    std::vector<slot> slots_;
    std::vector<uint32_t> free_;
    std::priority_queue<timed, std::vector<timed>, std::greater<>> timed_;
    std::vector<pending> end_of_frame_, due_;
    uint64_t order_ = 0;
    size_t live_ = 0;
    double now_ = 0;
};

}  // namespace lf
