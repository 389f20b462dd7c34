#pragma once
// Hold button of the battle screen: pressed exactly in the frames in which one of the first two
// touches rests on its own layer-9 collider, and darkened while pressed.
#include "platform/collider2d.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/sprite_renderer.h"

namespace lf {

class movebotton final : public component {
    LF_COMPONENT(movebotton)
public:
    /// Pressed in the current frame; readers may clear it (a hidden button keeps it).
    bool isclicked = false;
    /// Colliders under the first and second touch in the latest frame.
    ref<collider2d> ray_1, ray_2;
    ref<sprite_renderer> sprite;
    /// The sprite's colour as laid out, restored whenever the button is not pressed.
    color startcol;

    void describe(field_visitor& v) override { v("isclicked", isclicked); }
    void awake() override;
    void update() override;

private:
    void press();

    int layermask = 512;
};

/// Whether the hold button on `button` is pressed; a button removed during play is not. A
/// hidden one still reads as it did in its last shown frame.
bool held(const object_ref& button);

}  // namespace lf
