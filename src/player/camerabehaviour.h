#pragma once
// The battle camera rig: laid out as a child of the hero, it follows sideways with its parent
// but keeps its height within a camera height step, and snaps back to its usual height above
// the hero once the ground sensor reports a platform of another step.
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "player/trigger.h"

namespace lf {

class camerabehaviour final : public component {
    LF_COMPONENT(camerabehaviour)
public:
    /// The ground sensor whose platform decides the height step.
    ref<trigger> groundcontr;
    /// World position when the current step was entered; its y is the pinned height.
    vec2 startpos;
    /// Local position taken at the start-up; its y is the usual height above the parent.
    vec2 startlocalpos;
    /// The camera height step in force.
    int curlevel = 0;
    /// The start-up is done and the height is being kept.
    bool one = false;

    void describe(field_visitor& v) override;
    void start() override;
    void update() override;

    /// The start-up: 0.2 s after the start, once the hero stands on a platform, takes the
    /// heights and the step.
    routine cameraposset();

private:
    void pin_height();
    void snap_to(const platformscript& platform);
};

}  // namespace lf
