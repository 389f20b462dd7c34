#pragma once
// The active objects of one tag, bucketed by where they stand in the plane, so that a search
// for what lies near a point looks at a few cells instead of every object of the tag.
// world::grid_of_tag keeps one per tag, built again only after one of its objects changed.
#include <algorithm>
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

    /// Of the objects `wanted(object)` accepts, the one nearest to `centre` and, of equally
    /// near ones, the first in rank; null when it accepts none. `centre` must be finite. The
    /// search widens ring by ring, so a near object is found without looking at far ones.
    template <class F>
    game_object* nearest(vec2 centre, F&& wanted) const {
        game_object* best = nullptr;
        float best_distance = 0;
        uint32_t best_rank = 0;
        auto consider = [&](float within, game_object* o, vec2 at, uint32_t rank) {
            const float d = distance(centre, at);
            if (!(d <= within)) return;
            if (best && (d > best_distance || (d == best_distance && rank > best_rank))) return;
            if (!wanted(o)) return;
            best = o;
            best_distance = d;
            best_rank = rank;
        };
        const float farthest = std::max({distance(centre, low_), distance(centre, high_),
                                         distance(centre, {low_.x, high_.y}), distance(centre, {high_.x, low_.y})});
        for (float radius = cell_size; !entries_.empty(); radius *= 2) {
            // Once a ring would span more rows than there are objects, one look at each is less.
            if (radius / cell_size > static_cast<float>(entries_.size()) || !(radius < farthest)) {
                for (const entry& e : entries_) consider(INFINITY, e.object, e.at, e.rank);
                return best;
            }
            // Whatever lies nearer than an object found within the radius was visited too.
            visit_near(centre, radius, [&](game_object* o, vec2 at, uint32_t rank) { consider(radius, o, at, rank); });
            if (best) return best;
        }
        return nullptr;
    }
    /// Whether every object given to build() had a position that is a number (and finite).
    bool holds_all() const { return holds_all_; }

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
    vec2 low_, high_;             // the corners of the box around every entry
    bool holds_all_ = true;
};

}  // namespace lf
