// One headless battle frame (every script, the physics step with its trigger reports, routines;
// no drawing) against the number of bots. The battle is built in code as the battle scenes lay it
// out: three storeys of 4-unit platforms joined by stairs, a hero, and bots (one in five a hired
// teammate, the enemies half smart) with health, a gun that aims and fires at the other side
// through its sight trigger, and ground, stair and pass-through sensors. Nobody dies, so the
// fight goes on at the same size. Variants switch parts off to show where the time goes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "bots/bot.h"
#include "bots/bottofone.h"
#include "combat/bullet.h"
#include "combat/gunrot.h"
#include "combat/hp.h"
#include "combat/shooting.h"
#include "platform/animation_clip.h"
#include "platform/animation_player.h"
#include "platform/camera.h"
#include "platform/component_registry.h"
#include "platform/frame_stats.h"
#include "platform/collider2d.h"
#include "platform/profile_store.h"
#include "platform/rigidbody2d.h"
#include "platform/slider.h"
#include "platform/sound_source.h"
#include "platform/template_store.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "player/hero.h"
#include "player/movebotton.h"
#include "player/platformscript.h"
#include "player/step.h"
#include "player/trigger.h"

namespace {
using namespace lf;
namespace fs = std::filesystem;

constexpr int storeys = 3;
constexpr float storey_height = 4, platform_width = 4, bot_spacing = 4;
/// One stair up from each storey every this many units.
constexpr float stair_spacing = 24;
constexpr float half_height = 0.8f;
constexpr float endless_health = 1e9f;
constexpr int settle_frames = 100;

/// Which parts of each bot run.
enum parts : unsigned {
    controllers = 1,  ///< the bot component
    guns = 2,         ///< shooting and its sight trigger
    aim_pivot = 4,    ///< the aiming pivot's gunrot: a target search and a look-at
    gun_follow = 8,   ///< the gun's gunrot: a target search, the tilt after the pivot, the facing
    everything = controllers | guns | aim_pivot | gun_follow,
};

float storey_top(int level) { return static_cast<float>(level - 1) * storey_height; }

struct temporary_profile {
    fs::path dir = fs::temp_directory_path() / ("lf_bots_bench_" + std::to_string(getpid()));
    std::unique_ptr<profile_store> store;
    temporary_profile() {
        fs::create_directories(dir);
        store = std::make_unique<profile_store>(dir / "profile.db");
    }
    ~temporary_profile() {
        store.reset();
        fs::remove_all(dir);
    }
};

// The layers of the battle scenes: fighters' bodies, and the bots' sensors.
constexpr int body_layer = 2, sight_layer = 13, passthrough_layer = 14, ground_layer = 15, stair_layer = 16;

class battle {
public:
    battle(int bots, unsigned on) : on_(on) {
        w.set_profile(profile.store.get());
        app::register_game_components(w.registry());
        // As the battle scenes lay them out: each sensor touches only what it watches.
        for (auto [layer, touches] : {std::pair{sight_layer, body_layer}, {passthrough_layer, body_layer},
                                      {ground_layer, 0}, {stair_layer, 0}})
            w.physics().set_layer_touches(layer, layer_bit(touches));
        game_object& cam = w.create("Main Camera");
        cam.set_tag("MainCamera");
        cam.set_position(vec3{0, 0, -10});
        cam.add_component<camera>();
        const int per_storey = (bots + storeys - 1) / storeys;
        half_length_ = std::max(20.0f, static_cast<float>(per_storey) * bot_spacing / 2 + 2);
        make_storeys();
        make_bullet();
        make_hero();
        for (int i = 0; i < bots; ++i) make_bot(i, per_storey);
        for (int i = 0; i < settle_frames; ++i) frame();
    }

    void frame() { w.frame(0.02); }
    size_t bullets() const { return w.find_all_with_tag("bullet").size(); }

private:
    temporary_profile profile;  // outlives the world, whose teardown may still write

public:
    world w;

private:
    unsigned on_;
    float half_length_ = 0;
    template_ref bullet_template;
    std::shared_ptr<const animation_clip> walk_clip =
        std::make_shared<const animation_clip>(animation_clip{"walk", 1, true, {}});
    std::shared_ptr<const animation_clip> recoil_clip =
        std::make_shared<const animation_clip>(animation_clip{"gun_recoil", 0.1f, false, {}});

    game_object& box(const std::string& name, const std::string& tag, vec2 at, vec2 size, bool trigger,
                     game_object* parent = nullptr) {
        game_object& o = w.create(name, parent);
        o.set_tag(tag);
        if (parent) o.set_local_position({at.x, at.y, 0});
        else o.set_position({at.x, at.y, 0});
        auto& c = o.add_component<box_collider2d>();
        c.set_size(size);
        c.set_trigger(trigger);
        return o;
    }

