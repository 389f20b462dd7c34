#pragma once
// The components that one per-frame hook runs on, in the order they woke. A destroyed one
// leaves a hole, closed once the holes are a quarter of the list: taking each out at once cost
// a pass over the whole list in every frame in which a bullet ended.
#include <cstddef>
#include <vector>

#include "platform/component.h"

namespace lf {

class frame_list {
public:
    /// `which` is this list's place among a component's slots (one for each list).
    explicit frame_list(size_t which) : which_(which) {}
    void add(component& c);
    /// `c` must be in the list.
    void remove(const component& c);
    /// Closes the holes once they are many; never while a pass runs over the list.
    void tidy();
    /// In waking order; a hole reads as null.
    const std::vector<component*>& items() const { return items_; }

private:
    std::vector<component*> items_;
    size_t holes_ = 0;
    size_t which_;
};

}  // namespace lf
