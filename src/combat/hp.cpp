#include "combat/hp.h"

#include "combat/armoured_damage.h"
#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/profile_store.h"
#include "platform/text_format.h"
#include "platform/world.h"

namespace lf::combat {
namespace {

constexpr double medicine_period = 0.25;

}  // namespace

void hp::describe(field_visitor& v) {
    v("maxhp", maxhp)("currhp", currhp)("todestr", todestr)("charact", charact)("death", death);
    v("hpslider", hpslider)("one", one)("y", y)("AI", AI)("med_count", med_count);
    v("med_button", med_button)("ones", ones)("medlog", medlog)("anim", anim)("reward", reward);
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
    }
    currhp = maxhp;
}

void hp::on_enable() {
    if (!AI) start_routine(medecine());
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

}  // namespace lf::combat
