#pragma once
// Sticky button of the battle screen (the scope button): pressed as soon as a touch or a pointer
// drag is on its layer-10 collider, released 0.2 s after the touches end or move onto another
// layer-10 object.
#include "platform/collider2d.h"
#include "platform/component.h"
#include "platform/fields.h"

namespace lf {

class buttonscript final : public component {
    LF_COMPONENT(buttonscript)
public:
    /// The sticky pressed flag.
    bool isclicked = false;
    /// Colliders under the first three touches in the latest frame.
    ref<collider2d> ray_1, ray_2, ray_3;

    void describe(field_visitor& v) override { v("isclicked", isclicked); }
    void update() override;
    void on_pointer_click(const pointer_event&) override;
    void on_pointer_drag(const pointer_event&) override;

    /// Clears the flag 0.2 s of game time from now; never cancelled.
    routine False();

private:
    int layermask = 1024;
};

}  // namespace lf
