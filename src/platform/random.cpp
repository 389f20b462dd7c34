#include "platform/random.h"

#include <cmath>
#include <random>

namespace lf::random {
namespace {

constexpr uint64_t default_seed = 0x4C454447'45464952ull;

std::mt19937_64& engine() {
    static std::mt19937_64 e{default_seed};
    return e;
}

}  // namespace

void seed(uint64_t s) {
    engine().seed(s);
}

int range(int a, int b) {
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b - 1)(engine());
}

float range(float a, float b) {
    // t takes 2^53 + 1 evenly spaced values including 0 and 1; lerp is exact at both ends,
    // so a and b themselves can come out (a half-open draw would never give b).
    constexpr uint64_t steps = uint64_t{1} << 53;
    const uint64_t u = std::uniform_int_distribution<uint64_t>(0, steps)(engine());
    const double t = static_cast<double>(u) / static_cast<double>(steps);
    return static_cast<float>(std::lerp(static_cast<double>(a), static_cast<double>(b), t));
}

}  // namespace lf::random
