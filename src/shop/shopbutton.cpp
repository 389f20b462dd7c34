/*
 * Runs a group of buttons through the shared flag isselected: a press, or being enabled as the
 * equipped gun's button, sets the own flag and clears it in the others. No button restyles
 * another; each one acts on its own flag in its next update(). Visibility is applied again every
 * frame, while the clips, the page request and the emptying of the box are guarded by flags that
 * becoming selected arms again.
 */
#include "shop/shopbutton.h"

#include "core/gun_table.h"
#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/profile_store.h"
#include "platform/world.h"
#include "player/pressed_tint.h"
#include "shop/confirmscript.h"
#include "shop/pageswitcher.h"
#include "shop/shop_keys.h"
#include "shop/shopobjectshider.h"
#include "shop/shown.h"

namespace lf::shop {

void shopbutton::describe(field_visitor& v) {
    v("shopobjects", shopobjects)("tooffwhenactive", tooffwhenactive);
    v("toonwhenactive", toonwhenactive)("shpobjhd", shpobjhd)("isselected", isselected);
    v("otherbuttons", otherbuttons)("sprite", sprite)("startcol", startcol);
    v("gunnumber", gunnumber)("audio", audio)("donotchangecolor", donotchangecolor)("anim", anim);
    v("resetanimplayed", resetanimplayed)("downanimplayed", downanimplayed);
    v("offshopobjects", offshopobjects)("hasoffshopobjects", hasoffshopobjects);
    v("confirm", confirm)("setnull", setnull)("settinginsell", settinginsell);
    v("swishswish", swishswish)("wasswishswish", wasswishswish);
}

void shopbutton::awake() {
    sprite = object().get_component<sprite_renderer>();
    // Taken before look_pressed() can tint the sprite, because unselected_frame() restores this
    // colour.
    if (sprite) startcol = sprite->color();
    audio = object().get_component<sound_source>();
    core::equipped_gun(world::current().profile());
}

void shopbutton::on_enable() {
    // With both flags cleared, the clip for the current state plays again after each enabling.
    resetanimplayed = false;
    downanimplayed = false;
    // isselected is left as it was, so a button selected when the screen closed is still selected
    // on its return unless another one has cleared it.
    if (world::current().profile().read(core::keys::gun) != gunnumber) return;
    set_shown(shopobjects, true);
    select();
    look_pressed();
    if (anim) play_down();
}

void shopbutton::on_pointer_down(const pointer_event&) {
    if (audio) audio->play();
    select();
}

void shopbutton::update() {
    if (isselected)
        selected_frame();
    else
        unselected_frame();
}

void shopbutton::on_disable() {
    set_shown(shopobjects, false);
    if (shpobjhd) shpobjhd->set_enabled(false);
}

void shopbutton::select() {
    isselected = true;
    deselect_others();
}

void shopbutton::deselect_others() const {
    for (const object_ref& other : otherbuttons)
        if (other)
            if (auto* button = other->get_component<shopbutton>()) button->isselected = false;
}

void shopbutton::look_pressed() const {
    if (!donotchangecolor && sprite) sprite->set_color(player::pressed_tint(sprite->color()));
}

// Callers check anim first. The two flags work as a pair: playing one clip arms the other.
void shopbutton::play_down() {
    anim->play("buttondown");
    downanimplayed = true;
    resetanimplayed = false;
}

void shopbutton::selected_frame() {
    setnull = false;
    wasswishswish = false;
    set_shown(shopobjects, true);
    if (hasoffshopobjects) set_shown(offshopobjects, false);
    // unselected_frame() does not undo this list or the next one. An object in both ends up shown,
    // as the second call wins.
    set_shown(tooffwhenactive, false);
    set_shown(toonwhenactive, true);
    if (shpobjhd) shpobjhd->set_enabled(true);
    look_pressed();
    if (anim && !downanimplayed) play_down();
}

// The one-time steps run on the first frame after the selection is lost.
void shopbutton::unselected_frame() {
    // setnull is set only once the item was found in the box, so until then the check repeats each
    // frame and also catches an item that enters late.
    if (confirm && !setnull && confirm->sell == settinginsell) {
        confirm->sell = nullptr;
        setnull = true;
    }
    // The flag starts false, so a button that was never selected sends one request too, on its
    // first update.
    if (swishswish && !wasswishswish) {
        swishswish->again = true;
        wasswishswish = true;
    }
    set_shown(shopobjects, false);
    if (hasoffshopobjects) set_shown(offshopobjects, true);
    if (shpobjhd) shpobjhd->set_enabled(false);
    if (!donotchangecolor && sprite) sprite->set_color(startcol);
    if (anim && !resetanimplayed) {
        anim->play("reset");
        resetanimplayed = true;
        downanimplayed = false;
    }
}

}  // namespace lf::shop
