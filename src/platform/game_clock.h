#pragma once
// Frame and game time. Game time follows the time scale; physics steps are counted in whole
// steps of fixed_step so their number never drifts.
#include <cstdint>

namespace lf {

class game_clock {
public:
    static constexpr double fixed_step = 0.02;
    /// Longest frame counted; a stall longer than this is not caught up.
    static constexpr double max_frame = 1.0 / 3.0;

    /// Starts a frame of `real_dt` unscaled seconds; returns the physics steps it owes.
    int begin_frame(double real_dt);
    /// Game seconds since the start (scaled).
    double now() const { return in_fixed_ ? fixed_now_ : now_; }
    /// Scaled duration of this frame, or of the physics step inside fixed updates.
    float delta() const { return in_fixed_ ? static_cast<float>(fixed_step) : delta_; }
    float unscaled_delta() const { return unscaled_delta_; }
    double unscaled_now() const { return unscaled_now_; }
    float scale() const { return scale_; }
    /// Sets the global time scale (pausing uses 0.000001); negative values count as 0.
    void set_scale(float s) { scale_ = s < 0 ? 0 : s; }
    uint64_t frame_count() const { return frames_; }
    void enter_fixed_step();
    void leave_fixed_step() { in_fixed_ = false; }
    bool in_fixed_step() const { return in_fixed_; }

private:
    double now_ = 0, unscaled_now_ = 0, fixed_now_ = 0;
    float delta_ = 0, unscaled_delta_ = 0, scale_ = 1;
    uint64_t steps_done_ = 0, frames_ = 0;
    bool in_fixed_ = false;
};

}  // namespace lf
