/*
 * Keeps a list of colliders and, at each physics step, takes their bounds afresh, sorts the boxes
 * by lower x and gathers the overlapping pairs that may trigger. The complete list then goes to
 * pairs_, which holds the touching pairs between steps. A collider takes part from add() until
 * remove(), which also drops its pairs.
 */
#include "platform/trigger_world3d.h"

#include <algorithm>

namespace lf {

trigger_world3d::trigger_world3d()
    : pairs_({&component::on_trigger_enter_3d, hook_trigger_enter_3d}, {},
             {&component::on_trigger_exit_3d, hook_trigger_exit_3d}) {}

void trigger_world3d::add(collider3d& c) {
    c.id_ = next_id_++;
    colliders_.push_back(&c);
}

void trigger_world3d::remove(collider3d& c) {
    auto it = std::find(colliders_.begin(), colliders_.end(), &c);
    if (it == colliders_.end()) return;
    colliders_.erase(it);
    pairs_.drop(c);
}

void trigger_world3d::physics_step(float) {
    boxes_.clear();
    for (collider3d* c : colliders_) {
        box b{{}, {}, c};
        c->bounds(b.lower, b.upper);
        boxes_.push_back(b);
    }
    // Sweep along x: only boxes whose x ranges overlap are compared.
    std::sort(boxes_.begin(), boxes_.end(), [](const box& a, const box& b) { return a.lower.x < b.lower.x; });
    touching_.clear();
    for (size_t i = 0; i < boxes_.size(); ++i) {
        const box& a = boxes_[i];
        // Boxes are in lower x order, so the first that starts at or past a's upper x ends the
        // scan: with a from 0 to 2, a box starting at 2 stops it.
        for (size_t j = i + 1; j < boxes_.size() && boxes_[j].lower.x < a.upper.x; ++j) {
            const box& b = boxes_[j];
            if (!a.collider->is_trigger() && !b.collider->is_trigger()) continue;
            if (&a.collider->object() == &b.collider->object()) continue;
            if (a.lower.y < b.upper.y && b.lower.y < a.upper.y && a.lower.z < b.upper.z &&
                b.lower.z < a.upper.z)
                touching_.push_back({a.collider, b.collider, a.collider->id(), b.collider->id()});
        }
    }
    pairs_.update(touching_);
}

}  // namespace lf
