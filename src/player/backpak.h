#pragma once
// The hero's two-gun loadout: two slots with their on-screen buttons and pictures; a slot's
// button puts its gun in the hero's hands and wears the other gun on the hero's back.
#include <vector>

#include "platform/component.h"
#include "platform/component_ref_field.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/sprite_renderer.h"
#include "player/movebotton.h"

namespace lf {

// The hero holds the loadout and the loadout names the hero: hero.h includes this header.
class hero;

class backpak final : public component {
    LF_COMPONENT(backpak)
public:
    /// The hero's gun objects (the same objects as the hero's fields of these names).
    object_ref deagle, rpg, pushka, minigun, awm, scorpion, vss, ak, granade_launcher, groza;
    /// The ump (loadout slot 12), so a battle started with it keeps it after a find.
    object_ref ump;
    /// Pictures of the first and the second slot button and the models worn on the back, each
    /// by battle slot number: entry n - 1 shows gun n.
    std::vector<object_ref> pics;
    std::vector<object_ref> pics_2;
    std::vector<object_ref> gun_bp;
    /// The gun in the hero's hands as far as the loadout knows.
    object_ref curgun;
    /// Battle slot numbers of the two slots' guns; the second is 0 while it is empty.
    int firstgunint = 0;
    int secondgunint = 0;
    /// Which slot is in hand.
    bool isfirst = false;
    bool issecond = false;
    /// The two slot buttons.
    ref<movebotton> first_btn, second_btn;
    /// The picture shown on each slot button (an entry of pics or pics_2).
    object_ref firstgun_pic, secondgun_pic;
    ref<hero> Player;
    /// Slot button looks: the slot in hand and the other one.
    sprite_ref selected, noselected;

    void describe(field_visitor& v) override;
    void awake() override;
    void on_enable() override;
    void update() override;

    /// Puts the gun of a battle slot number in hand; a number without a gun keeps the current.
    void gunselect(int gun);
    /// Slot looks and pictures, every 0.2 s of game time while enabled.
    routine gunset();

    /// Hides every back model, then shows the one of that gun (none for 0).
    void show_on_back(int gun);

private:
    /// The loadout's gun field for a battle slot number, or null.
    object_ref* gun_in_slot(int gun);
    void mark_slot_in_hand();
    void show_slot_pictures();
};

}  // namespace lf
