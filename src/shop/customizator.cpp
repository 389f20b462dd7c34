/*
 * Turns presses on shop items into previews in the profile store and hands the item to the buy box
 * through confirm->sell. Nothing here takes money or changes the key named by thingname; that key
 * is only read. Gun items take their own path through preview_gun(), and update() refreshes the
 * damage label and upgrade button for the gun whose number is in "testgun". Disabling an item puts
 * its preview back to the stored value.
 */
#include "shop/customizator.h"

#include "combat/upgrade_level.h"
#include "core/gun_table.h"
#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/profile_store.h"
#include "platform/text_format.h"
#include "platform/world.h"
#include "platform/wrapping.h"
#include "shop/confirmscript.h"
#include "shop/shop_keys.h"
#include "shop/shown.h"
#include "shop/upgrading.h"

namespace lf::shop {
namespace {

profile_store& store() {
    return world::current().profile();
}

}  // namespace

void customizator::describe(field_visitor& v) {
    v("thingname", thingname)("thingcolor", thingcolor)("price", price)("confirm", confirm);
    v("forgun", forgun)("gunnumber", gunnumber)("upgrade", upgrade)("upgradebutton", upgradebutton);
    v("gun", gun)("isupgradeble", isupgradeble)("statistic", statistic)("damage", damage);
    v("ban", ban)("staticsell", staticsell)("onlywhenno", onlywhenno);
    v("notpermanent", notpermanent)("plus", plus)("hashideparametr", hashideparametr);
    v("parametrname", parametrname)("parametr", parametr);
}

bool customizator::equipped() const {
    return store().read(thingname) == thingcolor;
}

void customizator::awake() {
    core::equipped_gun(world::current().profile());
}

// Puts the equipped item into the box without a press. A non-gun item does not activate the box
// here, while a gun does so through preview_gun(), even when banned.
void customizator::on_enable() {
    if (!ban && equipped() && !thingname.empty()) enter_box();
    if (forgun && equipped()) preview_gun();
}

void customizator::on_pointer_down(const pointer_event&) {
    if (equipped() && onlywhenno) return;
    if (hashideparametr && store().read(parametrname) != parametr) return;
    if (forgun) {
        // Banned or not, a gun is always shown and offered.
        if (ban) store().write(preview_key(thingname), store().read(thingname));
        // Has to follow the reset above: for the thing name "gun" both write "testgun", and this
        // gun's number must be the one that stays.
        preview_gun();
        return;
    }
    if (ban) {
        store().write(preview_key(thingname), store().read(thingname));
        // Empties the box whatever item it holds, unlike on_disable(), which withdraws this item
        // only.
        if (!thingname.empty() && confirm) confirm->sell = nullptr;
        return;
    }
    store().write(preview_key(thingname), thingcolor);
    if (!thingname.empty()) {
        show_box();
        enter_box();
    }
}

void customizator::update() {
    // With 3 stored the item offers 4; once 4 is stored, the next frame offers 5, so equipped()
    // turns false again.
    if (plus) thingcolor = wrapping_add(store().read(thingname), 1);
    // The number test lets several gun items share one label and upgrade button, since just the
    // previewed gun writes to them.
    if (forgun && store().read(core::keys::testgun) == gunnumber) show_damage();
}

void customizator::on_disable() {
    store().write(preview_key(thingname), store().read(thingname));
    // Another item may have taken the box since, and it must stay there.
    if (!thingname.empty() && confirm && confirm->sell == object_ref(&object()) && !staticsell)
        confirm->sell = nullptr;
    set_shown(upgradebutton, false);
}

void customizator::show_box() const {
    if (confirm) confirm->object().set_active(true);
}

void customizator::preview_gun() const {
    show_box();
    store().write(core::keys::testgun, gunnumber);
    enter_box();
}

void customizator::enter_box() const {
    if (confirm) confirm->sell = &object();
}

// The same formula by which the battle gun raises its damage.
void customizator::show_damage() const {
    int shown = damage;
    if (isupgradeble) {
        set_shown(upgradebutton, true);
        // Repeated every frame, so the upgrade button follows the previewed gun and a newly bought
        // level shows in the damage at once.
        if (upgrade) upgrade->upgrade = gun;
        shown = combat::upgraded_damage(damage, store().read(gun));
    } else {
        set_shown(upgradebutton, false);
    }
    if (statistic) statistic->set_text("DAMAGE : " + to_text(shown));
}

}  // namespace lf::shop
