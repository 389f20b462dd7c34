/*
 * Prices the item in sell on each update, picks the labels and button colour from that price, and
 * buys or equips the item on a press. update() leaves in sell_price the sum a press will take, and
 * on_pointer_down() relies on it. After a purchase it is set to 0, so another press before the
 * next update costs nothing. Ownership is stored under owned_key(), the equipped colour under the
 * item's own name.
 */
#include "shop/confirmscript.h"

#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/profile_store.h"
#include "platform/text_format.h"
#include "platform/world.h"
#include "platform/wrapping.h"
#include "player/pressed_tint.h"
#include "shop/customizator.h"
#include "shop/shop_keys.h"
#include "shop/shown.h"

namespace lf::shop {
namespace {

sprite_renderer* sprite_of(const object_ref& o) {
    return o ? o->get_component<sprite_renderer>() : nullptr;
}

}  // namespace

void confirmscript::describe(field_visitor& v) {
    v("cost", cost)("costtext", costtext)("confirm_text", confirm_text)("buy_text", buy_text);
    v("cost_obj", cost_obj)("sell", sell)("sell_price", sell_price);
    v("achievment_text", achievment_text)("confirm_btn", confirm_btn);
    v("equipbutton", equipbutton)("equiped_text", equiped_text)("staticsell", staticsell);
    v("notenough", notenough);
}

void confirmscript::awake() {
    // Taken before grey_button() can change it, since this is the colour restored later.
    if (sprite_renderer* s = sprite_of(confirm_btn)) button_colour_ = s->color();
}

customizator* confirmscript::item() const {
    return sell ? sell->get_component<customizator>() : nullptr;
}

void confirmscript::update() {
    // Must be cleared here because price_item() adds to it; otherwise the price would grow with
    // each update.
    cost = 0;
    // Decided afresh for each item, so a press never takes what the box does not show.
    sell_price = 0;
    customizator* c = item();
    if (c) price_item(*c);
    if (costtext) costtext->set_text(to_text(cost));
    show_labels(c);
    if (!c) object().set_active(false);
}

void confirmscript::price_item(const customizator& c) {
    // Such an item is charged on every purchase, so the ownership record is not consulted.
    if (c.notpermanent) {
        cost = wrapping_add(cost, c.price);
        sell_price = c.price;
        return;
    }
    profile_store& profile = world::current().profile();
    const std::string owned = owned_key(c.thingname, c.thingcolor);
    if (!profile.exists(owned)) profile.write(owned, 0);
    // An equipped item counts as owned, which makes the read below give 1 and leaves the price at
    // 0. An unowned item priced 300 gets 300 in both cost and sell_price.
    if (c.equipped()) profile.write(owned, 1);
    if (profile.read(owned) == 0) {
        cost = wrapping_add(cost, c.price);
        sell_price = c.price;
    }
}

// Later blocks override earlier ones, so their order matters: the buy labels are the default, a
// cost of 0 or less switches to confirming, and the achievement and equipped states then replace
// either.
void confirmscript::show_labels(const customizator* c) {
    set_shown(buy_text, true);
    set_shown(confirm_text, false);
    set_shown(cost_obj, true);
    if (equipbutton) set_shown(equiped_text, false);
    set_shown(achievment_text, false);
    if (cost <= 0) {
        set_shown(cost_obj, false);
        set_shown(confirm_text, true);
        set_shown(buy_text, false);
    }
    const bool achievement = cost == achievement_price;
    if (achievement) {
        set_shown(cost_obj, false);
        set_shown(confirm_text, false);
        set_shown(buy_text, false);
        set_shown(achievment_text, true);
    }
    grey_button(achievement);
    // Comes last so that the equipped label wins over the confirm label that a zero cost has just
    // shown.
    if (equipbutton && c && c->equipped()) {
        set_shown(cost_obj, false);
        set_shown(confirm_text, false);
        set_shown(buy_text, false);
        set_shown(equiped_text, true);
    }
}

void confirmscript::grey_button(bool grey) {
    sprite_renderer* s = sprite_of(confirm_btn);
    if (!s) return;
    if (grey) s->set_color(player::pressed_tint(s->color()));
    // Only once, so a press tint of the button's own is left alone.
    else if (greyed_)
        s->set_color(button_colour_);
    greyed_ = grey;
}

void confirmscript::on_pointer_down(const pointer_event&) {
    customizator* c = item();
    if (!c) return;
    profile_store& profile = world::current().profile();
    const int32_t money = profile.read(core::keys::money);
    // Tested before the balance, so pressing an achievement item neither buys it nor plays the
    // clip for too little money.
    if (sell_price == achievement_price) return;
    if (money < sell_price) {
        play_default_clip(notenough);
        return;
    }
    // Equipped, paid and owned together, or not at all.
    profile.transact([&](profile_txn& t) {
        t.set(c->thingname, c->thingcolor);
        // Subtracts from the balance as read inside the transaction, not from the copy used for
        // the check above. An owned item subtracts 0 and is just equipped.
        t.set(core::keys::money, wrapping_sub(t.read(core::keys::money), sell_price));
        t.set(owned_key(c->thingname, c->thingcolor), 1);
    });
    sell_price = 0;
    // Dropping the item makes the next update() hide the box; with equipbutton or staticsell set,
    // it stays open on the same item.
    if (!equipbutton && !staticsell) sell = nullptr;
}

}  // namespace lf::shop
