// One physics step of a battle-like scene through our layer (syncing transforms, writing poses
// back, finding and delivering trigger reports) against the same bodies built directly in Box2D,
// stepped in the same run. The scene: six storeys of platforms with walls, 300 dynamic fighters
// walking on them (velocity set every step, as bots do), and 200 kinematic trigger bullets
// crossing the fighters and the platforms, put back at the far side by their transform. Box2D is
// measured twice: carrying the bullets as sensors, and stepping the solid bodies alone.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <vector>

#include "platform/collider2d.h"
#include "platform/physics2d.h"
#include "platform/rigidbody2d.h"
#include "platform/world.h"

namespace {
using namespace lf;

constexpr int storeys = 6, fighters_per_storey = 50, bullets_per_storey = 33;
constexpr float storey_height = 4, half_width = 30, walk_speed = 1.5f, bullet_speed = 15;

struct static_box {
    vec2 at, size;
};
std::vector<static_box> level() {
    std::vector<static_box> out;
    for (int s = 0; s < storeys; ++s) {
        float y = static_cast<float>(s) * storey_height;
        out.push_back({{0, y - 0.5f}, {2 * half_width + 2, 1}});
        out.push_back({{-half_width - 1, y + 1.5f}, {1, 3}});
        out.push_back({{half_width + 1, y + 1.5f}, {1, 3}});
    }
    return out;
}
vec2 fighter_start(int i) {
    int s = i / fighters_per_storey, k = i % fighters_per_storey;
    return {-half_width + 1 + static_cast<float>(k) * 1.15f, static_cast<float>(s) * storey_height + 0.6f};
}
vec2 bullet_start(int i) {
    int s = i / bullets_per_storey, k = i % bullets_per_storey;
    // Half fly through the fighters, half through the platform they stand on.
    float y = static_cast<float>(s) * storey_height + (k % 2 ? 0.5f : -0.3f);
    return {-half_width + static_cast<float>(k) * 1.8f, y};
}
constexpr vec2 fighter_size{0.6f, 1.0f}, bullet_size{0.4f, 0.1f};
int fighter_count() { return storeys * fighters_per_storey; }
int bullet_count() { return storeys * bullets_per_storey; }

/// Counts its reports, as bullets do something with theirs.
struct hit_counter : component {
    LF_COMPONENT(hit_counter)
    int hits = 0;
    void on_trigger_enter(collider2d&) override { ++hits; }
    void on_trigger_stay(collider2d&) override { ++hits; }
    void on_trigger_exit(collider2d&) override { ++hits; }
};

/// Walking direction: turn at the ends of the storey.
float walk(float x, float& dir) {
    if (x > half_width - 2) dir = -1;
    if (x < -half_width + 2) dir = 1;
    return dir * walk_speed;
}

class layer_scene {
public:
    world w;
    std::vector<rigidbody2d*> fighters;
    std::vector<float> dirs;
    std::vector<game_object*> bullets;