    void make_storeys() {
        for (int level = 1; level <= storeys; ++level) {
            const float top = storey_top(level);
            int index = 0;
            for (float x = -half_length_; x < half_length_; x += platform_width, ++index) {
                game_object& p = box("platform", "platform", {x + platform_width / 2, top - 0.25f},
                                     {platform_width, 0.5f}, false);
                auto& data = p.add_component<platformscript>();
                data.level = level;
                data.index = index;
                data.cameralevel = level;
            }
            box("wall left", "wall", {-half_length_ - 0.5f, top + 2}, {1, 4}, false);
            box("wall right", "wall", {half_length_ + 0.5f, top + 2}, {1, 4}, false);
            if (level == storeys) continue;
            const std::string name = "steps " + std::to_string(level) + "-" + std::to_string(level + 1);
            for (float x = -half_length_ + stair_spacing / 2; x < half_length_; x += stair_spacing)
                box(name, "Finish", {x, top + 2.3f}, {1, 4.2f}, true);
        }
    }

    void make_bullet() {
        game_object& root = w.create("enemy_bullet");
        w.templates().adopt("enemy_bullet", root);
        root.set_tag("bullet");
        auto& rb = root.add_component<rigidbody2d>();
        rb.set_kinematic(true);
        rb.set_gravity_scale(0);
        auto& c = root.add_component<box_collider2d>();
        c.set_size({0.25f, 0.08f});
        c.set_trigger(true);
        root.add_component<combat::bullet>().speed = 12;
        bullet_template = {"enemy_bullet", &root};
    }

    game_object& hold_button(const char* name, vec2 at) {
        game_object& b = box(name, "Untagged", at, {1, 1}, true);
        b.set_layer(9);
        b.add_component<movebotton>();
        return b;
    }

    game_object& body(const std::string& name, vec2 at, float gravity) {
        game_object& o = w.create(name);
        o.set_active(false);  // laid out first, then woken, as a scene file does
        o.set_tag("Player");
        o.set_layer(body_layer);
        o.set_position({at.x, at.y, 0});
        auto& rb = o.add_component<rigidbody2d>();
        rb.set_gravity_scale(gravity);
        o.add_component<box_collider2d>().set_size({0.6f, 2 * half_height});
        o.add_component<animation_player>().clips = {clip_ref{"walk", walk_clip}};
        o.add_component<sound_source>().set_clip(sound_kind::footstep);
        return o;
    }

    combat::hp& health(game_object& o, bool ai, bool teammate) {
        auto& h = o.add_component<combat::hp>();
        h.maxhp = endless_health;
        h.AI = ai;
        h.playerteammate = teammate;
        h.hpslider = &w.create("bar", &o).add_component<slider>();
        h.anim = o.get_component<animation_player>();
        return h;
    }

    game_object& sensor(game_object& owner, const char* name, vec2 offset, vec2 size) {
        return box(name, "Untagged", offset, size, true, &owner);
    }

    void make_hero() {
        const float below = storey_top(1) - 6;  // the controls, out of everyone's way
        game_object& o = body("Player", {0, storey_top(1) + half_height + 0.02f}, 0.5f);
        combat::hp& h = health(o, false, false);
        h.med_button = &hold_button("medicine", {6, below});
        h.medlog = &w.create("medlog", &o).add_component<text_label>();
        auto& c = o.add_component<hero>();
        c.speed = 4.5f;
        c.btnleft = &hold_button("left", {-6, below});
        c.btnright = &hold_button("right", {-4, below});
        c.btnstep = &hold_button("stair", {-2, below});
        c.btnjump = &hold_button("jump", {0, below});
        c.btngranade = &hold_button("grenade", {2, below});
        c.btnchange = &hold_button("swap", {4, below});
        c.charactermodel = &w.create("model", &o);
        game_object& ground = sensor(o, "ground", {0, -half_height}, {0.5f, 0.2f});
        ground.add_component<lf::trigger>();
        c.trigger = &ground;
        c.chestchecker = &sensor(o, "chestchecker", {0, 0}, {0.5f, 1.2f}).add_component<lf::trigger>();
        game_object& pickup = sensor(o, "guncollect", {0, 0}, {0.7f, 1.4f});
        pickup.add_component<lf::trigger>();
        c.guncollect = &pickup;
        c.stephelper = &sensor(o, "stairsensor", {0, -0.65f}, {0.3f, 0.3f}).add_component<step>();
        for (const auto& g : hero_guns) {
            game_object& gun = w.create(std::string(g.name), c.charactermodel.get());
            gun.set_active(false);
            c.*g.field = &gun;
        }
        c.gun = c.rpg;
        o.set_active(true);
    }

