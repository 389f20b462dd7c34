#pragma once
// Whether two Box2D shapes overlap where they are, with the answer Box2D's own test gives but
// without its GJK distance for most pairs: boxes along the axes, bounds apart, and boxes that a
// side normal separates or cannot separate.
#include <box2d/box2d.h>

#include <algorithm>

namespace lf::geometry2d {

/// A shape where it is in the world.
/// What most pairs' tests read comes first.
struct placed_shape {
    b2AABB core;      ///< the bounds of its vertices or centre, radius left out
    float radius = 0; ///< the shape's, copied: a pair's test then reads no shape
    /// A box whose sides lie along the world axes, its side normals the unit axes exactly.
    bool along_axes = false;
    /// A four-sided polygon's corners and side normals in the world, worked out once per
    /// placement so that the separating-axis test of each pair transforms nothing.
    bool four_sided = false;
    const b2Shape* shape = nullptr;
    const b2Transform* xf = nullptr;  ///< must stay put while the placement is used
    /// Read only when four-sided and not along the axes: a box along the axes has the unit axes
    /// for normals and its corners follow from its bounds, so a copy may leave these out.
    b2Vec2 corners[4], normals[4];

    /// Whether a copy needs the corners and normals.
    bool needs_sides() const { return four_sided && !along_axes; }
    /// Corner `i` in the order b2PolygonShape::SetAsBox gives it.
    b2Vec2 corner(int i) const {
        if (!along_axes) return corners[i];
        return {i == 1 || i == 2 ? core.upperBound.x : core.lowerBound.x,
                i >= 2 ? core.upperBound.y : core.lowerBound.y};
    }
};

/// Whether a transform turns nothing: its vertices move by its position alone.
inline bool unturned(const b2Transform& xf) { return xf.q.s == 0 && xf.q.c == 1; }

placed_shape place(const b2Shape& shape, const b2Transform& xf);

/// What placing a shape on an unturned body needs when it is a box along the body's axes, kept
/// beside the collider so that a placement need not read the shape.
struct body_box {
    b2AABB bounds{};  ///< of its vertices, in the body's frame
    float radius = 0;
    bool along_axes = false;  ///< when false, only place() can place the shape
};
body_box body_box_of(const b2Shape& shape);
/// As place(shape, xf), but from `box`, the shape's body box, where that is enough (a box along
/// the axes of an unturned body); the corners and normals are then left out, as they follow
/// from the bounds.
inline placed_shape place(const body_box& box, const b2Shape& shape, const b2Transform& xf) {
    if (!box.along_axes || !unturned(xf)) return place(shape, xf);
    placed_shape out;
    out.core = {box.bounds.lowerBound + xf.p, box.bounds.upperBound + xf.p};
    out.radius = box.radius;
    out.along_axes = out.four_sided = true;
    out.shape = &shape;
    out.xf = &xf;
    return out;
}
/// The rest of shapes_overlap, for shapes whose bounds are within reach and not both along the
/// axes; `bounds_apart` is the larger of the bounds' gaps (negative where they overlap).
bool sides_overlap(const placed_shape& a, const placed_shape& b, float reach, float bounds_apart);

/// As b2TestOverlap decides: closer than the two radii, plus a little, counts as touching.
/// Inline: the sweep asks it of every pair whose bounds meet, and most are settled by these.
inline bool shapes_overlap(const placed_shape& a, const placed_shape& b) {
    const float reach = a.radius + b.radius + 10.0f * b2_epsilon;
    // The bounds' gaps; negative where they overlap.
    const float apart_x = std::max(a.core.lowerBound.x - b.core.upperBound.x, b.core.lowerBound.x - a.core.upperBound.x);
    const float apart_y = std::max(a.core.lowerBound.y - b.core.upperBound.y, b.core.lowerBound.y - a.core.upperBound.y);
    const float gap_x = std::max(0.0f, apart_x), gap_y = std::max(0.0f, apart_y);
    if (gap_x >= reach || gap_y >= reach) return false;
    // Between boxes along the axes the gap is the distance GJK would find.
    if (a.along_axes && b.along_axes) return gap_x * gap_x + gap_y * gap_y < reach * reach;
    return sides_overlap(a, b, reach, std::max(apart_x, apart_y));
}

}  // namespace lf::geometry2d
