#pragma once
// A trigger area in the sandbox that lights up while anything touches it.
#include "platform/component.h"
#include "platform/fields.h"

namespace lf::sandbox {

class touch_light final : public component {
    LF_COMPONENT(touch_light)
public:
    color lit_color{1, 0.9f, 0.2f, 1};
    color unlit_color{0.3f, 0.3f, 0.35f, 1};

    void describe(field_visitor& v) override { v("lit_color", lit_color)("unlit_color", unlit_color); }
    void start() override { show(); }
    void on_trigger_enter(collider2d&) override;
    void on_trigger_exit(collider2d&) override;

    bool lit() const { return touching_ > 0; }

private:
    void show();
    int touching_ = 0;
};

}  // namespace lf::sandbox