    layer_scene() {
        for (auto& b : level()) {
            game_object& o = w.create("platform");
            o.set_position(b.at);
            o.add_component<box_collider2d>().set_size(b.size);
        }
        for (int i = 0; i < fighter_count(); ++i) {
            game_object& o = w.create("fighter");
            o.set_position(fighter_start(i));
            fighters.push_back(&o.add_component<rigidbody2d>());
            o.add_component<box_collider2d>().set_size(fighter_size);
            dirs.push_back(i % 2 ? 1.0f : -1.0f);
        }
        for (int i = 0; i < bullet_count(); ++i) {
            game_object& o = w.create("bullet");
            o.set_position(bullet_start(i));
            auto& rb = o.add_component<rigidbody2d>();
            rb.set_kinematic(true);
            auto& c = o.add_component<box_collider2d>();
            c.set_size(bullet_size);
            c.set_trigger(true);
            o.add_component<hit_counter>();
            rb.set_velocity({bullet_speed, 0});
            bullets.push_back(&o);
        }
    }
    void step() {
        for (size_t i = 0; i < fighters.size(); ++i) {
            rigidbody2d& rb = *fighters[i];
            rb.set_velocity({walk(rb.position().x, dirs[i]), rb.velocity().y});
        }
        for (game_object* b : bullets)
            if (vec3 p = b->position(); p.x > half_width) b->set_position({-half_width, p.y, 0});
        w.physics().physics_step(0.02f);
    }
};

class raw_scene {
public:
    b2World w{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> fighters, bullets;
    std::vector<float> dirs;

    b2Body* make(b2BodyType type, vec2 at, vec2 size, bool sensor) {
        b2BodyDef d;
        d.type = type;
        d.position.Set(at.x, at.y);
        d.fixedRotation = true;
        b2Body* body = w.CreateBody(&d);
        b2PolygonShape box;
        box.SetAsBox(size.x / 2, size.y / 2);
        b2FixtureDef f;
        f.shape = &box;
        f.density = sensor ? 0.0f : 1 / (size.x * size.y);  // a mass of 1, as our bodies have
        f.friction = 0.4f;
        f.isSensor = sensor;
        body->CreateFixture(&f);
        return body;
    }
    explicit raw_scene(bool with_bullets = true) {
        for (auto& b : level()) make(b2_staticBody, b.at, b.size, false);
        for (int i = 0; i < fighter_count(); ++i) {
            fighters.push_back(make(b2_dynamicBody, fighter_start(i), fighter_size, false));
            dirs.push_back(i % 2 ? 1.0f : -1.0f);
        }
        for (int i = 0; with_bullets && i < bullet_count(); ++i) {
            bullets.push_back(make(b2_kinematicBody, bullet_start(i), bullet_size, true));
            bullets.back()->SetLinearVelocity({bullet_speed, 0});
        }
    }
    void step() {
        for (size_t i = 0; i < fighters.size(); ++i) {
            b2Body& b = *fighters[i];
            b.SetLinearVelocity({walk(b.GetPosition().x, dirs[i]), b.GetLinearVelocity().y});
        }
        for (b2Body* b : bullets)
            if (b2Vec2 p = b->GetPosition(); p.x > half_width) b->SetTransform({-half_width, p.y}, 0);
        w.Step(0.02f, 8, 3);
    }
};

constexpr int settle_steps = 100;

template <class Scene>
void scene_step(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < settle_steps; ++i) scene.step();
    for (auto _ : state) scene.step();
}

void step_box2d_directly(benchmark::State& state) { scene_step<raw_scene>(state); }
BENCHMARK(step_box2d_directly)->Unit(benchmark::kMicrosecond);

struct raw_solids : raw_scene {
    raw_solids() : raw_scene(false) {}
};
void step_box2d_solids_alone(benchmark::State& state) { scene_step<raw_solids>(state); }
BENCHMARK(step_box2d_solids_alone)->Unit(benchmark::kMicrosecond);

void step_through_our_layer(benchmark::State& state) {
    scene_step<layer_scene>(state);
}
BENCHMARK(step_through_our_layer)->Unit(benchmark::kMicrosecond);

/// The three stepped in turn, each timed on its own, so the ratios compare like with like: our
/// layer against Box2D with the bullets as sensors, and against Box2D with the solids alone.
void step_ratio_layer_to_box2d(benchmark::State& state) {
    raw_scene raw, solids(false);
    layer_scene ours;
    for (int i = 0; i < settle_steps; ++i) {
        raw.step();
        solids.step();
        ours.step();
    }
    using clock = std::chrono::steady_clock;
    clock::duration raw_time{}, solid_time{}, our_time{};
    for (auto _ : state) {
        auto t0 = clock::now();
        raw.step();
        auto t1 = clock::now();
        solids.step();
        auto t2 = clock::now();
        ours.step();
        auto t3 = clock::now();
        raw_time += t1 - t0;
        solid_time += t2 - t1;
        our_time += t3 - t2;
    }
    auto us = [&](clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["box2d_us"] = us(raw_time);
    state.counters["box2d_solids_us"] = us(solid_time);
    state.counters["layer_us"] = us(our_time);
    state.counters["ratio"] = us(our_time) / us(raw_time);
    state.counters["ratio_to_solids"] = us(our_time) / us(solid_time);
    state.counters["pairs"] = static_cast<double>(ours.w.physics().touching_pairs());
}
BENCHMARK(step_ratio_layer_to_box2d)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

/// A heap of fighters on one spot, as a long battle piles them up: each body (touching the
/// level only, so Box2D makes no contacts among them) carries a ground sensor that watches the
/// level. Only the sensors and the floor touch, so a step that grows faster than the heap looks
/// at colliders together that cannot pair.
void heap_step(benchmark::State& state) {
    constexpr int bodies_layer = 2, ground_layer = 15;
    world w;
    w.physics().set_layer_touches(bodies_layer, layer_bit(0));
    w.physics().set_layer_touches(ground_layer, layer_bit(0));
    w.create("floor").add_component<box_collider2d>().set_size({40, 1});
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        game_object& o = w.create("fighter");
        o.set_layer(bodies_layer);
        o.set_position(vec2{0.01f * static_cast<float>(i % 10), 1.5f});
        o.add_component<rigidbody2d>();
        o.add_component<box_collider2d>().set_size(fighter_size);
        game_object& ground = w.create("ground", &o);
        ground.set_layer(ground_layer);
        ground.set_local_position({0, -0.5f, 0});
        auto& g = ground.add_component<box_collider2d>();
        g.set_size({0.5f, 0.2f});
        g.set_trigger(true);
        ground.add_component<hit_counter>();
    }
    for (int i = 0; i < settle_steps; ++i) w.physics().physics_step(0.02f);
    for (auto _ : state) w.physics().physics_step(0.02f);
    state.counters["pairs"] = static_cast<double>(w.physics().touching_pairs());
    state.counters["us_per_body"] = benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(heap_step)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

}  // namespace
