/*
 * Keeps 3D colliders registered with the current world's triggers while enabled, and works out
 * their world boxes on demand.
 */
#include "platform/box_collider3d.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/trigger_world3d.h"

namespace lf {

void collider3d::on_enable() { world::current().triggers3d().add(*this); }
void collider3d::on_disable() { world::current().triggers3d().remove(*this); }

void box_collider3d::bounds(vec3& lower, vec3& upper) const {
    vec3 s = object().lossy_scale();
    vec3 c = object().position() + scale_by(s, center_);
    vec3 h = scale_by(s, size_) * 0.5f;
    // A negative scale would swap lower and upper: size 2 at scale -1 gives -1, made 1 here.
    h = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
    lower = c - h;
    upper = c + h;
}

}  // namespace lf
