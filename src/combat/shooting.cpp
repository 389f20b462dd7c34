#include "combat/shooting.h"

#include <string_view>

#include "combat/blast.h"
#include "combat/bullet.h"
#include "combat/hp.h"
#include "combat/upgrade_level.h"
#include "platform/collider2d.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/rigidbody2d.h"
#include "platform/text_format.h"
#include "platform/world.h"
#include "player/buttonscript.h"

namespace lf::combat {
namespace {

constexpr std::string_view sniper_tag = "sniper";
/// The one "sniper" gun that fires like any other.
constexpr std::string_view ordinary_sniper_name = "vss";
/// The scope widens the laid-out view by a third (3 to 4 at the usual view size).
constexpr float scope_zoom = 4.0f / 3.0f;
/// World yaw of a gun whose owner faces right, and left.
constexpr float facing_right = 0;
constexpr float facing_left = 180;
/// A yaw read back from a rotated parent carries rounding (180 reads 180.00002); far less
/// than any pose of a turn in progress.
constexpr float facing_tolerance = 0.001f;

bool faces(float yaw, float facing) {
    const float off = wrap_degrees(yaw - facing);
    return off < facing_tolerance || off > 360 - facing_tolerance;
}

void show(const object_ref& o, bool shown) {
    o->set_active(shown);
}

/// The ammunition text of a gun with shots left, and of an empty one.
constexpr color shots_left_color{1, 1, 1, 1};
constexpr color empty_color{0.95f, 0.3f, 0.25f, 1};

}  // namespace

void shooting::describe(field_visitor& v) {
    // A launcher throws its template by its body; other guns fire it as a bullet.
    v("bullet", bullet, required_with(isgranate_launcher ? "rigidbody2d" : "bullet"));
    const field_rule on_hero = AI ? field_rule{} : required;
    v("delay", delay)("ishot", ishot)("shootbtn", shootbtn, AI ? field_rule{} : required_with("joystick"));
    v("aimbtn", aimbtn, field_rule{.component = "buttonscript"})("damage", damage)("shootplace", shootplace, required)("anim", anim, required);
    v("character", character)("Player", Player)("AI", AI)("bullettime", bullettime);
    v("diffusion", diffusion)("y", y)("bulletslider", bulletslider, on_hero);
    v("bullet_text", bullet_text, on_hero)("fillbullet", fillbullet, on_hero)("bullet_count", bullet_count);
    v("maxbullets", maxbullets)("targetdetected", targetdetected)("animname", animname)("cam", cam);
    v("s", s)("isupgrade", isupgrade)("gun", gun)("issniping", issniping)("laser", laser, !AI && two_stage() ? required : field_rule{});
    v("objecttospend", objecttospend)("betweenshoots", betweenshoots)("gunname", gunname);
    v("audio", audio)("isdeagle", isdeagle)("playerteammate", playerteammate)("throwen", throwen);
    v("throwforce", throwforce)("isgranate_launcher", isgranate_launcher);
}

void shooting::start() {
    audio = object().get_component<sound_source>();
    if (audio) audio->set_volume(audio->volume() / 2);
    cam = camera::main();
    maxbullets = bullet_count;
    if (isupgrade) damage = upgraded_damage(damage, upgrade_level(gun));
    if (!AI && cam) cam->view_size = cam->laid_out_view_size();
}

void shooting::on_enable() {
    ishot = false;
    if (AI) return;
    stick().forsniper = false;
    if (aimbtn) show(aimbtn, false);
    // A scene without a camera has no view to reset.
    if (camera* view = camera::main()) view->view_size = view->laid_out_view_size();
    if (two_stage()) stick().forsniper = true;
}

void shooting::on_disable() {
    if (laser) hide_laser();
    ishot = false;
    issniping = false;
    throwen = false;
}

void shooting::update() {
    if (aimbtn && !aimbtn->get_component<buttonscript>()->isclicked) s = false;
    if (AI) {
        keep_target();
        return;
    }
    show(fillbullet, bullet_count > 0);
    if (bullet_count > maxbullets) maxbullets = bullet_count;
    show_ammunition();
    click_when_dry();
    if (two_stage())
        two_stage_trigger();
    else
        ordinary_trigger();
    if (aimbtn && object().tag() == sniper_tag) scope();
}

bool shooting::two_stage() const {
    return object().tag() == sniper_tag && object().name() != ordinary_sniper_name;
}

joystick& shooting::stick() const {
    return *shootbtn->get_component<joystick>();
}

void shooting::keep_target() {
    if (targetdetected && Player) {
        if (target_health_.get(Player)->currhp <= 0)
            targetdetected = false;
        else if (Player == character)
            targetdetected = false;
    }
    if (!Player) targetdetected = false;
    // A bot gun never runs dry: its count keeps falling.
    if (!ishot && targetdetected) start_routine(shoot(bullet));
}

void shooting::show_ammunition() {
    bulletslider->set_value(bullet_count / maxbullets);
    bullet_text->set_text(to_text(bullet_count) + " / " + to_text(maxbullets));
    bullet_text->set_color(bullet_count > 0 ? shots_left_color : empty_color);
}

void shooting::click_when_dry() {
    const bool pulled = stick().isshot;
    if (pulled && !pulled_ && bullet_count <= 0)
        if (auto* dry = bullet_text->object().get_component<sound_source>()) dry->play();
    pulled_ = pulled;
}

void shooting::ordinary_trigger() {
    const bool pressed = stick().isshot;
    if (pressed && !ishot && bullet_count > 0 && !isgranate_launcher) start_routine(shoot(bullet));
    if (isgranate_launcher && !throwen && pressed && bullet_count > 0) launch_when_facing();
}

void shooting::two_stage_trigger() {
    const bool pressed = stick().isshot;
    if (pressed && !ishot && !throwen) issniping = true;
    if (issniping) {
        if (!ishot) show(laser, true);
        if (isgranate_launcher && !throwen) show(laser, true);
        // The shot leaves when the stick is let go, not when it is pulled.
        if (!pressed && !ishot && bullet_count > 0 && !isgranate_launcher) {
            start_routine(shoot(bullet));
            issniping = false;
            hide_laser();
        }
        if (isgranate_launcher && !throwen && !pressed && bullet_count > 0) {
            launch_when_facing();
            issniping = false;
            hide_laser();
        }
    }
    if (bullet_count <= 0) hide_laser();
}

void shooting::scope() {
    show(aimbtn, true);
    if (!cam || !aimbtn->get_component<buttonscript>()->isclicked) return;
    // The latch makes one press toggle once, however long it is held.
    const float normal_view = cam->laid_out_view_size();
    const float scoped_view = normal_view * scope_zoom;
    if (cam->view_size == normal_view && !s) {
        cam->view_size = scoped_view;
        s = true;
    }
    if (cam->view_size == scoped_view && !s) {
        cam->view_size = normal_view;
        s = true;
    }
}

void shooting::launch_when_facing() {
    // Mid-turn the yaw is neither, and the launcher holds its fire.
    if (faces(object().euler_angles().y, facing_right)) start_routine(granadethrow(1));
    if (faces(object().euler_angles().y, facing_left)) start_routine(granadethrow(-1));
}

void shooting::hide_laser() {
    show(laser, false);
}

hp* shooting::sighted(collider2d& other) const {
    game_object& body = other.object();
    if (body.tag() != body_tag || &body == character.get()) return nullptr;
    return body.get_component<hp>();
}

void shooting::on_trigger_stay(collider2d& other) {
    if (targetdetected) return;  // first: the look at the other side costs several loads
    const hp* side = sighted(other);
    if (!side) return;
    const bool takes =
        playerteammate ? side->AI && !side->playerteammate : !side->AI || side->playerteammate;
    if (!takes) return;
    targetdetected = true;
    Player = &other.object();
}

void shooting::on_trigger_exit(collider2d& other) {
    const hp* side = sighted(other);
    if (!side) return;
    // A teammate's gun lets go when any bot leaves; a target still inside is taken again.
    const bool loses = playerteammate ? side->AI : !side->AI || side->playerteammate;
    if (loses) targetdetected = false;
}

routine shooting::shoot(template_ref bull) {
    if (objecttospend) show(objecttospend, false);
    ishot = true;
    template_store& templates = world::current().templates();
    for (size_t i = 0; i < shootplace.size(); ++i) {
        co_await seconds(betweenshoots);
        const game_object& point = *shootplace[i];
        const game_object& prototype = *bull.get();
        // Laid out before it wakes, so the bullet knows its shooter from its first moment.
        game_object& shot = templates.copy_inactive(prototype, nullptr);
        shot.set_position(point.position());
        shot.set_rotation(point.rotation());
        combat::bullet& projectile = *shot.get_component<combat::bullet>();
        projectile.damage = static_cast<float>(damage);
        projectile.creator = character;
        projectile.livetime = bullettime;
        projectile.gunname = gunname;
        shot.rotate({0, 0, random::range(-diffusion, diffusion)});
        shot.set_active(prototype.active_self());
        // A deagle restarts its shot sound; other guns let a playing one run on.
        if (audio && (isdeagle || !audio->is_playing())) audio->play();
        bullet_count -= 1;
    }
    anim->play(animname);
    co_await seconds(delay);
    if (objecttospend) show(objecttospend, true);
    ishot = false;
}

routine shooting::granadethrow(int /*a*/) {
    throwen = true;
    for (const object_ref& point : shootplace) {
        game_object* thrown = instantiate(bullet, point->position(), point->rotation());
        const vec3 forward = thrown->rotation() * vec3{1, 0, 0};
        thrown->get_component<rigidbody2d>()->add_impulse(forward.xy() * throwforce);
        bullet_count -= 1;
    }
    anim->play(animname);
    co_await seconds(delay);
    throwen = false;
}

}  // namespace lf::combat
