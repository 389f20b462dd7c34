#pragma once
// Health of a fighting body (hero, enemy bot, hired teammate): its pool, bar, side flags and
// the fields its death needs; on the hero also the medicine button and the armour pool.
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

namespace lf::combat {

class hp : public component {
    LF_COMPONENT(hp)
public:
    float maxhp = 0;
    float currhp = 0;
    std::vector<object_ref> todestr;
    object_ref charact;
    sprite_ref death;
    ref<slider> hpslider;
    bool one = false;
    /// Facing: 0 or 180 on the hero, 1 or -1 on a bot.
    float y = 0;
    bool AI = false;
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
    bool playerteammate = false;
    bool inprefab = false;
    ref<text_label> hptext;
    bool hasarmor = false;
    ref<combat::armorhp> armorhp;

    void describe(field_visitor& v) override;
    void awake() override;
    void on_enable() override;
    void update() override;

    /// Medicine button upkeep on the hero, every 0.25 s while enabled.
    routine medecine();

private:
    /// The hold button on med_button.
    movebotton& medicine_button() const;
};

}  // namespace lf::combat
