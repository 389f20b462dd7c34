#pragma once
// A battle world with a hero laid out as in the battle scenes: health bar and text, medicine
// button and count, and an armour pool with a visible part, a bar and a text.
#include <string>

#include "combat/armorhp.h"
#include "combat/hp.h"
#include "core/profile_keys.h"
#include "platform/collider2d.h"
#include "platform/slider.h"
#include "platform/text_label.h"
#include "player/movebotton.h"
#include "support/game_fixture.h"

namespace lf::testing {

/// What the scene lays out on the hero.
struct hero_layout {
    float maxhp = 100;
    float armour_base = 100;
    /// The armour's laid-out points, seen by its first break check.
    float armour_currhp = 100;
    int doses = 1;
    /// The armour object lists itself among the parts it removes.
    bool armour_removes_itself = false;
};

struct hero_body {
    combat::hp* health;
    combat::armorhp* armour;
    object_ref vest, armour_bar;
    text_label* armour_text;
    movebotton* med;
    text_label* medlog;
    slider* bar;
    text_label* hptext;
};

class combat_fixture : public game_fixture {
protected:
    static constexpr vec2 med_button_at{2, 0};

    void set_grade(int grade) { profile.write(core::keys::armor, grade); }

    /// An object whose components are laid out before it wakes (see wake).
    game_object& asleep(const std::string& name, game_object* parent = nullptr) {
        game_object& o = w.create(name, parent);
        o.set_active(false);
        return o;
    }

    hero_body make_hero(const hero_layout& layout = {}) {
        hero_body b{};
        game_object& body = asleep("Player");
        body.set_tag("Player");
        b.bar = &w.create("bar", &body).add_component<slider>();
        b.hptext = &w.create("hptext", &body).add_component<text_label>();
        b.medlog = &w.create("medlog", &body).add_component<text_label>();

        game_object& button = w.create("medbutton");
        button.set_layer(9);
        button.set_position(vec3{med_button_at.x, med_button_at.y, 0});
        button.add_component<box_collider2d>();
        b.med = &button.add_component<movebotton>();

        game_object& armour = asleep("armour", &body);
        game_object& vest = w.create("vest", &armour);
        game_object& armour_bar = w.create("armourbar");
        armour_bar.add_component<slider>();
        b.vest = &vest;
        b.armour_bar = &armour_bar;
        b.armour_text = &w.create("armourtext").add_component<text_label>();
        b.armour = &armour.add_component<combat::armorhp>();
        b.armour->maxhp = layout.armour_base;
        b.armour->currhp = layout.armour_currhp;
        b.armour->hpslider = armour_bar.get_component<slider>();
        b.armour->hptext = b.armour_text;
        b.armour->enter = "/";
        b.armour->todestr = {&vest, &armour_bar};
        if (layout.armour_removes_itself) b.armour->todestr.push_back(&armour);

        b.health = &body.add_component<combat::hp>();
        b.health->maxhp = layout.maxhp;
        b.health->currhp = 1;  // replaced by maxhp on creation
        b.health->hpslider = b.bar;
        b.health->hptext = b.hptext;
        b.health->med_count = layout.doses;
        b.health->med_button = &button;
        b.health->medlog = b.medlog;
        b.health->armorhp = b.armour;

        body.set_active(true);
        armour.set_active(true);
        return b;
    }

    /// An enemy bot (or, with `teammate`, a hired one) with a health bar.
    combat::hp& make_bot(float maxhp, bool teammate = false) {
        game_object& body = asleep(teammate ? "Player_" : "bot");
        body.set_tag("Player");
        combat::hp& h = body.add_component<combat::hp>();
        h.maxhp = maxhp;
        h.AI = true;
        h.playerteammate = teammate;
        h.hpslider = &w.create("bar", &body).add_component<slider>();
        body.set_active(true);
        return h;
    }

    void press_medicine() { finger(1, med_button_at); }
};

}  // namespace lf::testing
