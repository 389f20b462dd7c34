/*
 * Puts the picture chosen by a profile number on the object's sprite. on_enable() first settles
 * which key to follow and gives it a value, then calls apply(); no_batle() repeats that call while
 * the component is enabled.
 */
#include "shop/skinapplier.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/profile_store.h"
#include "platform/text_format.h"
#include "platform/world.h"
#include "shop/shop_keys.h"

namespace lf::shop {
namespace {

constexpr double refresh_period = 0.2;

constexpr std::array<const char*, skinapplier::skin_count> skin_fields{
    "skin_1", "skin_2",  "skin_3",  "skin_4",  "skin_5",  "skin_6",  "skin_7", "skin_8",
    "skin_9", "skin_10", "skin_11", "skin_12", "skin_13", "skin_14", "skin_15"};

}  // namespace

void skinapplier::describe(field_visitor& v) {
    v("thing", thing)("startthing", startthing);
    for (int i = 0; i < skin_count; ++i) v(skin_fields[i], skins[i]);
    v("inshop", inshop)("nobatle", nobatle);
}

void skinapplier::on_enable() {
    profile_store& profile = world::current().profile();
    // Comes before the preview copy below, which would otherwise carry over 0, a number apply()
    // ignores.
    if (profile.read(startthing) == 0) profile.write(startthing, 1);
    if (inshop) {
        // Built from startthing rather than thing, so enabling the object again does not put
        // "test" in front twice.
        thing = preview_key(startthing);
        profile.write(thing, profile.read(startthing));
    }
    apply();
    if (nobatle) start_routine(no_batle());
}

void skinapplier::apply() {
    const int32_t number = world::current().profile().read(thing);
    // Guards both index uses below: number 15 reads skins[14] and marks reported_[15], which is
    // why the bitset has one bit more than there are skins.
    if (number < 1 || number > skin_count) return;
    auto* sprite = object().get_component<sprite_renderer>();
    const sprite_ref& skin = skins[number - 1];
    if (sprite && !skin.path.empty()) {
        sprite->set_sprite(skin);
        return;
    }
    if (reported_[number]) return;
    reported_[number] = true;
    // A broken layout keeps the picture it has rather than drawing nothing.
    log::error("skinapplier on '" + object().path() + "': " +
               (sprite ? std::string(skin_fields[number - 1]) + " is not laid out"
                       : std::string("no sprite_renderer")) +
               " for skin " + to_text(number) + " of '" + thing + "'");
}

routine skinapplier::no_batle() {
    do {
        apply();
        co_await seconds(refresh_period);
    } while (is_active_and_enabled());
}

}  // namespace lf::shop
