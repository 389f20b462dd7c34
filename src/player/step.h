#pragma once
// The stair sensor: a trigger collider that remembers the stair (tag "Finish") it touches.
#include "platform/collider2d.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/handle.h"

namespace lf {

class step final : public component {
    LF_COMPONENT(step)
public:
    /// The stair touched, or none.
    object_ref curstep;

    void describe(field_visitor& v) override { v("curstep", curstep); }
    void on_trigger_enter(collider2d& other) override;
    void on_trigger_exit(collider2d& other) override;
};

}  // namespace lf
