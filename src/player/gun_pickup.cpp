#include "player/gun_pickup.h"

#include "combat/hp.h"
#include "combat/shooting.h"
#include "core/gun_table.h"
#include "platform/game_object.h"
#include "platform/template_store.h"
#include "platform/world.h"
#include "player/backpak.h"
#include "player/hero.h"
#include "player/trigger.h"

namespace lf::player {
namespace {

// Chests give only the guns of slots 1 to 8; each has a thrown-down template.
constexpr int first_chest_gun = 1;
constexpr int last_chest_gun = 8;
/// Pickups on this layer always refill the gun they give.
constexpr int refilling_layer = 11;
/// Thrown-down guns appear at this absolute height, whatever storey the hero is on.
constexpr float thrown_height = -1.5f;

bool chest_gun(int gun) {
    return gun >= first_chest_gun && gun <= last_chest_gun;
}

/// The hero's gun object of a battle slot number; none for numbers without a gun.
object_ref hero_gun(hero& h, int gun) {
    const core::gun_entry* entry = core::gun_by_slot_number(gun);
    const object_ref* field = entry ? h.gun_named(entry->name) : nullptr;
    return field ? *field : object_ref{};
}

/// Battle slot number (1 to 8) of a gun object of the hero; 0 for the others.
int chest_slot_of(hero& h, const object_ref& gun) {
    for (int n = first_chest_gun; n <= last_chest_gun; ++n)
        if (hero_gun(h, n) == gun) return n;
    return 0;
}

void refill(const object_ref& gun) {
    auto* ammunition = gun ? gun->get_component<combat::shooting>() : nullptr;
    if (ammunition) ammunition->bullet_count = ammunition->maxbullets;
}

void hide(const object_ref& o) {
    if (o) o->set_active(false);
}

/// A copy of the gun's thrown-down template on the ground below the hero.
void throw_down(hero& h, int gun) {
    if (!chest_gun(gun)) return;  // an empty slot has nothing to throw
    const vec3 at{h.object().position().x, thrown_height, 0};
    instantiate(h.inv[static_cast<size_t>(gun - 1)], at, quat::identity());
}

class pickup {
public:
    pickup(hero& h, trigger& sensor) : h_(h), sensor_(sensor), p_(sensor.gun), o_(sensor.gunobj) {
        // The sensor keeps reporting an item that was taken until the frame ends (several
        // physics steps may fall in one frame), and keeps its number after it has gone: an
        // item already taken is not taken again.
        if (!o_ || o_->destroy_pending()) p_ = 0;
    }

    void take() {
        if (h_.backpack && h_.backpack->is_active_and_enabled())
            into_loadout(*h_.backpack);
        else if (chest_gun(p_))
            exchange_in_hand();
        if (p_ == core::ammo_slot) refill(h_.gun);
        if (p_ == core::medicine_slot) ++h_.object().get_component<combat::hp>()->med_count;
        remove_item_and_chest();
    }

private:
    bool refills_always() const { return o_->layer() == refilling_layer; }

    void into_loadout(backpak& b) {
        if (!chest_gun(p_)) return;
        const bool in_a_slot = b.firstgunint == p_ || b.secondgunint == p_;
        if (!in_a_slot) {
            throw_down_replaced(b);
            change_slot(b);
        }
        const object_ref found = hero_gun(h_, p_);
        // A found gun that took a slot is full, as is one already carried.
        if (b.firstgunint == p_ || b.secondgunint == p_ || refills_always()) refill(found);
        b.gunselect(p_);
        h_.gun = found;
    }

    // The first slot's gun is kept when the scene says so, and only when two guns are carried.
    void throw_down_replaced(const backpak& b) {
        if (b.isfirst && b.secondgunint != 0 && !h_.havenoextra && b.firstgunint <= last_chest_gun)
            throw_down(h_, b.firstgunint);
        if (b.issecond && b.secondgunint <= last_chest_gun) throw_down(h_, b.secondgunint);
    }

    // With one gun carried, it moves to the second slot and the found gun takes the first.
    void change_slot(backpak& b) {
        if (b.secondgunint == 0) {
            b.isfirst = true;
            b.issecond = false;
            b.secondgunint = b.firstgunint;
            b.firstgunint = 0;
        }
        if (b.isfirst && b.firstgunint != p_) {
            b.firstgunint = p_;
            hide(b.firstgun_pic);
            b.show_on_back(b.secondgunint);
        }
        if (b.issecond && b.secondgunint != p_) {
            b.secondgunint = p_;
            hide(b.secondgun_pic);
            b.show_on_back(b.firstgunint);
        }
    }

    // Without a loadout the guns keep the shots they had; the deagle, ump and groza are not
    // thrown down.
    void exchange_in_hand() {
        const object_ref found = hero_gun(h_, p_);
        const int in_hand = chest_slot_of(h_, h_.gun);
        if (in_hand != 0 && h_.gun != found) throw_down(h_, in_hand);
        h_.gun->set_active(false);
        if (h_.gun == found) refill(h_.gun);
        h_.gun = found;
        if (refills_always()) refill(h_.gun);
        h_.gun->set_active(true);
    }

    // With nothing reported the chest still goes, and its item stays where it lies.
    void remove_item_and_chest() {
        sensor_.gun = 0;
        world& w = world::current();
        if (o_) w.destroy(*o_);
        if (h_.chest) w.destroy(*h_.chest);
    }

    hero& h_;
    trigger& sensor_;
    int p_;
    object_ref o_;
};

}  // namespace

void take_pickup(hero& h) {
    pickup(h, *h.guncollect->get_component<trigger>()).take();
}

}  // namespace lf::player
