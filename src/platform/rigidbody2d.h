#pragma once
// A 2D body: makes its object and the colliders on it and below it move under Box2D (dynamic)
// or only as game code says (kinematic). Fields are read when the body is made; at run time use
// the setters, which apply at once.
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/physics2d.h"

class b2Body;

namespace lf {

class rigidbody2d final : public component {
    LF_COMPONENT(rigidbody2d)
public:
    void describe(field_visitor& v) override {
        v("kinematic", kinematic_)("gravity_scale", gravity_scale_)("mass", mass_);
        v("fixed_rotation", fixed_rotation_)("linear_damping", linear_damping_);
    }
    void on_enable() override;
    void on_disable() override;

    /// World units per second; (0, 0) while the component is not active and enabled.
    vec2 velocity() const;
    void set_velocity(vec2 v);
    /// An instantaneous change of momentum: the velocity changes by impulse / mass at once.
    void add_impulse(vec2 impulse);
    /// The body's position after the last step (or the object's, while it has no body).
    vec2 position() const;
    /// Box2D lets a body that has been still for half a second sleep until something moves it.
    bool is_sleeping() const;

    bool is_kinematic() const { return kinematic_; }
    void set_kinematic(bool k);
    float gravity_scale() const { return gravity_scale_; }
    void set_gravity_scale(float g);
    float mass() const { return mass_; }
    void set_mass(float m);
    bool fixed_rotation() const { return fixed_rotation_; }
    void set_fixed_rotation(bool f);
    float linear_damping() const { return linear_damping_; }
    void set_linear_damping(float d);

private:
    friend class physics2d;
    /// Made at the physics' next flush; kept here once made, as scripts ask for it every step.
    b2Body* body() const { return body_ ? body_ : entry_ ? world::current().physics().body_of(*this) : nullptr; }
    void changed();

    bool kinematic_ = false;
    float gravity_scale_ = 1, mass_ = 1;
    bool fixed_rotation_ = true;
    float linear_damping_ = 0;
    physics2d::body_entry* entry_ = nullptr;
    b2Body* body_ = nullptr;  // the entry's body, while both are
};

}  // namespace lf
