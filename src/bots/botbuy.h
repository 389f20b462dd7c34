#pragma once
// Hire button of a teammate laid out in the battle: keeps the teammate switched off while shown,
// and on a press pays its price from the player's money and switches it on for the battle.
#include <vector>

#include "bots/bot.h"
#include "combat/hp.h"
#include "combat/shooting.h"
#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/component.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/rigidbody2d.h"

namespace lf::bots {

class botbuy final : public component {
    LF_COMPONENT(botbuy)
public:
    int price = 0;
    /// The teammate's controller, health and firing.
    ref<bots::bot> comp;
    ref<combat::hp> comp_1;
    ref<combat::shooting> comp_2;
    /// Parts hidden until the hire.
    std::vector<object_ref> toenable;
    /// The teammate's scene object, renamed on hire so sensors and bullets know it.
    object_ref bot;
    ref<box_collider2d> col;
    ref<rigidbody2d> rig;
    /// Its default clip says the money is not enough.
    ref<animation_player> notenoughanim;

    void describe(field_visitor& v) override;
    void on_enable() override;
    void on_pointer_down(const pointer_event& e) override;

private:
    void set_hired(bool hired);
};

}  // namespace lf::bots
