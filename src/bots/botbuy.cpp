#include "bots/botbuy.h"

#include "core/profile_keys.h"
#include "platform/game_object.h"
#include "platform/profile_store.h"
#include "platform/world.h"
#include "platform/wrapping.h"

namespace lf::bots {
namespace {
/// The name by which pass-through sensors and bullets tell a hired teammate.
constexpr const char* hired_name = "Player_";
}  // namespace

void botbuy::describe(field_visitor& v) {
    v("price", price)("comp", comp, required)("comp_1", comp_1, required)("comp_2", comp_2, required);
    v("toenable", toenable, required)("bot", bot, required)("col", col, required)("rig", rig, required);
    v("notenoughanim", notenoughanim, required);
}

void botbuy::on_enable() { set_hired(false); }

void botbuy::on_pointer_down(const pointer_event&) {
    bool paid = false;
    // The check and the payment see the same money, even with another copy of the game running.
    world::current().profile().transact([&](profile_txn& t) {
        paid = t.read(core::keys::money) >= price;
        if (paid) t.add(core::keys::money, wrapping_sub(0, price));
    });
    if (!paid) {
        notenoughanim->play();
        return;
    }
    set_hired(true);
    bot->set_name(hired_name);
    // Gone with the first hire, so a second press cannot pay twice.
    object().set_active(false);
}

void botbuy::set_hired(bool hired) {
    comp->set_enabled(hired);
    comp_1->set_enabled(hired);
    comp_2->set_enabled(hired);
    col->set_enabled(hired);
    rig->set_kinematic(!hired);
    for (const object_ref& part : toenable) part->set_active(hired);
}

}  // namespace lf::bots
