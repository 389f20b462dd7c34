#pragma once
// Press feedback of a plain button: a tint and a click while the finger is down.
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"

namespace lf::shop {

class colorchange final : public component {
    LF_COMPONENT(colorchange)
public:
    /// The own sprite renderer and its colour as laid out, taken on creation.
    ref<sprite_renderer> sprite;
    color startcol;
    /// The own sound source, taken before the first frame.
    ref<sound_source> audio;
    /// The pressed colour; all zero picks the standard pressed grey.
    color needcolor{0, 0, 0, 0};

    void describe(field_visitor& v) override;
    void awake() override;
    void start() override;
    void on_enable() override { restore(); }
    void on_disable() override { restore(); }
    void on_pointer_down(const pointer_event&) override;
    /// Wherever the finger is lifted.
    void on_pointer_up(const pointer_event&) override { restore(); }

private:
    void restore();
};

}  // namespace lf::shop
