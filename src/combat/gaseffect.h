#pragma once
// On the hero: each touch of a gas area (a 3D trigger tagged "gas") costs a fixed amount of
// health, past any armour, and plays a clip.
#include "combat/hp.h"
#include "platform/animation_player.h"
#include "platform/box_collider3d.h"
#include "platform/component.h"
#include "platform/component_ref_field.h"

namespace lf::combat {

class gaseffect final : public component {
    LF_COMPONENT(gaseffect)
public:
    ref<animation_player> anim;
    ref<hp> herohp;

    void describe(field_visitor& v) override { v("anim", anim)("herohp", herohp); }
    void on_trigger_enter_3d(collider3d& other) override;
};

}  // namespace lf::combat
