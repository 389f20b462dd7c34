#pragma once
// Whether two Box2D shapes overlap where they are, with the answer Box2D's own test gives but
// without its GJK distance for most pairs: boxes along the axes, bounds apart, and boxes that a
// side normal separates or cannot separate.
#include <box2d/box2d.h>

namespace lf::geometry2d {

/// A shape where it is in the world.
struct placed_shape {
    const b2Shape* shape = nullptr;
    const b2Transform* xf = nullptr;  ///< must stay put while the placement is used
    b2AABB core;                      ///< the bounds of its vertices or centre, radius left out
    float radius = 0;                 ///< the shape's, copied: a pair's test then reads no shape
    /// A box whose sides lie along the world axes, its side normals the unit axes exactly.
    bool along_axes = false;
    /// A four-sided polygon's corners and side normals in the world, worked out once per
    /// placement so that the separating-axis test of each pair transforms nothing.
    bool four_sided = false;
    b2Vec2 corners[4], normals[4];
};

placed_shape place(const b2Shape& shape, const b2Transform& xf);
/// As b2TestOverlap decides: closer than the two radii, plus a little, counts as touching.
bool shapes_overlap(const placed_shape& a, const placed_shape& b);

}  // namespace lf::geometry2d
