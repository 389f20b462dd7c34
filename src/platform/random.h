#pragma once
// The one shared random generator (a 64-bit Mersenne Twister). Game thread only.
#include <cstdint>

namespace lf::random {

/// Restarts the sequence; before the first call a fixed default seed is in use.
void seed(uint64_t s);
/// Uniform integer in a..b-1; a when b <= a.
int range(int a, int b);
/// Uniform value between a and b, both ends included.
float range(float a, float b);

}  // namespace lf::random
