#pragma once
// Guns laid out as in the battle scenes: the hero's guns with their ammunition bar, count,
// indicator, sight line and muzzle points, held still sticks and scope buttons that tests press
// by hand, bot guns with a sight trigger, and small bullet and grenade templates.
#include <memory>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "combat/hp.h"
#include "combat/shooting.h"
#include "combat_fixture.h"
#include "platform/animation_clip.h"
#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/rigidbody2d.h"
#include "platform/slider.h"
#include "platform/sound_source.h"
#include "platform/template_store.h"
#include "platform/text_label.h"
#include "player/buttonscript.h"
#include "player/joystick.h"

namespace lf::testing {

/// What a scene lays out on one gun.
struct gun_layout {
    std::string name = "ak";
    std::string tag = "Untagged";
    /// Muzzle points, at x = 1, 2, 3 ... along the gun, fired in the order listed here.
    std::vector<int> points = {1};
    float bullets = 30;
    int damage = 10;
    float betweenshoots = 0.05f;
    float delay = 0.25f;
    float diffusion = 0;
    bool isupgrade = false;
    std::string upgrade_key = "akupgrade";
    bool launcher = false;
    bool with_scope = true;
    /// Where the gun sits; a launcher's facing is read from the world yaw.
    game_object* parent = nullptr;
};

struct hero_gun {
    game_object* object;
    combat::shooting* gun;
    slider* bar;
    text_label* count;
    game_object* indicator;
    game_object* laser;
};

class gun_fixture : public combat_fixture {
protected:
    static constexpr const char* shot_tag = "shot";
    static constexpr const char* grenade_tag = "grenade";
    static constexpr float bullet_life = 5;

    joystick* stick = nullptr;
    buttonscript* scope_button = nullptr;
    game_object* scope = nullptr;
    template_ref shot_template, grenade_template;

    gun_fixture() {
        // The stick and the scope button stay still: tests set their flags by hand.
        stick = &w.create("aimstick").add_component<joystick>();
        stick->set_enabled(false);
        scope = &w.create("scope");
        scope_button = &scope->add_component<buttonscript>();
        scope_button->set_enabled(false);
        shot_template = make_template("bullet", shot_tag, [](game_object& o) {
            o.add_component<combat::bullet>();
        });
        grenade_template = make_template("grenade", grenade_tag, [](game_object& o) {
            o.add_component<rigidbody2d>().set_gravity_scale(0);
            o.add_component<circle_collider2d>();
        });
    }

    /// A template made in code; `fill` adds its components while it is a prototype.
    template <class Fill>
    template_ref make_template(const std::string& name, const std::string& tag, Fill fill) {
        game_object& root = w.create(name);
        w.templates().adopt(name, root);
        root.set_tag(tag);
        fill(root);
        template_ref t;
        t.name = name;
        t.prototype = &root;
        return t;
    }

    /// The fields every gun lays out, on a gun object that is still asleep.
    combat::shooting& lay_out_gun(game_object& o, const gun_layout& g, game_object& character) {
        o.set_tag(g.tag);
        o.add_component<sound_source>();
        auto& s = o.add_component<combat::shooting>();
        s.bullet = g.launcher ? grenade_template : shot_template;
        s.delay = g.delay;
        s.betweenshoots = g.betweenshoots;
        s.damage = g.damage;
        s.bullet_count = g.bullets;
        s.diffusion = g.diffusion;
        s.bullettime = bullet_life;
        s.gunname = g.name;
        s.character = &character;
        s.isupgrade = g.isupgrade;
        s.gun = g.upgrade_key;
        s.isgranate_launcher = g.launcher;
        s.throwforce = 2;
        s.animname = "recoil";
        s.anim = &o.add_component<animation_player>();
        s.anim->clips = {recoil_clip()};
        for (int x : g.points) {
            game_object& point = w.create("muzzle" + std::to_string(x), &o);
            point.set_local_position({static_cast<float>(x), 0, 0});
            s.shootplace.push_back(&point);
        }
        return s;
    }

    /// A gun of the hero, active and started.
    hero_gun make_gun(const gun_layout& g = {}) {
        if (!hero_body_) hero_body_ = &make_hero().health->object();
        game_object& o = asleep(g.name, g.parent);
        hero_gun h{};
        h.object = &o;
        h.gun = &lay_out_gun(o, g, *hero_body_);
        h.gun->shootbtn = &stick->object();
        if (g.with_scope) h.gun->aimbtn = scope;
        h.bar = &w.create("bulletbar", &o).add_component<slider>();
        h.count = &w.create("bullettext", &o).add_component<text_label>();
        h.indicator = &w.create("fillbullet", &o);
        h.laser = &w.create("laser", &o);
        h.laser->set_active(false);
        h.gun->bulletslider = h.bar;
        h.gun->bullet_text = h.count;
        h.gun->fillbullet = h.indicator;
        h.gun->laser = h.laser;
        o.set_active(true);
        frames();  // started, and shown once
        return h;
    }

    /// A bot's body at `at` (a teammate when `teammate`), seen by sight triggers.
    combat::hp& make_fighter(const std::string& name, vec2 at, bool ai, bool teammate = false) {
        game_object& body = asleep(name);
        body.set_tag("Player");
        body.set_position({at.x, at.y, 0});
        body.add_component<rigidbody2d>().set_kinematic(true);
        body.add_component<box_collider2d>();
        auto& h = body.add_component<combat::hp>();
        h.maxhp = 100;
        h.AI = ai;
        h.playerteammate = teammate;
        h.hpslider = &w.create("bar", &body).add_component<slider>();
        body.set_active(true);
        return h;
    }

    /// A bot's gun at the origin whose sight trigger is a box of `sight` around it.
    combat::shooting& make_bot_gun(game_object& owner, bool teammate, vec2 sight = {8, 2}) {
        game_object& o = asleep("botgun");
        gun_layout g;
        combat::shooting& s = lay_out_gun(o, g, owner);
        s.AI = true;
        s.playerteammate = teammate;
        auto& box = o.add_component<box_collider2d>();
        box.set_size(sight);
        box.set_trigger(true);
        o.set_active(true);
        return s;
    }

    /// The gun's kick after a volley: a short clip that moves nothing.
    static clip_ref recoil_clip() {
        return {"recoil", std::make_shared<animation_clip>(animation_clip{"recoil", 0.1f, false, {}})};
    }

    std::vector<game_object*> shots() const { return w.find_all_with_tag(shot_tag); }
    std::vector<game_object*> grenades() const { return w.find_all_with_tag(grenade_tag); }

    void press() { stick->isshot = true; }
    void release() { stick->isshot = false; }

private:
    game_object* hero_body_ = nullptr;
};

}  // namespace lf::testing
