#pragma once
// The click of a button: plays a sound when the pointer presses the object.
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/sound_source.h"

namespace lf::ui {

class presssound final : public component {
    LF_COMPONENT(presssound)
public:
    ref<sound_source> sound;

    void describe(field_visitor& v) override { v("sound", sound); }
    void on_pointer_down(const pointer_event&) override {
        if (sound) sound->play();
    }
};

}  // namespace lf::ui
