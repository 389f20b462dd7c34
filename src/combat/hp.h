#pragma once
// Health of a fighting body (hero, enemy bot, hired teammate): its pool, bar, side flags and its
// death; on the hero also the medicine button, the armour pool and the battle's settlement.
#include <string>
#include <vector>

#include "combat/armorhp.h"
#include "platform/animation_player.h"
#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/handle.h"
#include "platform/slider.h"
#include "platform/sprite_renderer.h"
#include "platform/text_label.h"
#include "player/movebotton.h"

namespace lf {
class profile_store;
class profile_txn;
}

namespace lf::combat {

class hp final : public component {
    LF_COMPONENT(hp)
public:
    // What every frame and the other fighters' searches read comes first, side by side.
    float maxhp = 0;
    float currhp = 0;
    bool AI = false;
    bool playerteammate = false;
    /// Facing: 0 or 180 on the hero, 1 or -1 on a bot.
    float y = 0;
    ref<slider> hpslider;
    ref<text_label> hptext;
    std::vector<object_ref> todestr;
    object_ref charact;
    sprite_ref death;
    bool one = false;
    int med_count = 1;
    object_ref med_button;
    bool ones = false;
    ref<text_label> medlog;
    ref<animation_player> anim;
    int reward = 5;
    int expreward = 20;
    /// The gun that last damaged this body.
    std::string gunname;
    object_ref endcanvas;
    ref<text_label> botkills;
    ref<text_label> money_earned;
    ref<text_label> exp_earned;
    object_ref pause;
    std::string botname;
    bool inprefab = false;
    bool hasarmor = false;
    ref<combat::armorhp> armorhp;

    void describe(field_visitor& v) override;
    void awake() override;
    void on_enable() override;
    /// On the hero: pays the battle's figures into the lasting totals (at death or scene leave).
    void on_disable() override;
    void update() override;

    /// Medicine button upkeep on the hero, every 0.25 s while enabled.
    routine medecine();
    /// The death check, every 0.2 s while enabled: lays a dead body down and settles it once.
    routine die();
    /// Hides a dead body that belongs to a larger template, 3 s after its death.
    routine setoff();

private:
    /// Adds the medicine bought in the shop to the hero's doses.
    void take_bought_doses(profile_store& profile);
    /// The hold button on med_button.
    movebotton& medicine_button() const;
    void lay_down();
    /// The kill's money, experience and counters, and the body's removal.
    void settle_bot_death(profile_txn& t);
    /// Takes the dead body out of the fight, once.
    void settle_death();
    /// Pays "moneyround", "expround" and "botround" into the totals and shows them.
    void settle_round();
};

}  // namespace lf::combat
