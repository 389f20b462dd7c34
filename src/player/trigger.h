#pragma once
// A sensor on a trigger collider: remembers the platform it touches, the chest it is inside and
// the pickup it touches. The hero's ground, chest and pickup sensors, and the bots' ground sensors.
#include "platform/collider2d.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "player/platformscript.h"

namespace lf {

class trigger final : public component {
    LF_COMPONENT(trigger)
public:
    /// The platform touched; cleared when anything at all stops touching the sensor.
    object_ref triggerobj;
    /// Battle slot number of the pickup touched, 0 for none; cleared by whoever takes it.
    int gun = 0;
    object_ref gunobj;
    bool inchest = false;
    object_ref chest;

    void describe(field_visitor& v) override;
    void on_trigger_stay(collider2d& other) override;
    void on_trigger_exit(collider2d& other) override;

    /// The data of the platform touched, or null while none is.
    platformscript* platform() const;
};

}  // namespace lf
