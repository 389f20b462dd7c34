#include "combat/hp.h"

#include <algorithm>

#include "combat/armoured_damage.h"
#include "core/profile_keys.h"
#include "platform/collider2d.h"
#include "platform/game_object.h"
#include "platform/profile_store.h"
#include "platform/text_format.h"
#include "platform/wrapping.h"
#include "platform/world.h"
#include "platform/wrapping.h"
#include "player/hero.h"

namespace lf::combat {
namespace {

constexpr double medicine_period = 0.25;
constexpr double death_check_period = 0.2;
/// A dead bot lies this long before its body is removed ...
constexpr double body_removal_delay = 4;
/// ... or, when it belongs to a larger template, before it is hidden.
constexpr double prefab_hide_delay = 3;
/// The bot controller belongs to the bots subsystem, which is built on this one, so it is found
/// by the name it registers under.
constexpr std::string_view bot_controller = "bot";

void disable_components_named(game_object& o, std::string_view type) {
    for (const auto& c : o.components())
        if (c->type_name() == type) c->set_enabled(false);
}

void remove(const object_ref& o) {
    if (o) world::current().destroy(*o);
}

}  // namespace

void hp::describe(field_visitor& v) {
    v("maxhp", maxhp)("currhp", currhp)("todestr", todestr)("charact", charact)("death", death);
    v("hpslider", hpslider, required)("one", one)("y", y)("AI", AI)("med_count", med_count);
    // Only the hero takes medicine.
    v("med_button", med_button, AI ? field_rule{} : required_with("movebotton"))("ones", ones);
    v("medlog", medlog, AI ? field_rule{} : required)("anim", anim)("reward", reward);
    v("expreward", expreward)("gunname", gunname)("endcanvas", endcanvas)("botkills", botkills);
    v("money_earned", money_earned)("exp_earned", exp_earned)("pause", pause)("botname", botname);
    v("playerteammate", playerteammate)("inprefab", inprefab)("hptext", hptext);
    v("hasarmor", hasarmor)("armorhp", armorhp);
}

void hp::awake() {
    if (!AI) {
        // Every battle counts the bot kinds from zero.
        profile_store& profile = world::current().profile();
        for (auto key : {core::keys::plain, core::keys::army, core::keys::blackops}) profile.write(key, 0);
        if (!profile.exists(core::keys::armor)) profile.write(core::keys::armor, 1);
        if (armour_grade() >= 2) hasarmor = true;
        take_bought_doses(profile);
    }
    currhp = maxhp;
}

// The bag's doses come to every battle; a first-aid dose is used up by the first one.
void hp::take_bought_doses(profile_store& profile) {
    med_count = wrapping_add(med_count, std::max(profile.read(core::keys::medbag), 0));
    if (profile.read(core::keys::extramed) != 1) return;
    med_count = wrapping_add(med_count, 1);
    profile.write(core::keys::extramed, 0);
}

void hp::on_enable() {
    start_routine(die());
    if (!AI) start_routine(medecine());
}

void hp::on_disable() {
    if (!AI) settle_round();
}

void hp::update() {
    hpslider->set_value(currhp / maxhp);
    if (hptext) hptext->set_text(to_text(currhp) + " / " + to_text(maxhp));
    if (AI) return;
    // One dose heals to full, whatever was missing, and is never spent at full health.
    if (medicine_button().isclicked && med_count >= 1 && currhp != maxhp) {
        --med_count;
        currhp = maxhp;
    }
}

movebotton& hp::medicine_button() const {
    return *med_button->get_component<movebotton>();
}

routine hp::medecine() {
    do {
        const bool has_doses = med_count > 0;
        // A hidden button runs no frames of its own, so its last press is cleared here.
        if (!has_doses) medicine_button().isclicked = false;
        med_button->set_active(has_doses);
        medlog->set_enabled(has_doses);
        medlog->set_text(to_text(med_count));
        co_await seconds(medicine_period);
    } while (is_active_and_enabled());
}

routine hp::die() {
    do {
        if (currhp <= 0) {
            lay_down();
            object().set_tag("Untagged");
            if (!one) settle_death();
            for (const object_ref& part : todestr)
                if (part) part->set_active(false);
            // Ends the checks and, on the hero, pays the battle at once.
            set_enabled(false);
        }
        co_await seconds(death_check_period);
    } while (is_active_and_enabled());
}

void hp::lay_down() {
    if (!charact) return;
    // A bot's facing is a sign (1 or -1), the hero's a yaw (0 or 180).
    charact->set_local_euler_angles(AI ? vec3{0, 0, y * 90} : vec3{0, y, 90});
}

void hp::settle_death() {
    // One transaction: a kill is paid whole or not at all.
    world::current().profile().transact([&](profile_txn& t) {
        if (AI) settle_bot_death(t);
        t.add(core::gun_kills_key(gunname), 1);
    });
    if (!AI)
        if (auto* controller = object().get_component<hero>()) controller->set_enabled(false);
    one = true;
    if (auto* body = object().get_component<box_collider2d>()) body->set_trigger(false);
    if (!AI) {
        remove(pause);
        // Its figures are filled in by the settlement, later in this same check.
        if (endcanvas) endcanvas->set_active(true);
    }
    if (inprefab) start_routine(setoff());
}

void hp::settle_bot_death(profile_txn& t) {
    world& w = world::current();
    if (!inprefab) w.destroy(object(), body_removal_delay);
    disable_components_named(object(), bot_controller);
    if (!botname.empty()) t.add(core::bot_kind_kills_key(botname), 1);
    t.add(core::keys::moneyround, reward);
    if (anim) anim->play("die");
    t.add(core::keys::expround, expreward);
    // A teammate is paid for like an enemy but is no kill; the figure still starts at 0.
    t.add(core::keys::botround, playerteammate ? 0 : 1);
}

routine hp::setoff() {
    co_await seconds(prefab_hide_delay);
    object().set_active(false);
}

void hp::settle_round() {
    remove(pause);
    int32_t money = 0, experience = 0, kills = 0;
    // One transaction, so no crash, kill or full disk pays a battle twice or half.
    world::current().profile().transact([&](profile_txn& t) {
        money = t.read(core::keys::moneyround);
        experience = t.read(core::keys::expround);
        kills = t.read(core::keys::botround);
        t.add(core::keys::money, money);
        t.add(core::keys::exp, experience);
        t.add(core::keys::bot, kills);
        // Taking off what was paid leaves 0; a write held for later and replayed then keeps
        // what another copy of the game added meanwhile.
        t.add(core::keys::botround, wrapping_sub(0, kills));
        t.add(core::keys::expround, wrapping_sub(0, experience));
        t.add(core::keys::moneyround, wrapping_sub(0, money));
    });
    // A hero laid out without an end screen still pays.
    if (botkills) botkills->set_text("KILLS : " + to_text(kills));
    if (money_earned) money_earned->set_text(to_text(money));
    if (exp_earned) exp_earned->set_text(to_text(experience));
}

}  // namespace lf::combat
