// One physics step of a battle-like scene through our layer (syncing transforms, writing poses
// back, finding and delivering trigger reports) against the same bodies built directly in Box2D,
// stepped in the same run. The scene: six storeys of platforms with walls, 300 dynamic fighters
// walking on them (velocity set every step, as bots do), and 200 kinematic trigger bullets
// crossing the fighters and the platforms, put back at the far side by their transform.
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
    raw_scene() {
        for (auto& b : level()) make(b2_staticBody, b.at, b.size, false);
        for (int i = 0; i < fighter_count(); ++i) {
            fighters.push_back(make(b2_dynamicBody, fighter_start(i), fighter_size, false));
            dirs.push_back(i % 2 ? 1.0f : -1.0f);
        }
        for (int i = 0; i < bullet_count(); ++i) {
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

void step_through_our_layer(benchmark::State& state) {
    scene_step<layer_scene>(state);
}
BENCHMARK(step_through_our_layer)->Unit(benchmark::kMicrosecond);

/// Both scenes stepped in turn, each timed on its own, so the ratio compares like with like.
void step_ratio_layer_to_box2d(benchmark::State& state) {
    raw_scene raw;
    layer_scene ours;
    for (int i = 0; i < settle_steps; ++i) {
        raw.step();
        ours.step();
    }
    using clock = std::chrono::steady_clock;
    clock::duration raw_time{}, our_time{};
    for (auto _ : state) {
        auto t0 = clock::now();
        raw.step();
        auto t1 = clock::now();
        ours.step();
        auto t2 = clock::now();
        raw_time += t1 - t0;
        our_time += t2 - t1;
    }
    auto us = [&](clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["box2d_us"] = us(raw_time);
    state.counters["layer_us"] = us(our_time);
    state.counters["ratio"] = us(our_time) / us(raw_time);
    state.counters["pairs"] = static_cast<double>(ours.w.physics().touching_pairs());
}
BENCHMARK(step_ratio_layer_to_box2d)->Unit(benchmark::kMicrosecond);

}  // namespace
