#include "platform/body_geometry2d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lf::geometry2d {

basis basis_of(const game_object& o) {
    quat q = o.rotation();
    vec3 s = o.lossy_scale();
    vec3 x = q * vec3{s.x, 0, 0}, y = q * vec3{0, s.y, 0};
    vec3 p = o.position();
    return {{p.x, p.y}, {x.x, x.y}, {y.x, y.y}};
}

float body_angle(const basis& b) {
    if (b.ax.LengthSquared() > 1e-12f) return std::atan2(b.ax.y, b.ax.x);
    if (b.ay.LengthSquared() > 1e-12f)
        return std::atan2(b.ay.y, b.ay.x) - std::numbers::pi_v<float> / 2;
    return 0;
}

uint64_t chain_stamp(const game_object* o, const game_object* stop) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    for (; o && o != stop; o = o->parent()) {
        mix(o->serial());
        mix(o->transform_version());
    }
    mix(o == stop ? 1 : 2);
    return h;
}

bool turned_about_z(quat from, quat to) {
    quat d = to * from.inverse();
    return std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f;
}

void box_shape(b2PolygonShape& out, const basis& b, vec2 offset, vec2 size, const b2Transform& xf) {
    b2Vec2 c = b2MulT(xf, b.apply(offset));
    b2Vec2 ex = b2MulT(xf.q, 0.5f * size.x * b.ax), ey = b2MulT(xf.q, 0.5f * size.y * b.ay);
    float hx = ex.Length(), hy = ey.Length();
    // Rotations about x or y shear the box; Box2D takes such a parallelogram only when it is
    // clearly not degenerate (it welds close corners and asserts on tiny areas).
    constexpr float min_half = 0.005f;
    if (std::fabs(b2Dot(ex, ey)) > 1e-4f * hx * hy && hx > min_half && hy > min_half &&
        std::fabs(b2Cross(ex, ey)) > 1e-4f) {
        b2Vec2 v[4] = {c - ex - ey, c + ex - ey, c + ex + ey, c - ex + ey};
        out.Set(v, 4);
        return;
    }
    float angle = hx > 0 ? std::atan2(ex.y, ex.x) : 0.0f;
    out.SetAsBox(std::max(hx, min_half), std::max(hy, min_half), c, angle);
}

void circle_shape(b2CircleShape& out, const basis& b, vec2 offset, float radius,
                  const b2Transform& xf) {
    out.m_p = b2MulT(xf, b.apply(offset));
    out.m_radius = std::fabs(radius) * std::max(b.ax.Length(), b.ay.Length());
}

namespace {
/// The bounds of a polygon's vertices (its radius left out) in the world.
struct core_bounds {
    b2AABB box;
    bool along_axes = true;  ///< the polygon is a box whose sides lie along the world axes
};

core_bounds bounds_of(const b2PolygonShape& p, const b2Transform& xf) {
    core_bounds out;
    out.box.lowerBound = out.box.upperBound = b2Mul(xf, p.m_vertices[0]);
    for (int i = 1; i < p.m_count; ++i) {
        b2Vec2 v = b2Mul(xf, p.m_vertices[i]);
        out.box.lowerBound = b2Min(out.box.lowerBound, v);
        out.box.upperBound = b2Max(out.box.upperBound, v);
    }
    out.along_axes = p.m_count == 4 && xf.q.s == 0 && xf.q.c > 0;
    for (int i = 0; i < p.m_count && out.along_axes; ++i)
        out.along_axes = p.m_normals[i].x == 0 || p.m_normals[i].y == 0;
    return out;
}
/// The largest gap between the polygons' cores along one of `a`'s side normals (negative when
/// they overlap along every one of them).
float separation_along(const b2PolygonShape& a, const b2Transform& xa, const b2PolygonShape& b, const b2Transform& xb) {
    const b2Transform to_a = b2MulT(xa, xb);
    b2Vec2 vb[b2_maxPolygonVertices];
    for (int j = 0; j < b.m_count; ++j) vb[j] = b2Mul(to_a, b.m_vertices[j]);
    float most = -b2_maxFloat;
    for (int i = 0; i < a.m_count; ++i) {
        float nearest = b2_maxFloat;
        for (int j = 0; j < b.m_count; ++j) nearest = std::min(nearest, b2Dot(a.m_normals[i], vb[j] - a.m_vertices[i]));
        most = std::max(most, nearest);
    }
    return most;
}
}  // namespace

bool shapes_overlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
    const b2Shape *sa = &a, *sb = &b;
    if (sa->GetType() == b2Shape::e_polygon && sb->GetType() == b2Shape::e_polygon) {
        core_bounds ba = bounds_of(static_cast<const b2PolygonShape&>(*sa), xa);
        core_bounds bb = bounds_of(static_cast<const b2PolygonShape&>(*sb), xb);
        // Box2D counts shapes closer than their radii (plus a little) as touching.
        const float reach = sa->m_radius + sb->m_radius + 10.0f * b2_epsilon;
        const float gap_x = std::max({0.0f, ba.box.lowerBound.x - bb.box.upperBound.x,
                                      bb.box.lowerBound.x - ba.box.upperBound.x});
        const float gap_y = std::max({0.0f, ba.box.lowerBound.y - bb.box.upperBound.y,
                                      bb.box.lowerBound.y - ba.box.upperBound.y});
        if (gap_x >= reach || gap_y >= reach) return false;
        // Between boxes along the axes the gap is the distance GJK would find.
        if (ba.along_axes && bb.along_axes) return gap_x * gap_x + gap_y * gap_y < reach * reach;
        // A side normal that separates the cores by more than the reach parts them; none
        // separating them at all means the cores overlap. In between only GJK can tell.
        const auto& pa = static_cast<const b2PolygonShape&>(*sa);
        const auto& pb = static_cast<const b2PolygonShape&>(*sb);
        const float gap = std::max(separation_along(pa, xa, pb, xb), separation_along(pb, xb, pa, xa));
        if (gap >= reach) return false;
        if (gap <= 0) return true;
    }
    return b2TestOverlap(sa, 0, sb, 0, xa, xb);
}

void set_body_mass(b2Body& body, float mass) {
    if (body.GetType() != b2_dynamicBody) return;
    b2MassData total{0, {0, 0}, 0};
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetDensity() <= 0) continue;
        b2MassData m;
        f->GetMassData(&m);
        total.mass += m.mass;
        total.center += m.mass * m.center;
        total.I += m.I;
    }
    b2MassData md{mass, {0, 0}, 0};
    if (total.mass > 0) {
        md.center = (1 / total.mass) * total.center;
        md.I = total.I * (mass / total.mass);
    }
    body.SetMassData(&md);
}

}  // namespace lf::geometry2d
