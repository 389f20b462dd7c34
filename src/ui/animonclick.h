/*
 * A press on the object goes straight to the animation player's play(); the field is described as
 * required, and the handler dereferences it without a null test.
 */
#pragma once
// Plays an animation when pressed.
#include "platform/animation_player.h"
#include "platform/component.h"
#include "platform/component_ref_field.h"

namespace lf::ui {

class animonclick final : public component {
    LF_COMPONENT(animonclick)
public:
    ref<animation_player> anim;

    void describe(field_visitor& v) override { v("anim", anim, required); }
    void on_pointer_down(const pointer_event&) override { anim->play(); }
};

}  // namespace lf::ui
