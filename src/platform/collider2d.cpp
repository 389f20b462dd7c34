/*
 * Stores collider settings and passes changes on to the current world's physics, which the
 * collider joins on enable and leaves on disable.
 */
#include "platform/collider2d.h"

namespace lf {

void collider2d::on_enable() { world::current().physics().add(*this); }
void collider2d::on_disable() { world::current().physics().remove(*this); }

void collider2d::reshape() {
    // With no physics entry the new value is only stored.
    if (entry_) world::current().physics().reshape(*this);
}

void collider2d::set_offset(vec2 o) {
    offset_ = o;
    reshape();
}

void collider2d::set_trigger(bool t) {
    if (t == trigger_) return;  // bots set it in every step
    trigger_ = t;
    // The trigger flag has its own physics call; offset, friction, size and radius go through
    // reshape.
    if (entry_) world::current().physics().retrigger(*this);
}

void collider2d::set_friction(float f) {
    friction_ = f;
    reshape();
}

rigidbody2d* collider2d::attached_rigidbody() const {
    return entry_ ? world::current().physics().rigidbody_of(*this) : nullptr;
}

void box_collider2d::set_size(vec2 s) {
    size_ = s;
    reshape();
}

void circle_collider2d::set_radius(float r) {
    radius_ = r;
    reshape();
}

}  // namespace lf
