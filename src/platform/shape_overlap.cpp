#include "platform/shape_overlap.h"

#include <algorithm>

namespace lf::geometry2d {
namespace {

/// The largest gap between the polygons' cores along one of `a`'s side normals (negative when
/// they overlap along every one of them).
float separation_along(const b2PolygonShape& a, const b2Transform& xa, const b2PolygonShape& b,
                       const b2Transform& xb) {
    const b2Transform to_a = b2MulT(xa, xb);
    b2Vec2 vb[b2_maxPolygonVertices];
    for (int j = 0; j < b.m_count; ++j) vb[j] = b2Mul(to_a, b.m_vertices[j]);
    float most = -b2_maxFloat;
    for (int i = 0; i < a.m_count; ++i) {
        float nearest = b2_maxFloat;
        for (int j = 0; j < b.m_count; ++j)
            nearest = std::min(nearest, b2Dot(a.m_normals[i], vb[j] - a.m_vertices[i]));
        most = std::max(most, nearest);
    }
    return most;
}

}  // namespace

placed_shape place(const b2Shape& shape, const b2Transform& xf) {
    placed_shape out;
    out.shape = &shape;
    out.xf = &xf;
    if (shape.GetType() != b2Shape::e_polygon) {
        b2AABB box;
        shape.ComputeAABB(&box, xf, 0);
        const b2Vec2 r(shape.m_radius, shape.m_radius);
        out.core = {box.lowerBound + r, box.upperBound - r};
        return out;
    }
    const auto& p = static_cast<const b2PolygonShape&>(shape);
    out.core.lowerBound = out.core.upperBound = b2Mul(xf, p.m_vertices[0]);
    for (int i = 1; i < p.m_count; ++i) {
        b2Vec2 v = b2Mul(xf, p.m_vertices[i]);
        out.core.lowerBound = b2Min(out.core.lowerBound, v);
        out.core.upperBound = b2Max(out.core.upperBound, v);
    }
    out.along_axes = p.m_count == 4 && xf.q.s == 0 && xf.q.c > 0;
    for (int i = 0; i < p.m_count && out.along_axes; ++i)
        out.along_axes = p.m_normals[i].x == 0 || p.m_normals[i].y == 0;
    return out;
}

bool shapes_overlap(const placed_shape& a, const placed_shape& b) {
    const float reach = a.shape->m_radius + b.shape->m_radius + 10.0f * b2_epsilon;
    const float gap_x = std::max({0.0f, a.core.lowerBound.x - b.core.upperBound.x,
                                  b.core.lowerBound.x - a.core.upperBound.x});
    const float gap_y = std::max({0.0f, a.core.lowerBound.y - b.core.upperBound.y,
                                  b.core.lowerBound.y - a.core.upperBound.y});
    if (gap_x >= reach || gap_y >= reach) return false;
    // Between boxes along the axes the gap is the distance GJK would find.
    if (a.along_axes && b.along_axes) return gap_x * gap_x + gap_y * gap_y < reach * reach;
    if (a.shape->GetType() == b2Shape::e_polygon && b.shape->GetType() == b2Shape::e_polygon) {
        // A side normal that separates the cores by more than the reach parts them; none
        // separating them at all means the cores overlap. In between only GJK can tell.
        const auto& pa = static_cast<const b2PolygonShape&>(*a.shape);
        const auto& pb = static_cast<const b2PolygonShape&>(*b.shape);
        const float gap = std::max(separation_along(pa, *a.xf, pb, *b.xf), separation_along(pb, *b.xf, pa, *a.xf));
        if (gap >= reach) return false;
        if (gap <= 0) return true;
    }
    return b2TestOverlap(a.shape, 0, b.shape, 0, *a.xf, *b.xf);
}

}  // namespace lf::geometry2d
