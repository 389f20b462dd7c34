#pragma once
// Box2D reads the wall clock (gettimeofday) around every island it solves and every time of
// impact it works out, for profile figures the engine never reads: some 1,700 reads in a step of
// 300 walking fighters, a tenth to a sixth of that step here. While a `frozen_clock` lives, gettimeofday
// on its thread answers the time at which it began; other threads, and this one once it ends,
// read the real clock.
#include <sys/time.h>

namespace lf {

class frozen_clock {
public:
    frozen_clock();
    ~frozen_clock();
    frozen_clock(const frozen_clock&) = delete;
    frozen_clock& operator=(const frozen_clock&) = delete;

private:
    timeval at_{};
    const timeval* outer_;  // a clock frozen around this one
};

}  // namespace lf
