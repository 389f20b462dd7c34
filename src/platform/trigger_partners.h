#pragma once
// What the trigger reports keep on a collider: the colliders it touches now, so that a collider
// switched off finds its pairs at once (bullets come and go in every step of a large battle).
#include <cstdint>
#include <vector>

namespace lf {

template <class C>
class trigger_pairs;

/// Where on an object's list of components those that listen to a report lie, [first, end):
/// a stay reads only those (each component read costs a cache miss in a large battle). Lists
/// only grow, so the range stays true until a component joins.
struct trigger_listeners {
    static constexpr uint8_t to_the_end = 255;
    uint8_t first = 0, end = 0;
    explicit operator bool() const { return first != end; }
};

template <class C>
class trigger_partners {
    friend class trigger_pairs<C>;
    mutable std::vector<const C*> partners_;  // kept by the enters and exits of trigger_pairs
    // The stay listeners of the collider's object, once read: a pair that begins then reads
    // the collider alone, not its object and components. Forgotten when a listener joins.
    mutable trigger_listeners stays_{};
    mutable bool stays_known_ = false;
};

}  // namespace lf
