#pragma once
// 2D colliders: a box or a circle in its object's space (offset, scale and rotation of the
// object). It joins the nearest rigidbody2d on its object or an ancestor, else it is static. Its
// layer is its object's layer. A trigger reports touches to the components on its object (and
// the other collider's) and does not collide. Setters apply at once.
#include <cstdint>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/physics2d.h"
#include "platform/trigger_partners.h"

namespace lf {

class collider2d : public component, public trigger_partners<collider2d> {
public:
    void on_enable() override;
    void on_disable() override;

    vec2 offset() const { return offset_; }
    void set_offset(vec2 o);
    bool is_trigger() const { return trigger_; }
    void set_trigger(bool t);
    float friction() const { return friction_; }
    void set_friction(float f);
    /// The body this collider moves with, or nullptr when it is static or not enabled.
    rigidbody2d* attached_rigidbody() const;
    /// Numbers colliders as they are enabled (a new number each time); orders reports and ties.
    uint64_t id() const { return id_; }

protected:
    void describe_common(field_visitor& v) {
        v("offset", offset_)("is_trigger", trigger_)("friction", friction_);
    }
    void reshape();

private:
    friend class physics2d;
    vec2 offset_;
    bool trigger_ = false;
    float friction_ = 0.4f;
    physics2d::collider_entry* entry_ = nullptr;
    uint64_t id_ = 0;
};

class box_collider2d final : public collider2d {
    LF_COMPONENT(box_collider2d)
public:
    void describe(field_visitor& v) override {
        v("size", size_);
        describe_common(v);
    }
    vec2 size() const { return size_; }
    void set_size(vec2 s);

private:
    vec2 size_{1, 1};
};

class circle_collider2d final : public collider2d {
    LF_COMPONENT(circle_collider2d)
public:
    void describe(field_visitor& v) override {
        v("radius", radius_);
        describe_common(v);
    }
    float radius() const { return radius_; }
    void set_radius(float r);

private:
    float radius_ = 0.5f;
};

}  // namespace lf
