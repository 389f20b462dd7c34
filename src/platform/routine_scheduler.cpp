/*
 * Keeps coroutine frames in reusable slots and resumes them from two queues, one ordered by wake
 * time and one for the end of the frame. An awaiter queues its slot's index with the current
 * generation; release() raises that generation, so entries left behind by an ended routine no
 * longer match and are skipped, even if the slot is in use again.
 */
#include "platform/routine_scheduler.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/world.h"

namespace lf {

routine_scheduler::~routine_scheduler() {
    for (auto& s : slots_)
        if (s.handle) s.handle.destroy();
}

void routine_scheduler::start(routine r, game_object& owner) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slot& s = slots_[index];
    s.handle = r.release();
    s.owner = &owner;
    s.ended = false;
    s.handle.promise().slot = index;
    ++live_;
    // Attached before the first run, since the routine may finish in it and release() then
    // detaches it.
    world::attach_routine(owner, index);
    resume(index);
}

void routine_scheduler::resume(uint32_t index) {
    slots_[index].running = true;
    slots_[index].handle.resume();
    slot& s = slots_[index];  // the vector may have grown meanwhile
    s.running = false;
    if (s.ended || s.handle.done()) release(index);
}

void routine_scheduler::release(uint32_t index) {
    slot& s = slots_[index];
    auto h = s.handle;
    if (game_object* o = s.owner.get()) world::detach_routine(*o, index);
    s.handle = nullptr;
    s.owner = nullptr;
    s.ended = false;
    ++s.generation;
    free_.push_back(index);
    --live_;
    // Last, because destructors in the frame may call back into the scheduler; by now the slot is
    // consistent and no longer used here.
    h.destroy();
}

void routine_scheduler::wait_until(uint32_t index, double wake_time) {
    timed_.push({wake_time, order_++, index, slots_[index].generation});
}

void routine_scheduler::wait_end_of_frame(uint32_t index) {
    end_of_frame_.push_back({index, slots_[index].generation});
}

void routine_scheduler::resume_due(double now) {
    now_ = now;
    due_.clear();
    // Due entries are collected before any runs, so a routine that waits for 0 seconds again
    // resumes at the next call instead of looping here.
    while (!timed_.empty() && timed_.top().wake <= now) {
        due_.push_back({timed_.top().slot, timed_.top().generation});
        timed_.pop();
    }
    for (auto [index, generation] : due_)
        if (slots_[index].generation == generation && slots_[index].handle) resume(index);
}

void routine_scheduler::resume_end_of_frame() {
    due_.swap(end_of_frame_);
    end_of_frame_.clear();
    for (auto [index, generation] : due_)
        if (slots_[index].generation == generation && slots_[index].handle) resume(index);
    due_.clear();
}

void routine_scheduler::end_all_of(game_object& owner) {
    auto indices = world::routines_of(owner);
    for (uint32_t index : indices) {
        slot& s = slots_[index];
        // A running coroutine must not be destroyed from inside itself; resume() releases it once
        // it suspends.
        if (s.running)
            s.ended = true;
        else
            release(index);
    }
}

void seconds::await_suspend(routine::handle h) const {
    auto& sched = world::current().routines();
    sched.wait_until(h.promise().slot, sched.now() + duration);
}

void end_of_frame::await_suspend(routine::handle h) const {
    world::current().routines().wait_end_of_frame(h.promise().slot);
}

}  // namespace lf
