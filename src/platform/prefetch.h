#pragma once
// Passes over every collider, body or pair of a large battle read objects spread over the heap,
// and each read waits on memory: asking for the objects a few places ahead lets those waits
// overlap. Prefetching never faults, so a null pointer is harmless.
#include <cstddef>

namespace lf {

/// How many places ahead a pass asks for what it will read: far enough for the loads to arrive,
/// near enough that they are still cached when reached.
constexpr size_t prefetch_ahead = 8;

/// Starts loading the `lines` cache lines from `p` on.
inline void prefetch(const void* p, int lines = 1) {
    for (int i = 0; i < lines; ++i) __builtin_prefetch(static_cast<const char*>(p) + 64 * i);
}

}  // namespace lf