    /// The gun as the enemy templates lay it out, under the model, with the aiming pivot beside.
    bots::bot& make_bot(int i, int per_storey) {
        const bool teammate = i % 5 == 4;
        const int level = 1 + i / per_storey;
        const float x = -half_length_ + 2 + static_cast<float>(i % per_storey) * bot_spacing;
        const vec2 at{x, storey_top(level) + half_height + 0.02f};
        game_object& o = body(teammate ? "Player_" : "bot", at, 1.5f);
        health(o, true, teammate);
        game_object& model = w.create("model", &o);

        game_object& aim = w.create("aim", &o);
        aim.set_local_position({0, 0.1f, 0});
        auto& pivot = aim.add_component<combat::gunrot>();
        pivot.AI = true;
        pivot.owner = &o;
        pivot.playerteammate = teammate;

        game_object& gun = box("gun", "Untagged", {0.2f, -0.05f}, {14, 1.5f}, true, &model);
        gun.set_layer(sight_layer);
        gun.add_component<sound_source>().set_clip(sound_kind::shot);
        auto& recoil = gun.add_component<animation_player>();
        recoil.clips = {clip_ref{"gun_recoil", recoil_clip}};
        game_object& muzzle = w.create("muzzle", &gun);
        muzzle.set_local_position({0.5f, 0.03f, 0});
        auto& s = gun.add_component<combat::shooting>();
        s.AI = true;
        s.playerteammate = teammate;
        s.character = &o;
        s.bullet = bullet_template;
        s.damage = 8;
        s.bullet_count = s.maxbullets = 999;
        s.betweenshoots = 0.15f;
        s.delay = 0.9f;
        s.diffusion = 6;
        s.bullettime = 2;
        s.gunname = "botgun";
        s.anim = &recoil;
        s.animname = "gun_recoil";
        s.shootplace = {&muzzle};
        auto& follower = gun.add_component<combat::gunrot>();
        follower.AI = true;
        follower.bot_controller = &aim;
        follower.owner = &o;
        follower.charactermodel = &model;
        follower.playerteammate = teammate;
        if (!(on_ & guns)) {
            s.set_enabled(false);
            gun.get_component<box_collider2d>()->set_enabled(false);
        }
        if (!(on_ & aim_pivot)) pivot.set_enabled(false);
        if (!(on_ & gun_follow)) follower.set_enabled(false);

        auto& b = o.add_component<bots::bot>();
        b.charactermodel = &model;
        b.speed = 0.05f;
        b.firedistance = 5;
        b.playersteammate = teammate;
        b.issmart = !teammate && i % 2 == 0;
        b.rot_gun = &follower;
        game_object& ground = sensor(o, "ground", {0, -half_height}, {0.5f, 0.2f});
        ground.set_layer(ground_layer);
        ground.add_component<lf::trigger>();
        b.trigger = &ground;
        game_object& stairs = sensor(o, "stairsensor", {0, -0.65f}, {0.3f, 0.3f});
        stairs.set_layer(stair_layer);
        stairs.add_component<step>();
        b.stepcontroller = &stairs;
        game_object& passthrough = sensor(o, "passthrough", {0, 0.05f}, {1.2f, 1.5f});
        passthrough.set_layer(passthrough_layer);
        auto& pass = passthrough.add_component<bots::bottofone>();
        pass.playerteammate = teammate;
        pass.botscript = &b;
        b.bottofon = &pass;
        if (!(on_ & controllers)) b.set_enabled(false);
        o.set_active(true);
        return b;
    }
};

// Besides the mean, the tail: each frame is timed, and p99, the largest frame and the cost per
// bot are reported.
void run(benchmark::State& state, unsigned on) {
    const int bots = static_cast<int>(state.range(0));
    battle scene(bots, on);
    frame_stats stats;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.frame();
        stats.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const frame_stats::summary s = stats.summarise();
    state.counters["mean_ms"] = s.mean_ms;
    state.counters["p99_ms"] = s.p99_ms;
    state.counters["max_ms"] = s.max_ms;
    state.counters["over_16_7"] = static_cast<double>(s.over_budget);
    state.counters["us_per_bot"] = 1000 * s.mean_ms / bots;
    state.counters["bullets"] = static_cast<double>(scene.bullets());
    state.counters["pairs"] = static_cast<double>(scene.w.physics().touching_pairs());
}

void battle_frame(benchmark::State& state) { run(state, everything); }
BENCHMARK(battle_frame)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// The growth comparison: the same 10 s of battle (500 frames) at 100 and at 1,000 bots, since a
// battle costs more the longer it runs (the bots close in) and a count of frames chosen by the
// benchmark library would compare different stretches of it.
void growth(benchmark::State& state) { run(state, everything); }
BENCHMARK(growth)->Arg(100)->Arg(1000)->Iterations(500)->Unit(benchmark::kMillisecond);

// A minute of battle (3,000 frames of 0.02 s) at 1,000 bots: every frame counts, none is skipped.
void long_battle(benchmark::State& state) { run(state, everything); }
BENCHMARK(long_battle)->Arg(1000)->Iterations(3000)->Unit(benchmark::kMillisecond);

// Where the time goes: the same battle with one part switched off.
void without_guns(benchmark::State& state) { run(state, everything & ~guns); }
BENCHMARK(without_guns)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

void without_gun_follow(benchmark::State& state) { run(state, everything & ~gun_follow); }
BENCHMARK(without_gun_follow)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

void without_aiming(benchmark::State& state) { run(state, everything & ~(aim_pivot | gun_follow)); }
BENCHMARK(without_aiming)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

void without_controllers(benchmark::State& state) { run(state, everything & ~controllers); }
BENCHMARK(without_controllers)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

void bodies_and_sensors_only(benchmark::State& state) { run(state, 0); }
BENCHMARK(bodies_and_sensors_only)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
