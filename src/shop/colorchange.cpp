/*
 * Recolours the sprite on a press and puts back the colour saved in awake() on release, enabling
 * and disabling, so a button hidden while pressed does not return tinted.
 */
#include "shop/colorchange.h"

#include "platform/game_object.h"
#include "player/pressed_tint.h"

namespace lf::shop {

void colorchange::describe(field_visitor& v) {
    v("sprite", sprite)("startcol", startcol)("audio", audio)("needcolor", needcolor);
}

void colorchange::awake() {
    sprite = object().get_component<sprite_renderer>();
    if (sprite) startcol = sprite->color();
}

void colorchange::start() {
    audio = object().get_component<sound_source>();
}

void colorchange::on_pointer_down(const pointer_event&) {
    // Only a needcolor with all four components at zero picks the tint; opaque black is used as
    // given.
    if (sprite)
        sprite->set_color(needcolor == color{0, 0, 0, 0} ? player::pressed_tint(sprite->color())
                                                         : needcolor);
    if (audio) audio->play();
}

void colorchange::restore() {
    if (sprite) sprite->set_color(startcol);
}

}  // namespace lf::shop
