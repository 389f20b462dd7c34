#pragma once
// A box that is solid only while an object tagged "GameController" is inside it. That object's
// own collider should be a trigger: two solid colliders report no touch, so the box would let go.
#include "platform/collider2d.h"
#include "platform/component.h"

namespace lf {

class stopsuicide final : public component {
    LF_COMPONENT(stopsuicide)
public:
    void on_trigger_enter(collider2d& other) override;
    void on_trigger_exit(collider2d& other) override;

private:
    void set_solid(bool solid);
};

}  // namespace lf
