/*
 * Converts between Euler angles, axis and angle, view directions and quaternions. Angles are
 * degrees outside and radians inside, and the conversion back to Euler angles must mirror the
 * order in which euler() multiplies its three turns.
 */
#include "platform/math.h"

#include <algorithm>
#include <numbers>

namespace lf {
namespace {
constexpr float deg_to_rad = std::numbers::pi_v<float> / 180.0f;
constexpr float rad_to_deg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

float wrap_degrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay in
    // range. An ordinary -90 gives 270.
    return d >= 360.0f ? 0.0f : d;
}

quat quat::axis_angle(vec3 axis, float degrees) {
    float half = degrees * deg_to_rad * 0.5f;
    float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

quat quat::euler(vec3 d) {
    return axis_angle({0, 1, 0}, d.y) * axis_angle({1, 0, 0}, d.x) * axis_angle({0, 0, 1}, d.z);
}

vec3 quat::to_euler() const {
    // Inverse of euler(): R = Ry * Rx * Rz, so m12 = -sin(x).
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would give NaN.
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinx) > 0.99999f) {
        // Gimbal lock: fold the roll into the yaw.
        ex = std::copysign(90.0f, sinx);
        // Pitch 90, yaw 30, roll 10 comes back as (90, 20, 0), which is the same rotation.
        ey = std::atan2(2.0f * (x * z - w * y) * -1.0f, 1.0f - 2.0f * (y * y + z * z)) * rad_to_deg;
        ez = 0;
    } else {
        ex = std::asin(sinx) * rad_to_deg;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * rad_to_deg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * rad_to_deg;
    }
    return {wrap_degrees(ex), wrap_degrees(ey), wrap_degrees(ez)};
}

quat quat::look_rotation(vec3 forward, vec3 up) {
    float len = length(forward);
    if (len < 1e-6f) return identity();
    vec3 f = forward / len;
    vec3 r = cross(up, f);
    float rl = length(r);
    if (rl < 1e-6f) {
        // Looking straight up or down: any right axis perpendicular to forward will do.
        r = cross(vec3{0, 0, 1}, f);
        rl = length(r);
        if (rl < 1e-6f) r = {1, 0, 0}, rl = 1;
    }
    r = r / rl;
    vec3 u = cross(f, r);
    // Rotation matrix columns: r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    quat q;
    // Each branch divides by four times the component it takes from the diagonal, so the choice
    // keeps that divisor well away from zero. Facing (0, 0, -1) with the default up gives the
    // diagonal -1, 1, -1: the trace is -1, the third branch is taken, s is 4 and y is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

}  // namespace lf
