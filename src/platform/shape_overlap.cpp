#include "platform/shape_overlap.h"

#include <algorithm>

namespace lf::geometry2d {
namespace {

/// The largest gap between two four-sided cores along one of `a`'s side normals (negative when
/// they overlap along every one of them); `a` is not along the axes.
float separation_along(const placed_shape& a, const placed_shape& b) {
    // The four sides at once: lane i holds a's side i, its normal and the corner it starts at.
    using float4 = float __attribute__((vector_size(16)));
    const float4 nx = {a.normals[0].x, a.normals[1].x, a.normals[2].x, a.normals[3].x};
    const float4 ny = {a.normals[0].y, a.normals[1].y, a.normals[2].y, a.normals[3].y};
    const float4 fx = {a.corners[0].x, a.corners[1].x, a.corners[2].x, a.corners[3].x};
    const float4 fy = {a.corners[0].y, a.corners[1].y, a.corners[2].y, a.corners[3].y};
    b2Vec2 c = b.corner(0);
    float4 nearest = nx * (c.x - fx) + ny * (c.y - fy);
    for (int j = 1; j < 4; ++j) {
        c = b.corner(j);
        const float4 along = nx * (c.x - fx) + ny * (c.y - fy);
        nearest = nearest < along ? nearest : along;
    }
    return std::max(std::max(nearest[0], nearest[1]), std::max(nearest[2], nearest[3]));
}

/// The side normals of an unturned box as b2PolygonShape::SetAsBox makes them.
bool box_normals(const b2PolygonShape& p) {
    static constexpr float normals[8] = {0, -1, 1, 0, 0, 1, -1, 0};
    if (p.m_count != 4) return false;
    for (int i = 0; i < 4; ++i)
        if (p.m_normals[i].x != normals[2 * i] || p.m_normals[i].y != normals[2 * i + 1]) return false;
    return true;
}

}  // namespace

body_box body_box_of(const b2Shape& shape) {
    body_box out;
    if (shape.GetType() != b2Shape::e_polygon) return out;
    const auto& p = static_cast<const b2PolygonShape&>(shape);
    if (!box_normals(p)) return out;
    const b2Vec2* v = p.m_vertices;
    out.bounds = {b2Min(b2Min(v[0], v[1]), b2Min(v[2], v[3])), b2Max(b2Max(v[0], v[1]), b2Max(v[2], v[3]))};
    out.radius = p.m_radius;
    out.along_axes = true;
    return out;
}

placed_shape place(const b2Shape& shape, const b2Transform& xf) {
    placed_shape out;
    out.shape = &shape;
    out.xf = &xf;
    out.radius = shape.m_radius;
    if (shape.GetType() != b2Shape::e_polygon) {
        b2AABB box;
        shape.ComputeAABB(&box, xf, 0);
        const b2Vec2 r(shape.m_radius, shape.m_radius);
        out.core = {box.lowerBound + r, box.upperBound - r};
        return out;
    }
    const auto& p = static_cast<const b2PolygonShape&>(shape);
    out.four_sided = p.m_count == 4;
    // Unturned (nearly every shape placed), a vertex moves by the body's position alone: the
    // same bits b2Mul gives, without its products.
    const bool still = unturned(xf);
    out.along_axes = still && box_normals(p);
    if (still && out.four_sided) {
        for (int i = 0; i < 4; ++i) {
            out.corners[i] = p.m_vertices[i] + xf.p;
            out.normals[i] = p.m_normals[i];
        }
        const b2Vec2* c = out.corners;
        out.core = {b2Min(b2Min(c[0], c[1]), b2Min(c[2], c[3])), b2Max(b2Max(c[0], c[1]), b2Max(c[2], c[3]))};
        return out;
    }
    out.core.lowerBound = out.core.upperBound = b2Mul(xf, p.m_vertices[0]);
    for (int i = 0; i < p.m_count; ++i) {
        const b2Vec2 v = b2Mul(xf, p.m_vertices[i]);
        out.core.lowerBound = b2Min(out.core.lowerBound, v);
        out.core.upperBound = b2Max(out.core.upperBound, v);
        if (out.four_sided) {
            out.corners[i] = v;
            out.normals[i] = b2Mul(xf.q, p.m_normals[i]);
        }
    }
    return out;
}

bool sides_overlap(const placed_shape& a, const placed_shape& b, float reach, float bounds_apart) {
    if (a.four_sided && b.four_sided) {
        // A side normal that separates the cores by more than the reach parts them; none
        // separating them at all means the cores overlap. In between only GJK can tell. Along
        // the sides of a box along the axes the separation is the larger of the bounds' gaps,
        // to the bit, and those are below the reach here.
        const float gap_a = a.along_axes ? bounds_apart : separation_along(a, b);
        if (gap_a >= reach) return false;
        const float gap = std::max(gap_a, b.along_axes ? bounds_apart : separation_along(b, a));
        if (gap >= reach) return false;
        if (gap <= 0) return true;
    }
    return b2TestOverlap(a.shape, 0, b.shape, 0, *a.xf, *b.xf);
}

}  // namespace lf::geometry2d
