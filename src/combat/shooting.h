#pragma once
// A gun of the hero or of a bot: fires volleys of projectiles from its muzzle points, counts and
// shows its ammunition, raises its damage by the upgrade level, and on scoped guns toggles the view.
#include <string>
#include <vector>

#include "platform/animation_player.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/component_of.h"
#include "platform/component_ref_field.h"
#include "platform/handle.h"
#include "platform/slider.h"
#include "platform/sound_source.h"
#include "platform/template_store.h"
#include "platform/text_label.h"
#include "player/joystick.h"

namespace lf::combat {

class hp;

class shooting final : public component {
    LF_COMPONENT(shooting)
public:
    // What a bot gun reads in every frame and every stay of its sight comes first, beside what
    // the frame loop and the reports read of every component: a large battle reads fewer lines.
    bool AI = false;
    /// A bot gun has a target in its sight trigger.
    bool targetdetected = false;
    /// A volley is in progress, its closing pause included.
    bool ishot = false;
    bool playerteammate = false;
    /// The scope button (a sticky button); unset on bot guns.
    object_ref aimbtn;
    /// A bot gun's current target.
    object_ref Player;
    /// The owner's body (carrying its hp): never a target, and the creator of each bullet.
    object_ref character;
    /// The projectile spawned at each muzzle point (a bullet, or a grenade for the launcher).
    template_ref bullet;
    /// Pause after a volley before the gun may fire again.
    float delay = 0;
    /// The object carrying the aim stick.
    object_ref shootbtn;
    /// Damage of each bullet; raised once at creation by the upgrade level.
    int damage = 0;
    /// Muzzle points, fired in order, one projectile each.
    std::vector<object_ref> shootplace;
    ref<animation_player> anim;
    /// Life time given to each bullet.
    float bullettime = 0;
    /// Half-width in degrees of each bullet's random spread.
    float diffusion = 0;
    float y = 0;
    ref<slider> bulletslider;
    ref<text_label> bullet_text;
    /// Shown while ammunition is left.
    object_ref fillbullet;
    /// Ammunition left, one per projectile.
    float bullet_count = 0;
    /// Full load; follows bullet_count upward.
    float maxbullets = 0;
    /// Clip played on anim after each volley.
    std::string animname;
    /// The main camera, whose view size the scope changes.
    ref<camera> cam;
    /// Scope latch: the current press of the scope button has been acted on.
    bool s = false;
    bool isupgrade = false;
    /// Profile key holding this gun's upgrade level.
    std::string gun;
    /// The two-stage trigger is held (aiming).
    bool issniping = false;
    /// Sight line shown while aiming.
    object_ref laser;
    /// Optional charge on the gun, hidden during a volley.
    object_ref objecttospend;
    /// Wait before each muzzle point's projectile.
    float betweenshoots = 0;
    /// Written into every bullet; names the kill counter.
    std::string gunname;
    /// The gun's own sound source (the shot sound).
    ref<sound_source> audio;
    /// The shot sound restarts on every bullet.
    bool isdeagle = false;
    /// A grenade-launcher volley is in progress.
    bool throwen = false;
    /// Impulse given to grenade-launcher projectiles.
    float throwforce = 0;
    bool isgranate_launcher = false;

    void describe(field_visitor& v) override;
    void start() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;
    void on_trigger_stay(collider2d& other) override;
    void on_trigger_exit(collider2d& other) override;

    /// One volley of `bull` (always `bullet`), one projectile per muzzle point.
    routine shoot(template_ref bull);
    /// One grenade-launcher volley; `a` is not used.
    routine granadethrow(int a);

private:
    /// Tagged "sniper" and not the "vss": aims while pressed, fires on release.
    bool two_stage() const;
    joystick& stick() const;
    /// Drops a dead, removed or own target, and fires while one is held.
    void keep_target();
    void show_ammunition();
    /// An empty gun answers a pull of the stick with a dry click (a sound on the ammo text).
    void click_when_dry();
    void ordinary_trigger();
    void two_stage_trigger();
    void scope();
    /// Fires the launcher only while the gun faces exactly right or exactly left.
    void launch_when_facing();
    /// The health of a body touching the sight trigger, unless it is no body or the owner.
    hp* sighted(collider2d& other) const;
    void hide_laser();

    bool pulled_ = false;  ///< the stick's isshot in the previous frame
    component_of<hp> target_health_;
};

}  // namespace lf::combat
