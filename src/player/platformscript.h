#pragma once
// Data on every platform: its storey, its place along the storey and the camera height step
// that belongs to it. Laid out in the scene; nothing in the game writes it.
#include "platform/component.h"
#include "platform/fields.h"

namespace lf {

class platformscript final : public component {
    LF_COMPONENT(platformscript)
public:
    /// The storey.
    int level = 0;
    /// The place along the storey; platforms whose index differs by one are neighbours.
    int index = 0;
    /// The camera height step of this platform.
    int cameralevel = 0;

    void describe(field_visitor& v) override;
};

}  // namespace lf
