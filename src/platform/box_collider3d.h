#pragma once
// 3D colliders for the trigger world: axis-aligned boxes with depth. They report enters and
// exits only (trigger_world3d), to the components on both objects.
#include <cstdint>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/trigger_partners.h"

namespace lf {

class collider3d : public component, public trigger_partners<collider3d> {
public:
    void on_enable() override;
    void on_disable() override;
    bool is_trigger() const { return trigger_; }
    void set_trigger(bool t) { trigger_ = t; }
    /// Numbers colliders as they are enabled (a new number each time); orders reports.
    uint64_t id() const { return id_; }
    /// The box in world space, from its lower to its upper corner.
    virtual void bounds(vec3& lower, vec3& upper) const = 0;

protected:
    bool trigger_ = true;

private:
    friend class trigger_world3d;
    uint64_t id_ = 0;
};

/// A box of `size` around `center` (both in object space, scaled by the object's lossy scale)
/// placed at the object's world position; rotation is ignored.
class box_collider3d final : public collider3d {
    LF_COMPONENT(box_collider3d)
public:
    void describe(field_visitor& v) override {
        v("size", size_)("center", center_)("is_trigger", trigger_);
    }
    vec3 size() const { return size_; }
    void set_size(vec3 s) { size_ = s; }
    vec3 center() const { return center_; }
    void set_center(vec3 c) { center_ = c; }
    void bounds(vec3& lower, vec3& upper) const override;

private:
    vec3 size_{1, 1, 1}, center_;
};

}  // namespace lf
