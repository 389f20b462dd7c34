/*
 * Passes settings and motion between game code and Box2D. Enabling registers the component with
 * the world's physics, which makes the body at a later flush; until then reads fall back to
 * defaults or the object, and velocities and impulses are dropped. Settings are kept in the fields
 * either way and reported through changed().
 */
#include "platform/rigidbody2d.h"

#include <box2d/box2d.h>

#include "platform/body_geometry2d.h"

namespace lf {
using geometry2d::to_b2;
using geometry2d::to_vec2;

void rigidbody2d::on_enable() { world::current().physics().add(*this); }
void rigidbody2d::on_disable() { world::current().physics().remove(*this); }

// Setting what is already set changes nothing (bots set their body's settings in every step,
// and applying them weighs the body's shapes again).
void rigidbody2d::changed() {
    // With no entry there is nothing to update; the field keeps the value for when a body is made.
    if (entry_) world::current().physics().settings_changed(*this);
}

vec2 rigidbody2d::velocity() const {
    b2Body* b = body();
    return b ? to_vec2(b->GetLinearVelocity()) : vec2{};
}

void rigidbody2d::set_velocity(vec2 v) {
    if (b2Body* b = body()) {
        b->SetLinearVelocity(to_b2(v));
        // Box2D wakes a body by itself only for a non-zero velocity; this covers (0, 0) too.
        b->SetAwake(true);
    }
}

void rigidbody2d::add_impulse(vec2 impulse) {
    if (kinematic_) return;  // nothing pushes a kinematic body
    if (b2Body* b = body()) b->ApplyLinearImpulseToCenter(to_b2(impulse), true);
}

vec2 rigidbody2d::position() const {
    b2Body* b = body();
    return b ? to_vec2(b->GetPosition()) : object().position().xy();
}

bool rigidbody2d::is_sleeping() const {
    b2Body* b = body();
    return b && !b->IsAwake();
}

void rigidbody2d::set_kinematic(bool k) {
    if (kinematic_ == k) return;
    kinematic_ = k;
    changed();
}

void rigidbody2d::set_gravity_scale(float g) {
    if (gravity_scale_ == g) return;
    gravity_scale_ = g;
    changed();
}

void rigidbody2d::set_mass(float m) {
    if (mass_ == m) return;
    mass_ = m;
    changed();
}

void rigidbody2d::set_fixed_rotation(bool f) {
    if (fixed_rotation_ == f) return;
    fixed_rotation_ = f;
    changed();
}

void rigidbody2d::set_linear_damping(float d) {
    if (linear_damping_ == d) return;
    linear_damping_ = d;
    changed();
}

}  // namespace lf
