#pragma once
// The copies a spawner has made that still exist, held against an optional limit, so that a
// battle left running does not grow without bound.
#include <algorithm>
#include <vector>

#include "platform/game_object.h"
#include "platform/handle.h"

namespace lf {

class copy_limit {
public:
    /// Whether one more copy may be made: `limit` 0 (or less) means no limit.
    bool allows(int limit) {
        if (limit <= 0) return true;
        // A destroyed copy gives its place back.
        std::erase_if(copies_, [](const object_ref& c) { return !c; });
        return copies_.size() < static_cast<size_t>(limit);
    }
    /// Counts `copy` (nullptr: nothing was made).
    void add(game_object* copy) {
        if (copy) copies_.emplace_back(copy);
    }

private:
    std::vector<object_ref> copies_;
};

}  // namespace lf
