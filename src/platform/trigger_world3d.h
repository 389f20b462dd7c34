#pragma once
// The 3D trigger world: after each physics step, every pair of enabled 3D colliders on different
// objects, at least one a trigger, whose boxes overlap (touching faces do not count) is reported
// with on_trigger_enter_3d once and on_trigger_exit_3d when the overlap ends or either collider
// is disabled, destroyed or deactivated. No stays, no collisions.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/box_collider3d.h"
#include "platform/trigger_pairs.h"
#include "platform/world.h"

namespace lf {

class trigger_world3d : public world_service {
public:
    trigger_world3d();
    void physics_step(float dt) override;
    /// Pairs that are reported as touching now (for tools and tests).
    size_t touching_pairs() const { return pairs_.size(); }

    // Used by the components.
    void add(collider3d& c);
    void remove(collider3d& c);

private:
    struct box {
        vec3 lower, upper;
        collider3d* collider;
    };
    std::vector<collider3d*> colliders_;
    std::vector<box> boxes_;
    std::vector<touching_pair<collider3d>> touching_;
    trigger_pairs<collider3d> pairs_;
    uint64_t next_id_ = 1;
};

}  // namespace lf
