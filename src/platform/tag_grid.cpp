/*
 * Keeps the objects in one array sorted by cell. build() fills and sorts it, and first_at() finds
 * by binary search where a row's wanted columns begin, from which the header's searches walk on.
 * Both must order cells by cell_before, or the search would miss entries.
 */
#include "platform/tag_grid.h"

#include <algorithm>
#include <utility>

#include "platform/game_object.h"

namespace lf {
namespace {
/// Cells stop counting here; far beyond any scene, and clamping keeps near things near.
constexpr double farthest_cell = 1e15;

bool cell_before(int64_t row_a, int64_t column_a, int64_t row_b, int64_t column_b) {
    return row_a != row_b ? row_a < row_b : column_a < column_b;
}
}  // namespace

// Rounds down, so -0.5 falls in cell -1, 0.5 in cell 0 and 20 in cell 2. The clamp comes before
// the cast, which is undefined for values out of range.
int64_t tag_grid::cell_of(double coordinate) {
    return static_cast<int64_t>(
        std::clamp(std::floor(coordinate / cell_size), -farthest_cell, farthest_cell));
}

void tag_grid::build(const std::vector<game_object*>& objects) {
    entries_.clear();
    holds_all_ = true;
    low_ = {INFINITY, INFINITY};
    high_ = {-INFINITY, -INFINITY};
    for (uint32_t rank = 0; rank < objects.size(); ++rank) {
        const vec2 at = objects[rank]->position().xy();
        if (!std::isfinite(at.x) || !std::isfinite(at.y)) {
            // The rank is still used up, so later ranks keep matching places in the given list.
            holds_all_ = false;
            continue;
        }
        entries_.push_back({cell_of(at.y), cell_of(at.x), rank, at, objects[rank]});
        low_ = {std::min(low_.x, at.x), std::min(low_.y, at.y)};
        high_ = {std::max(high_.x, at.x), std::max(high_.y, at.y)};
    }
    std::sort(entries_.begin(), entries_.end(), [](const entry& a, const entry& b) {
        if (a.row != b.row || a.column != b.column)
            return cell_before(a.row, a.column, b.row, b.column);
        return a.rank < b.rank;
    });
}

std::vector<tag_grid::entry>::const_iterator tag_grid::first_at(int64_t row, int64_t column) const {
    return std::lower_bound(entries_.begin(), entries_.end(), std::pair{row, column},
                            [](const entry& e, const std::pair<int64_t, int64_t>& cell) {
                                return cell_before(e.row, e.column, cell.first, cell.second);
                            });
}

}  // namespace lf
