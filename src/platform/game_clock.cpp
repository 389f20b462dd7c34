#include "platform/game_clock.h"

#include <algorithm>
#include <cmath>

namespace lf {

int game_clock::begin_frame(double real_dt) {
    real_dt = std::clamp(real_dt, 0.0, max_frame);
    ++frames_;
    unscaled_delta_ = static_cast<float>(real_dt);
    unscaled_now_ += real_dt;
    double scaled = real_dt * scale_;
    delta_ = static_cast<float>(scaled);
    now_ += scaled;
    // Steps owed: whole fixed steps up to now, with a little slack for rounding so that
    // fifty frames of 0.02 s give exactly fifty steps.
    auto due = static_cast<uint64_t>(std::floor(now_ / fixed_step + 1e-7));
    auto owed = due > steps_done_ ? due - steps_done_ : 0;
    // Cap the catch-up: at most what one longest frame can owe.
    const uint64_t cap = static_cast<uint64_t>(max_frame / fixed_step) + 1;
    if (owed > cap) {
        steps_done_ = due - cap;
        owed = cap;
    }
    return static_cast<int>(owed);
}

void game_clock::enter_fixed_step() {
    in_fixed_ = true;
    ++steps_done_;
    fixed_now_ = static_cast<double>(steps_done_) * fixed_step;
}

}  // namespace lf
