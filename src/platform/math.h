#pragma once
// Small value types of the engine: vectors, colours, quaternions, Euler angles in degrees.
#include <cmath>

namespace lf {

struct vec2 {
    float x = 0, y = 0;
    friend constexpr vec2 operator+(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr vec2 operator-(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr vec2 operator*(vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(vec2, vec2) = default;
};

struct vec3 {
    float x = 0, y = 0, z = 0;
    constexpr vec3() = default;
    constexpr vec3(float ax, float ay, float az = 0) : x(ax), y(ay), z(az) {}
    constexpr vec3(vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr vec2 xy() const { return {x, y}; }
    friend constexpr vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr vec3 operator*(vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr vec3 operator/(vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend constexpr bool operator==(vec3, vec3) = default;
};

/// Component-wise product, used for scales.
constexpr vec3 scale_by(vec3 a, vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr float dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr vec3 cross(vec3 a, vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(vec3 a) { return std::sqrt(dot(a, a)); }
inline float length(vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline float distance(vec2 a, vec2 b) { return length(a - b); }
inline float distance(vec3 a, vec3 b) { return length(a - b); }

/// Red, green, blue, alpha, each 0 to 1.
struct color {
    float r = 1, g = 1, b = 1, a = 1;
    friend constexpr bool operator==(color, color) = default;
};

struct quat {
    float x = 0, y = 0, z = 0, w = 1;
    static constexpr quat identity() { return {}; }
    /// Rotation by `degrees` about a unit axis.
    static quat axis_angle(vec3 axis, float degrees);
    /// Euler angles in degrees, applied about z, then x, then y (yaw last).
    static quat euler(vec3 degrees);
    /// Rotation whose forward (+z) axis points along `forward`, keeping `up` as close to up as it can.
    static quat look_rotation(vec3 forward, vec3 up = {0, 1, 0});
    /// Euler angles in degrees, each in [0, 360).
    vec3 to_euler() const;
    quat inverse() const { return {-x, -y, -z, w}; }
    // Inline: world poses and aims multiply many times a frame.
    friend constexpr quat operator*(quat a, quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend constexpr vec3 operator*(quat q, vec3 v) {
        const vec3 u{q.x, q.y, q.z};
        const vec3 t = cross(u, v) * 2.0f;
        return v + t * q.w + cross(u, t);
    }
    friend constexpr bool operator==(quat, quat) = default;
};

/// Angle wrapped into [0, 360).
float wrap_degrees(float degrees);

}  // namespace lf
