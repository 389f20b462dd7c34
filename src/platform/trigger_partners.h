#pragma once
// What the trigger reports keep on a collider: the colliders it touches now, so that a collider
// switched off finds its pairs at once (bullets come and go in every step of a large battle).
#include <vector>

namespace lf {

template <class C>
class trigger_pairs;

template <class C>
class trigger_partners {
    friend class trigger_pairs<C>;
    mutable std::vector<const C*> partners_;  // kept by the enters and exits of trigger_pairs
};

}  // namespace lf
