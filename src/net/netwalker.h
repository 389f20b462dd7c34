#pragma once
// Walks the network test's player left and right while its arrow buttons are held, within the
// visible floor.
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "player/movebotton.h"

namespace lf::net {

class netwalker final : public component {
    LF_COMPONENT(netwalker)
public:
    ref<movebotton> left, right;
    /// World units per second.
    float speed = 3;
    float min_x = -6, max_x = 6;

    void describe(field_visitor& v) override {
        v("left", left)("right", right)("speed", speed)("min_x", min_x)("max_x", max_x);
    }
    void update() override;
};

}  // namespace lf::net
