#include "platform/frozen_clock.h"

#include <dlfcn.h>

#include <ctime>

namespace {

thread_local const timeval* frozen_at = nullptr;

int read_real_clock(timeval* tv, void* tz) {
    using clock_read = int (*)(timeval*, void*);
    // The C library's, next after this program's own in the search order.
    static const auto real = reinterpret_cast<clock_read>(dlsym(RTLD_NEXT, "gettimeofday"));
    if (real) return real(tv, tz);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    *tv = {now.tv_sec, now.tv_nsec / 1000};
    return 0;
}

}  // namespace

// Stands for the C library's in the whole process: the dynamic linker binds the libraries'
// calls (Box2D's among them) to the program's own definition.
extern "C" int gettimeofday(timeval* __restrict tv, void* __restrict tz) noexcept {
    if (frozen_at && !tz) {
        *tv = *frozen_at;
        return 0;
    }
    return read_real_clock(tv, tz);
}

namespace lf {

frozen_clock::frozen_clock() : outer_(frozen_at) {
    if (outer_) at_ = *outer_;
    else read_real_clock(&at_, nullptr);
    frozen_at = &at_;
}

frozen_clock::~frozen_clock() { frozen_at = outer_; }

}  // namespace lf
