#include "platform/body_geometry2d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lf::geometry2d {

basis basis_of(const game_object& o) {
    const game_object::pose w = o.world_pose();
    const quat q = w.rotation;
    const vec3 s = w.scale;
    vec3 x = q * vec3{s.x, 0, 0}, y = q * vec3{0, s.y, 0};
    vec3 p = w.position;
    return {{p.x, p.y}, {x.x, x.y}, {y.x, y.y}};
}

float body_angle(const basis& b) {
    if (b.ax.LengthSquared() > 1e-12f) return std::atan2(b.ax.y, b.ax.x);
    if (b.ay.LengthSquared() > 1e-12f)
        return std::atan2(b.ay.y, b.ay.x) - std::numbers::pi_v<float> / 2;
    return 0;
}

bool turned_about_z(quat from, quat to) {
    quat d = to * from.inverse();
    return std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f;
}

/// Shapes are kept within this many units of their body: Box2D's float arithmetic overflows
/// (and asserts) on shapes near the float range, and no battle comes near it.
constexpr float max_extent = 1e6f;
/// Half sizes below this make too small an area for Box2D.
constexpr float min_half = 0.005f;

b2Vec2 within_reach(b2Vec2 v) {
    return {std::clamp(v.x, -max_extent, max_extent), std::clamp(v.y, -max_extent, max_extent)};
}

void box_shape(b2PolygonShape& out, const basis& b, vec2 offset, vec2 size, const b2Transform& xf) {
    b2Vec2 c = within_reach(b2MulT(xf, b.apply(offset)));
    b2Vec2 ex = b2MulT(xf.q, 0.5f * size.x * b.ax), ey = b2MulT(xf.q, 0.5f * size.y * b.ay);
    float hx = ex.Length(), hy = ey.Length();
    // Rotations about x or y shear the box; Box2D takes such a parallelogram only when it is
    // clearly not degenerate (it welds close corners and asserts on tiny areas).
    if (std::fabs(b2Dot(ex, ey)) > 1e-4f * hx * hy && hx > min_half && hy > min_half &&
        hx < max_extent && hy < max_extent && std::fabs(b2Cross(ex, ey)) > 1e-4f) {
        b2Vec2 v[4] = {c - ex - ey, c + ex - ey, c + ex + ey, c - ex + ey};
        out.Set(v, 4);
        return;
    }
    float angle = hx > 0 && std::isfinite(hx) ? std::atan2(ex.y, ex.x) : 0.0f;
    const auto half = [](float h) {
        return std::isfinite(h) ? std::clamp(h, min_half, max_extent) : max_extent;
    };
    out.SetAsBox(half(hx), half(hy), c, angle);
}

void circle_shape(b2CircleShape& out, const basis& b, vec2 offset, float radius,
                  const b2Transform& xf) {
    out.m_p = within_reach(b2MulT(xf, b.apply(offset)));
    const float r = std::fabs(radius) * std::max(b.ax.Length(), b.ay.Length());
    out.m_radius = std::isfinite(r) ? std::min(r, max_extent) : max_extent;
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
