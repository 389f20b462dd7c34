#pragma once
// Two colliders found touching in a physics step, with their ids as the finder had them at hand
// (the reports order pairs by id, and reading them from the colliders costs a load each).
#include <cstdint>

namespace lf {

template <class C>
struct touching_pair {
    C *a, *b;
    uint64_t id_a, id_b;
};

}  // namespace lf
