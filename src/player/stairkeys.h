#pragma once
// Markers for the climb keys: `up` is shown while the stair button would climb up, `down` while
// it would climb down. Keys bound to a marker (a child of the stair button, so a key finger on it
// presses that button) climb only their own way: W/Up up, S/Down down.
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "player/hero.h"

namespace lf {

class stairkeys final : public component {
    LF_COMPONENT(stairkeys)
public:
    ref<hero> Player;
    object_ref up, down;

    void describe(field_visitor& v) override { v("Player", Player)("up", up, required)("down", down, required); }
    void update() override;
};

}  // namespace lf
