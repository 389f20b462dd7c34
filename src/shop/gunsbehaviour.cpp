/*
 * Keeps a character display's gun model in step with the profile store by polling it. start()
 * hides models and launches gunpick(), which reads a gun number, has model_of() turn it into one
 * of the model fields, and passes that to show() for the swap. The field `gun` remembers the
 * active model between look-ups.
 */
#include "shop/gunsbehaviour.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/gun_table.h"
#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/profile_store.h"
#include "platform/world.h"
#include "shop/shop_keys.h"
#include "shop/shown.h"

namespace lf::shop {
namespace {

constexpr double lookup_period = 0.1;

struct model_field {
    std::string_view name;  // as in the gun table
    object_ref gunsbehaviour::*field;
};
// Joins gun table names to member pointers. The spelling must match the table's, or model_of()
// finds no model for that gun.
constexpr std::array<model_field, 11> models{{
    {"deagle", &gunsbehaviour::deagle},
    {"pushka", &gunsbehaviour::pushka},
    {"ump", &gunsbehaviour::ump},
    {"minigun", &gunsbehaviour::minigun},
    {"awm", &gunsbehaviour::awm},
    {"scorpion", &gunsbehaviour::scorpion},
    {"vss", &gunsbehaviour::vss},
    {"ak", &gunsbehaviour::ak},
    {"granade_launcher", &gunsbehaviour::granade_launcher},
    {"groza", &gunsbehaviour::groza},
    {"rpg", &gunsbehaviour::rpg},
}};

}  // namespace

void gunsbehaviour::describe(field_visitor& v) {
    v("deagle", deagle)("pushka", pushka)("ump", ump)("minigun", minigun)("awm", awm);
    v("scorpion", scorpion)("vss", vss)("ak", ak)("gun", gun);
    v("granade_launcher", granade_launcher)("groza", groza)("rpg", rpg)("inshop", inshop);
}

void gunsbehaviour::start() {
    for (object_ref* model : {&deagle, &pushka, &minigun, &awm, &scorpion, &vss, &ak})
        set_shown(*model, false);
    core::equipped_gun(world::current().profile());
    start_routine(gunpick(""));
}

routine gunsbehaviour::gunpick(std::string prefix) {
    for (;;) {
        const int32_t number =
            world::current().profile().read(prefix + std::string(core::keys::gun));
        // A number without a model leaves the present one showing.
        if (object_ref* model = model_of(number)) show(*model);
        co_await seconds(lookup_period);
        // Tested after the wait, so one look-up happens in any case; outside the shop it is also
        // the last. From the second pass on the key is "test" + "gun".
        if (!inshop || !is_active_and_enabled()) co_return;
        prefix = core::keys::test;
    }
}

object_ref* gunsbehaviour::model_of(int32_t number) {
    const core::gun_entry* entry = core::gun_by_shop_number(number);
    if (!entry) return nullptr;
    const auto it = std::ranges::find(models, entry->name, &model_field::name);
    return it == models.end() ? nullptr : &(this->*(it->field));
}

void gunsbehaviour::show(object_ref& model) {
    // The comparison keeps a repeated look-up from switching the same model off and on ten times a
    // second.
    if (gun && gun != model) gun->set_active(false);
    set_shown(model, true);
    gun = model;
}

}  // namespace lf::shop
