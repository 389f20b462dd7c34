#include "player/backpak.h"

#include <array>
#include <string_view>

#include "core/gun_table.h"
#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/profile_store.h"
#include "platform/world.h"
#include "player/hero.h"

namespace lf {
namespace {

constexpr double gunset_period = 0.2;

struct loadout_gun {
    std::string_view name;  // as in the gun table
    object_ref backpak::*field;
};
constexpr std::array<loadout_gun, 11> loadout_guns{{
    {"deagle", &backpak::deagle},
    {"rpg", &backpak::rpg},
    {"pushka", &backpak::pushka},
    {"minigun", &backpak::minigun},
    {"awm", &backpak::awm},
    {"scorpion", &backpak::scorpion},
    {"vss", &backpak::vss},
    {"ak", &backpak::ak},
    {"granade_launcher", &backpak::granade_launcher},
    {"groza", &backpak::groza},
    {"ump", &backpak::ump},
}};

/// Entry n - 1 of a list ordered by battle slot number; none for 0 or past the list's end.
object_ref by_slot_number(const std::vector<object_ref>& list, int gun) {
    if (gun < 1 || static_cast<size_t>(gun) > list.size()) return {};
    return list[static_cast<size_t>(gun - 1)];
}

void set_look(const ref<movebotton>& button, const sprite_ref& look) {
    if (button->sprite) button->sprite->set_sprite(look);
}

}  // namespace

void backpak::describe(field_visitor& v) {
    v("deagle", deagle)("rpg", rpg)("pushka", pushka)("minigun", minigun)("awm", awm);
    v("scorpion", scorpion)("vss", vss)("ak", ak)("granade_launcher", granade_launcher);
    v("groza", groza)("pics", pics)("pics_2", pics_2)("gun_bp", gun_bp)("curgun", curgun);
    v("firstgunint", firstgunint)("secondgunint", secondgunint)("isfirst", isfirst);
    v("issecond", issecond)("first_btn", first_btn, required)("second_btn", second_btn, required);
    v("firstgun_pic", firstgun_pic)("secondgun_pic", secondgun_pic)("Player", Player, required);
    v("selected", selected)("noselected", noselected)("ump", ump);
}

// The battle starts with the equipped gun alone in the first slot; the shop guns that the
// loadout does not map (10, 12) keep the gun and the slot laid out in the scene.
void backpak::awake() {
    const int equipped = core::equipped_gun(world::current().profile());
    if (auto slot = core::loadout_slot_for_shop_number(equipped)) {
        if (const object_ref* gun = gun_in_slot(*slot)) {
            curgun = *gun;
            firstgunint = *slot;
        }
    }
    secondgunint = 0;
    if (curgun) curgun->set_active(true);
}

void backpak::on_enable() {
    start_routine(gunset());
}

// Runs in every frame a slot button is held; with both held the second slot wins.
void backpak::update() {
    if (first_btn->isclicked) {
        isfirst = true;
        issecond = false;
        show_on_back(secondgunint);
        gunselect(firstgunint);
    }
    if (second_btn->isclicked && secondgunint != 0) {
        isfirst = false;
        issecond = true;
        show_on_back(firstgunint);
        gunselect(secondgunint);
    }
}

void backpak::gunselect(int gun) {
    if (curgun) curgun->set_active(false);
    if (const object_ref* chosen = gun_in_slot(gun)) curgun = *chosen;
    Player->gun = curgun;
    if (curgun) curgun->set_active(true);
}

// A slot picture is replaced only once someone has hidden the old one (the hero's pickup does).
routine backpak::gunset() {
    do {
        mark_slot_in_hand();
        show_slot_pictures();
        co_await seconds(gunset_period);
    } while (is_active_and_enabled());
}

void backpak::show_on_back(int gun) {
    for (const object_ref& model : gun_bp)
        if (model) model->set_active(false);
    if (object_ref model = by_slot_number(gun_bp, gun)) model->set_active(true);
}

object_ref* backpak::gun_in_slot(int gun) {
    const core::gun_entry* entry = core::gun_by_slot_number(gun);
    if (!entry) return nullptr;
    for (const loadout_gun& g : loadout_guns)
        if (g.name == entry->name) return &(this->*g.field);
    return nullptr;
}

void backpak::mark_slot_in_hand() {
    if (isfirst) {
        set_look(first_btn, selected);
        set_look(second_btn, noselected);
    }
    if (issecond) {
        set_look(first_btn, noselected);
        set_look(second_btn, selected);
    }
}

// An empty slot (number 0) shows no picture.
void backpak::show_slot_pictures() {
    if (!firstgun_pic || !firstgun_pic->active_self()) {
        if (object_ref pic = by_slot_number(pics, firstgunint)) {
            firstgun_pic = pic;
            pic->set_active(true);
        }
    }
    if (secondgunint != 0 && (!secondgun_pic || !secondgun_pic->active_self())) {
        if (object_ref pic = by_slot_number(pics_2, secondgunint)) {
            secondgun_pic = pic;
            pic->set_active(true);
        }
    }
}

}  // namespace lf
