#pragma once
// The active objects of one tag, bucketed by where they stand in the plane, so that a search
// for what lies near a point looks at a few cells instead of every object of the tag.
// world::grid_of_tag keeps one per tag, built again only after one of its objects changed.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace lf {

class game_object;

class tag_grid {
public:
    /// World units per cell side; searches within a few units read four to nine cells.
    static constexpr float cell_size = 8;

    /// Puts `objects` (the tag's active objects, in the tag index's order) in their cells.
    void build(const std::vector<game_object*>& objects);

    /// Calls `visit(object, position, rank)` on every object whose plane position lies within
    /// `radius` of `centre`, and on some a little farther; `rank` is its place in the tag index's
    /// order, the order in which a plain walk over the tag would meet it. Objects whose position
    /// is not a number (or is infinite) are never visited.
    template <class F>
    void visit_near(vec2 centre, float radius, F&& visit) const {
        if (!(radius >= 0)) return;
        // A little wider than asked, so that rounding in the cell numbers never loses an object.
        const double reach = static_cast<double>(radius) * 1.001 + 1e-3;
        const int64_t first_column = cell_of(centre.x - reach),
                      last_column = cell_of(centre.x + reach);
        const int64_t last_row = cell_of(centre.y + reach);
        for (int64_t row = cell_of(centre.y - reach); row <= last_row; ++row)
            for (auto it = first_at(row, first_column);
                 it != entries_.end() && it->row == row && it->column <= last_column; ++it)
                visit(it->object, it->at, it->rank);
    }

private:
    struct entry {
        int64_t row, column;
        uint32_t rank;
        vec2 at;
        game_object* object;
    };
    static int64_t cell_of(double coordinate);
    /// The first entry at or after the cell (row, column).
    std::vector<entry>::const_iterator first_at(int64_t row, int64_t column) const;

    std::vector<entry> entries_;  // by row, column, then rank
};

}  // namespace lf
