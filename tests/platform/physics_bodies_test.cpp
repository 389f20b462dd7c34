// 2D queries (point, ray, circle) with layer masks, bodies (falling, resting, impulses),
// colliders following transforms, scene files, and the 3D trigger world.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/scene_loader.h"

namespace lf {
namespace {
using testing::body_kind;
using testing::physics_scene;

// Keeps the order of the list, since the tests compare the order of the results and not only their
// members.
std::vector<std::string> names(const std::vector<collider2d*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->object().name());
    return out;
}

// Turns a miss into the word "none", so that tables can list hits and misses in the same column.
std::string name_of(collider2d* c) { return c ? c->object().name() : "none"; }

class physics_queries : public ::testing::Test {
protected:
    physics_scene s;
    // Refers into s and so must be declared after it: members are initialised in the order of
    // declaration.
    physics2d& p = s.w.physics();
};

TEST_F(physics_queries, point_with_a_layer_mask_finds_only_that_layer) {
    // Three buttons stacked on one point, on layers 9, 10 and 0; the layer-0 one is in front.
    s.box("hold", {0, 0}, body_kind::none, false).set_layer(9);
    // Shifted by 0.2, it covers x from -0.3 to 0.7, while hold ends at 0.5. The point at 0.6 is
    // therefore on sticky alone.
    s.box("sticky", {0.2f, 0}, body_kind::none, true).set_layer(10);
    game_object& cover = s.box("cover", {0, 0}, body_kind::none, false, {4, 4});
    // The smaller z puts the cover in front, and its size of 4 reaches x = 2, so the point at 3
    // misses everything.
    cover.set_position({0, 0, -1});
    struct case_t {
        vec2 at;
        // One bit per layer: 512 is 1 << 9 and 1024 is 1 << 10. A mask of 0 finds nothing, even
        // right on top of a collider.
        uint32_t mask;
        const char* found;
    } cases[] = {
        {{0.1f, 0}, 512, "hold"},        {{0.1f, 0}, 1024, "sticky"},
        {{0.1f, 0}, 512 | 1024, "sticky"},  // same z: the object made last
        {{0.1f, 0}, all_layers, "cover"},   // smallest z in front
        {{0.1f, 0}, 0, "none"},          {{0.6f, 0}, 512, "none"},  // outside the hold button
        {{0.6f, 0}, 1024, "sticky"},     {{3, 0}, all_layers, "none"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y << " mask " << c.mask);
        EXPECT_EQ(name_of(p.overlap_point(c.at, c.mask)), c.found);
    }
    // Front to back: the cover at z = -1, then the two at equal z with the later made first.
    EXPECT_EQ(names(p.overlap_point_all({0.1f, 0}, all_layers)),
              (std::vector<std::string>{"cover", "sticky", "hold"}));
    // Zero-length ray casts are point queries.
    auto hit = p.raycast({0.1f, 0}, {0, 0}, std::numeric_limits<float>::infinity(), 512);
    // Stops the test on a miss, because the next line reads through the hit.
    ASSERT_TRUE(hit);
    EXPECT_EQ(name_of(hit->collider), "hold");
}

TEST_F(physics_queries, a_collider_follows_its_objects_layer) {
    game_object& b = s.box("button", {0, 0}, body_kind::none, false);
    EXPECT_EQ(p.overlap_point({0, 0}, 1024), nullptr);
    b.set_layer(10);
    EXPECT_EQ(name_of(p.overlap_point({0, 0}, 1024)), "button");
    // The other mask must still miss, so the layer was really changed and not ignored.
    EXPECT_EQ(p.overlap_point({0, 0}, 512), nullptr);
}

TEST_F(physics_queries, circle_lists_every_collider_once_per_collider) {
    // A body with two colliders appears twice; a trigger counts; layers filter.
    game_object& bot = s.box("bot", {1, 0}, body_kind::dynamic, false);
    game_object& head = s.w.create("head", &bot);
    head.set_local_position({0, 1, 0});
    // The head's centre is at (1, 1), about 1.41 from the origin. Less its radius of 0.3 that
    // leaves 1.11, well inside the query's 1.5.
    head.add_component<circle_collider2d>().set_radius(0.3f);
    s.box("sight", {-1, 0}, body_kind::none, true);
    s.box("far", {4, 0}, body_kind::none, false);
    s.box("ui", {0, 0}, body_kind::none, false).set_layer(9);
    EXPECT_EQ(names(p.overlap_circle({0, 0}, 1.5f, all_layers)),
              (std::vector<std::string>{"bot", "head", "sight", "ui"}));
    // The complement of one layer's bit means every layer but that one, which drops only the ui
    // box.
    EXPECT_EQ(names(p.overlap_circle({0, 0}, 1.5f, ~layer_bit(9))),
              (std::vector<std::string>{"bot", "head", "sight"}));
    EXPECT_EQ(names(p.overlap_circle({1, 0}, 0.2f, all_layers)), (std::vector<std::string>{"bot"}));
    EXPECT_EQ(p.overlap_circle({0, 5}, 0.5f, all_layers).size(), 0u);
    // The two colliders of one body: two entries, one rigidbody.
    auto found = p.overlap_circle({1.2f, 0.5f}, 0.6f, all_layers);
    ASSERT_EQ(found.size(), 2u);
    // The head has no body of its own and hangs on the bot's, its parent's.
    EXPECT_EQ(found[0]->attached_rigidbody(), found[1]->attached_rigidbody());
}

TEST_F(physics_queries, ray_casts_find_the_nearest_on_the_mask) {
    s.box("near", {3, 0}, body_kind::none, false);
    s.box("far", {6, 0}, body_kind::none, false).set_layer(4);
    // Its near face is at 1.5 - 0.1 = 1.4, ahead of the solid box at 2.5, so whether triggers
    // count decides which one the ray reports.
    s.box("glass", {1.5f, 0}, body_kind::none, true, {0.2f, 1});
    s.circle("ball", {0, 4}, body_kind::none, false, 0.5f);
    const float inf = std::numeric_limits<float>::infinity();
    struct case_t {
        const char* name;
        // The direction need not have unit length. The case with (2, 0) still expects 5.5, the
        // distance in world units, and not 2.75 multiples of the direction.
        vec2 origin, dir;
        float max;
        uint32_t mask;
        bool triggers;
        const char* found;
        float distance;
        // Points out of the surface towards the ray's origin. It is zero when the ray starts
        // inside the collider, where the distance is zero as well.
        vec2 normal;
    } cases[] = {
        {"nearest", {0, 0}, {1, 0}, inf, all_layers, false, "near", 2.5f, {-1, 0}},
        {"trigger first", {0, 0}, {1, 0}, inf, all_layers, true, "glass", 1.4f, {-1, 0}},
        {"mask skips near", {0, 0}, {2, 0}, inf, layer_bit(4), true, "far", 5.5f, {-1, 0}},
        {"too short", {0, 0}, {1, 0}, 2, all_layers, false, "none", 0, {}},
        {"away", {0, 0}, {-1, 0}, inf, all_layers, true, "none", 0, {}},
        {"circle from below", {0, 0}, {0, 1}, 10, all_layers, true, "ball", 3.5f, {0, -1}},
        {"from inside", {3, 0.2f}, {1, 0}, inf, all_layers, true, "near", 0, {0, 0}},
        {"long ray", {-5000, 0}, {1, 0}, inf, all_layers, false, "near", 5002.5f, {-1, 0}},
        {"long ray to a trigger", {-5000, 0}, {1, 0}, inf, all_layers, true, "glass", 5001.4f, {-1, 0}},
        {"from inside a trigger it does not see", {1.5f, 0}, {1, 0}, inf, all_layers, false, "near", 1, {-1, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = p.raycast(c.origin, c.dir, c.max, c.mask, c.triggers);
        EXPECT_EQ(name_of(hit ? hit->collider : nullptr), c.found);
        // A miss has no distance, normal or point to compare.
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4f);
        vec2 d = c.dir * (1 / length(c.dir));
        EXPECT_NEAR(hit->point.x, c.origin.x + d.x * c.distance, 1e-3f);
        // For the rays of 5000 units neighbouring floats are about 0.0005 apart, so the tolerance
        // allows only a step or two of rounding.
        EXPECT_NEAR(hit->point.y, c.origin.y + d.y * c.distance, 1e-3f);
    }
}

TEST_F(physics_queries, colliders_use_their_objects_scale_rotation_and_mirror) {
    // A unit box scaled (4, 1) and turned 90 degrees about z stands upright: 1 wide, 4 high.
    game_object& post = s.box("post", {0, 0}, body_kind::none, false);
    post.set_local_scale({4, 1, 1});
    post.set_euler_angles({0, 0, 90});
    // Turned 180 degrees about y (a bot facing left), an offset to the right points left.
    game_object& gun = s.box("gun", {10, 0}, body_kind::kinematic, true);
    // Facing right, the box would be at 10 + 2 = 12. The half turn about y flips the sign of x and
    // puts it at 10 - 2 = 8.
    gun.get_component<box_collider2d>()->set_offset({2, 0});
    gun.set_euler_angles({0, 180, 0});
    s.run(1);
    struct case_t {
        vec2 at;
        const char* found;
    } cases[] = {{{0, 1.8f}, "post"}, {{0, -1.8f}, "post"}, {{1.8f, 0}, "none"}, {{0.6f, 0}, "none"},
                 {{8, 0}, "gun"},     {{12, 0}, "none"}};
    for (auto& c : cases) {
        // The post covers x from -0.5 to 0.5 and y from -2 to 2, hence a hit at (0, 1.8) and a
        // miss at (1.8, 0).
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(name_of(p.overlap_point(c.at, all_layers)), c.found);
    }
    // Turning back must undo the mirroring, so the collider's shape has to be worked out again on
    // each such change.
    gun.set_euler_angles({0, 0, 0});  // faces right again
    s.run(1);
    EXPECT_EQ(name_of(p.overlap_point({12, 0}, all_layers)), "gun");
    EXPECT_EQ(p.overlap_point({8, 0}, all_layers), nullptr);
}

TEST_F(physics_queries, moving_a_parent_moves_the_colliders_below_it) {
    // A static collider under a moving object, and one under a body's object.
    game_object& camera = s.w.create("camera");
    game_object& button = s.w.create("button", &camera);
    button.set_local_position({1, 0, 0});
    button.add_component<box_collider2d>();
    game_object& cart = s.box("cart", {0, 5}, body_kind::kinematic, false);
    game_object& flag = s.w.create("flag", &cart);
    flag.set_local_position({0, 1, 0});
    // Small enough not to reach its neighbours; with its local offset the flag's centre starts at
    // (0, 6).
    flag.add_component<box_collider2d>().set_size({0.5f, 0.5f});
    s.run(1);
    EXPECT_EQ(name_of(p.overlap_point({1, 0}, all_layers)), "button");
    EXPECT_EQ(name_of(p.overlap_point({0, 6}, all_layers)), "flag");

    // Only the parents are moved. The button should follow to 10 + 1 = 11 and the flag to (-10,
    // 6), though neither was touched itself.
    camera.set_position({10, 0, 0});
    cart.set_position({-10, 5, 0});
    s.run(1);
    EXPECT_EQ(p.overlap_point({1, 0}, all_layers), nullptr);
    EXPECT_EQ(name_of(p.overlap_point({11, 0}, all_layers)), "button");
    EXPECT_EQ(name_of(p.overlap_point({-10, 6}, all_layers)), "flag");
    // Moved again between steps: pointer callbacks and updates see it after the frame's sync.
    camera.set_position({20, 0, 0});
    // Far shorter than the 0.02 s of a step, so only the frame's own sync can have brought the
    // button to 20 + 1 = 21.
    s.w.frame(0.001);  // no physics step in this frame
    EXPECT_EQ(name_of(p.overlap_point({21, 0}, all_layers)), "button");
    // The flag's child moves alone; then the flag is handed to the camera and turns static.
    flag.set_local_position({2, 1, 0});
    s.run(1);
    EXPECT_EQ(name_of(p.overlap_point({-8, 6}, all_layers)), "flag");
    // The change of parent keeps the place in the world: the flag stays at (-8, 6) although the
    // camera is at x = 20.
    flag.set_parent(&camera);
    s.run(1);
    EXPECT_EQ(flag.get_component<box_collider2d>()->attached_rigidbody(), nullptr);
    EXPECT_EQ(name_of(p.overlap_point({-8, 6}, all_layers)), "flag");
    // Proves that the flag now hangs on the camera: one unit of camera movement takes it from -8
    // to -7.
    camera.translate({1, 0, 0});
    s.run(1);
    EXPECT_EQ(name_of(p.overlap_point({-7, 6}, all_layers)), "flag");
}

/// Moves `target` to `to` when its trigger is first touched.
class move_on_enter : public component {
    LF_COMPONENT(move_on_enter)
public:
    // Not owned, and it must be set before the first touch, since the handler dereferences it
    // unchecked.
    game_object* target = nullptr;
    vec3 to;
    void on_trigger_enter(collider2d&) override { target->set_position(to); }
};

// After a step the frame's queries see every collider where its objects are: a body below a
// body the step moved, and whatever a trigger report moved.
TEST_F(physics_queries, queries_after_a_step_see_what_the_step_and_its_reports_moved) {
    game_object& cart = s.box("cart", {0, 5}, body_kind::kinematic, false);
    // At 0.02 s a step, 50 units a second are exactly one unit, so the loop counter is also the
    // cart's expected x.
    cart.get_component<rigidbody2d>()->set_velocity({50, 0});  // a unit a step
    game_object& rider = s.box("rider", {0, 7}, body_kind::kinematic, false, {0.2f, 0.2f});
    // Both are kinematic bodies. The rider has no velocity of its own and moves only because the
    // step moves its parent.
    rider.set_parent(&cart);
    game_object& sign = s.box("sign", {0, -20}, body_kind::none, false, {0.2f, 0.2f});
    // The gate begins at x = 2.75. The cart's front edge is at 2.5 after two steps and at 3.5
    // after three, so the third step brings them together.
    game_object& gate = s.box("gate", {3, 5}, body_kind::none, true, {0.5f, 0.5f});
    auto& mover = gate.add_component<move_on_enter>();
    mover.target = &sign;
    mover.to = {0, -30, 0};
    for (int i = 1; i <= 5; ++i) {
        s.run(1);
        SCOPED_TRACE(i);
        ASSERT_NEAR(cart.position().x, static_cast<float>(i), 1e-4f);
        EXPECT_EQ(name_of(p.overlap_point({rider.position().x, 7}, all_layers)), "rider");
        // From the frame of the report on.
        if (s.count("gate", "enter") == 1) {
            EXPECT_EQ(name_of(p.overlap_point({0, -30}, all_layers)), "sign");
        }
    }
    // The check on the sign runs only once the report has come; without this line the test could
    // pass with that check skipped.
    EXPECT_EQ(s.count("gate", "enter"), 1);
}

TEST_F(physics_queries, a_body_added_later_takes_the_colliders_below_it) {
    game_object& crate = s.box("crate", {0, 3}, body_kind::none, false);
    game_object& lid = s.w.create("lid", &crate);
    // The crate's top face is 0.5 above its centre and the lid is half a unit high, so 0.75 sets
    // the lid right on it.
    lid.set_local_position({0, 0.75f, 0});
    lid.add_component<box_collider2d>().set_size({1, 0.5f});
    // One step without any body, so that both colliders exist as static ones before the body is
    // added and has to take them over.
    s.run(1);
    auto& rb = crate.add_component<rigidbody2d>();
    s.run(1);
    EXPECT_EQ(crate.get_component<box_collider2d>()->attached_rigidbody(), &rb);
    EXPECT_EQ(lid.get_component<box_collider2d>()->attached_rigidbody(), &rb);
    // Half a second of free fall is about 1.2 units, which takes the crate from 3 to below 2. Had
    // the lid stayed static, the distance checked next would have grown.
    s.run(25);  // falls under gravity, lid and all
    EXPECT_LT(crate.position().y, 2.0f);
    EXPECT_NEAR(lid.position().y - crate.position().y, 0.75f, 1e-4f);
    EXPECT_EQ(name_of(p.overlap_point({0, crate.position().y + 0.75f}, all_layers)), "lid");
}

TEST_F(physics_queries, of_two_bodies_on_one_object_the_one_switched_on_takes_the_colliders) {
    game_object& crate = s.w.create("crate");
    auto& off = crate.add_component<rigidbody2d>();
    auto& on = crate.add_component<rigidbody2d>();
    // The one switched off was added first, so a search that stops at the first rigidbody2d it
    // meets would pick the wrong body.
    off.set_enabled(false);
    game_object& lid = s.w.create("lid", &crate);
    auto& lid_box = lid.add_component<box_collider2d>();
    s.run(1);
    EXPECT_EQ(lid_box.attached_rigidbody(), &on);
    lid.set_local_position({0, 0.5f, 0});  // a move under the body looks for the body again
    s.run(1);
    EXPECT_EQ(lid_box.attached_rigidbody(), &on);
}

TEST(physics_bodies, a_falling_body_comes_to_rest_on_a_platform) {
    physics_scene s;
    s.box("platform", {0, 0}, body_kind::none, false, {10, 1});
    game_object& crate = s.w.create("crate");
    crate.set_position({0.3f, 4, 0});
    auto& rb = crate.add_component<rigidbody2d>();
    crate.add_component<box_collider2d>();
    // Three seconds: the fall of three units takes about 0.8 s, and the rest is time to settle.
    s.run(150);
    // Resting: the boxes' faces 1 apart, less Box2D's skin (0.01 per polygon) and slop.
    EXPECT_NEAR(crate.position().y, 1.0f, 0.03f);
    // The start is off the platform's centre, yet the crate must come straight down and not slide.
    EXPECT_NEAR(crate.position().x, 0.3f, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, 0, 1e-3f);
    EXPECT_NEAR(rb.position().y, crate.position().y, 1e-5f) << "the object follows its body";
    EXPECT_NEAR(crate.euler_angles().z, 0, 1e-3f) << "rotation is fixed by default";
}

TEST(physics_bodies, a_sleeping_body_wakes_when_game_code_changes_its_world) {
    // Box2D neither wakes a body moved by SetTransform nor the bodies resting on a static body
    // that moves or changes; each of these must make the resting crate fall.
    enum what { lift_crate, move_platform, platform_to_trigger, shrink_platform, disable_platform };
    struct case_t {
        const char* name;
        what change;
    } cases[] = {{"lift the crate", lift_crate},
                 {"move the platform away", move_platform},
                 {"make the platform a trigger", platform_to_trigger},
                 {"shrink the platform", shrink_platform},
                 {"disable the platform", disable_platform}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for every case, because each change leaves the platform or the crate
        // altered.
        physics_scene s;
        game_object& platform = s.box("platform", {0, 0}, body_kind::none, false, {4, 1});
        game_object& crate = s.w.create("crate");
        crate.set_position({0, 1.5f, 0});
        auto& rb = crate.add_component<rigidbody2d>();
        crate.add_component<box_collider2d>();
        // Two seconds are enough to drop half a unit, come to rest and then lie still for the half
        // second Box2D wants before a body sleeps.
        s.run(100);
        // Without this a crate that never slept would fall by itself and the case would show
        // nothing about waking.
        ASSERT_TRUE(rb.is_sleeping());
        auto& floor = *platform.get_component<box_collider2d>();
        if (c.change == lift_crate) crate.translate({0, 2, 0});
        if (c.change == move_platform) platform.translate({10, 0, 0});
        if (c.change == platform_to_trigger) floor.set_trigger(true);
        // The platform's top drops from 0.5 to 0.05. In the 0.2 s that follow the crate falls only
        // about 0.2, so it is still in the air when its speed is checked.
        if (c.change == shrink_platform) floor.set_size({0.1f, 0.1f});
        if (c.change == disable_platform) floor.set_enabled(false);
        s.run(10);
        EXPECT_FALSE(rb.is_sleeping());
        // Ten steps of gravity give about 9.81 * 0.2 = 1.96 downwards, so a limit of 1 is passed
        // clearly but not by a body merely trembling.
        EXPECT_LT(rb.velocity().y, -1.0f);
    }
}

TEST(physics_bodies, an_impulse_changes_velocity_by_impulse_over_mass) {
    struct case_t {
        float mass;
        vec2 impulse;
        vec2 start;
    } cases[] = {{1, {0, 3}, {0, 0}}, {2, {4, 0}, {1, 0}}, {0.5f, {-1, 2}, {0, -1}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.mass);
        physics_scene s;
        game_object& o = s.box("hero", {0, 0}, body_kind::dynamic, false, {2, 0.5f});
        auto& rb = *o.get_component<rigidbody2d>();
        // Set before the impulse, which is divided by the mass in force at that moment.
        rb.set_mass(c.mass);
        rb.set_velocity(c.start);
        rb.add_impulse(c.impulse);
        // Read before any step: the impulse must change the velocity at once. With mass 2, impulse
        // 4 and start 1 it gives 1 + 4 / 2 = 3.
        EXPECT_NEAR(rb.velocity().x, c.start.x + c.impulse.x / c.mass, 1e-5f);
        EXPECT_NEAR(rb.velocity().y, c.start.y + c.impulse.y / c.mass, 1e-5f);
        s.run(1);  // no gravity, no damping: it keeps that velocity
        EXPECT_NEAR(rb.velocity().y, c.start.y + c.impulse.y / c.mass, 1e-4f);
    }
}

TEST(physics_bodies, gravity_scale_and_kinematic_switch_at_run_time) {
    physics_scene s;
    game_object& o = s.box("hero", {0, 0}, body_kind::dynamic, false);
    auto& rb = *o.get_component<rigidbody2d>();
    rb.set_gravity_scale(1);
    // Fifty steps of 0.02 s, so the speed reached is the gravity itself, 9.81.
    s.run(50);  // one second of free fall
    EXPECT_NEAR(rb.velocity().y, -9.81f, 0.05f);
    rb.set_kinematic(true);
    // A kinematic body moves by its velocity, so the speed left from the fall would carry it on;
    // cleared, any movement left would come from gravity.
    rb.set_velocity({0, 0});
    float y = o.position().y;
    s.run(10);
    EXPECT_FLOAT_EQ(o.position().y, y) << "kinematic bodies ignore gravity";
    // The velocity is zero again at this point, so one second at half gravity must end at about
    // -4.9, with nothing left over from the first fall.
    rb.set_kinematic(false);
    rb.set_gravity_scale(0.5f);
    s.run(50);
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.5f, 0.05f);
}

TEST(physics_bodies, a_kinematic_body_of_triggers_moves_and_sleeps_as_box2d_moves_it) {
    // Such a body is moved by our layer, not by Box2D: it must keep Box2D's every bit, its
    // speed limit (2 units a step) and its sleep after half a second still.
    struct case_t {
        const char* name;
        // The limit case starts with 180 * 0.02 = 3.6 units a step in x alone, well over 2. The
        // creeping case stays under Box2D's sleep tolerance of 0.01, so it must fall asleep
        // although it has a velocity.
        vec2 velocity, later;  // set at the start and again after 40 steps
    } cases[] = {{"walking", {1.3f, -0.7f}, {1.3f, -0.7f}},
                 {"beyond the speed limit", {180, 45}, {-3, 0.1f}},
                 {"still, then woken", {0, 0}, {0.4f, 0}},
                 {"creeping below the sleep tolerance", {0.006f, 0}, {0, 0.003f}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        physics_scene s;
        game_object& o = s.box("bullet", {0.25f, -1.5f}, body_kind::kinematic, true, {0.4f, 0.1f});
        auto& rb = *o.get_component<rigidbody2d>();
        // A bare Box2D world next to ours, with one body of the same type, start and velocity. It
        // provides the expected values, so none are written down here.
        b2World raw(b2Vec2(0, -9.81f));
        b2BodyDef d;
        d.type = b2_kinematicBody;
        d.position.Set(0.25f, -1.5f);
        b2Body& twin = *raw.CreateBody(&d);
        // The change comes after 40 steps, or 0.8 s, which is longer than the half second a still
        // body stays awake. The later velocity therefore also tests waking up.
        for (int step = 0; step < 80; ++step) {
            if (step == 0 || step == 40) {
                const vec2 v = step == 0 ? c.velocity : c.later;
                rb.set_velocity(v);
                twin.SetLinearVelocity(b2Vec2(v.x, v.y));
                // SetLinearVelocity wakes a body only when the velocity is not zero, so the still
                // case needs this said outright.
                twin.SetAwake(true);
            }
            s.run(1);
            // The length of the step and the iteration counts have to match those of the scene, or
            // the two worlds would drift apart for reasons of their own.
            raw.Step(0.02f, 8, 3);
            SCOPED_TRACE(step);
            // Exact equality on purpose, with no tolerance: a different order of the float
            // operations would already show.
            ASSERT_EQ(o.position().x, twin.GetPosition().x);
            ASSERT_EQ(o.position().y, twin.GetPosition().y);
            ASSERT_EQ(rb.velocity().x, twin.GetLinearVelocity().x);
            ASSERT_EQ(rb.velocity().y, twin.GetLinearVelocity().y);
            // Sleep is compared at every step, so falling asleep one step early or late fails too.
            ASSERT_EQ(rb.is_sleeping(), !twin.IsAwake());
        }
    }
}

TEST(physics_bodies, a_kinematic_body_given_a_solid_collider_pushes_again) {
    // Left out of Box2D while it carries triggers only; a solid brings it back.
    physics_scene s;
    game_object& crate = s.box("crate", {2, 0}, body_kind::dynamic, false);
    game_object& ram = s.box("ram", {0, 0}, body_kind::kinematic, true);
    auto& rb = *ram.get_component<rigidbody2d>();
    rb.set_velocity({3, 0});
    s.run(10);
    EXPECT_FLOAT_EQ(crate.position().x, 2) << "a trigger passes through";
    // Changed in the middle of the motion: the velocity set earlier must go on counting once the
    // collider is solid.
    ram.get_component<box_collider2d>()->set_trigger(false);
    s.run(30);
    // The two unit boxes lie face to face with their centres about one apart; 0.9 leaves room for
    // the solver's overlap.
    EXPECT_GT(crate.position().x, ram.position().x + 0.9f) << "the solid ram pushes the crate";
    EXPECT_GT(crate.get_component<rigidbody2d>()->velocity().x, 2.9f);
    ram.get_component<box_collider2d>()->set_trigger(true);
    const float x = ram.position().x;
    s.run(10);
    // Ten steps at three units a second add 0.6, so the change back to a trigger costs no step and
    // no speed.
    EXPECT_FLOAT_EQ(ram.position().x, x + 10 * 0.02f * 3) << "and it moves on, a trigger again";
}

TEST(physics_bodies, scene_files_set_the_fields) {
    physics_scene s;
    auto doc = nlohmann::json::parse(R"({"objects": [
      {"name": "floor", "components": [{"type": "box_collider2d", "size": [20, 1]}]},
      {"name": "ball", "position": [0, 5, 0],
       "components": [{"type": "rigidbody2d", "mass": 3, "gravity_scale": 2},
                      {"type": "circle_collider2d", "radius": 0.25, "friction": 0.1}]},
      {"name": "zone", "position": [0, 2, 0],
       "components": [{"type": "box_collider2d", "size": [4, 0.5], "offset": [0, 0.25], "is_trigger": true},
                      {"type": "box_collider3d", "size": [2, 2, 2]}]}]})");
    std::vector<bool> active;
    auto roots = build_objects(s.w, doc, "inline", nullptr, active);
    // The loader hands back each root's active flag instead of applying it, so the caller switches
    // the objects on once all of them are built; the two lists share their indices.
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->set_active(active[i]);
    game_object& ball = *s.w.find("ball");
    game_object& zone = *s.w.find("zone");
    // Only the ball and the zone are logged, and only from here on, so the counts at the end cover
    // the fall alone.
    s.log(ball);
    s.log(zone);
    auto& rb = *ball.get_component<rigidbody2d>();
    EXPECT_EQ(rb.mass(), 3);
    EXPECT_TRUE(zone.get_component<box_collider2d>()->is_trigger());
    // The scale read from the file doubles gravity: 2 * 9.81 * 0.5 s gives 9.81 again.
    s.run(25);  // half a second at twice the gravity
    EXPECT_NEAR(rb.velocity().y, -9.81f, 0.1f);
    s.run(75);
    // The floor's top is at 0.5 and the ball's radius is 0.25, so it rests at 0.75. A radius or
    // size not taken from the file would show here.
    EXPECT_NEAR(ball.position().y, 0.75f, 0.03f);
    // The ball fell through the zone's trigger on its way down.
    EXPECT_EQ(s.count("zone", "enter"), 1);
    // With its offset the zone covers y from 2 to 2.5. The ball starts at 5 and ends at 0.75, so
    // it goes in and comes out once.
    EXPECT_EQ(s.count("zone", "exit"), 1);
    EXPECT_EQ(s.count("ball", "enter"), 1);
}

// 3D triggers --------------------------------------------------------------------------------

class triggers_3d : public ::testing::Test {
protected:
    physics_scene s;
    // Builds a box without any body. Logging is attached last, so a test's reports begin with the
    // box already placed and sized.
    game_object& make(const std::string& name, vec3 at, bool trigger, vec3 size = {1, 1, 1}) {
        game_object& o = s.w.create(name);
        o.set_position(at);
        auto& c = o.add_component<box_collider3d>();
        c.set_size(size);
        c.set_trigger(trigger);
        s.log(o);
        return o;
    }
};

TEST_F(triggers_3d, enter_and_exit_only) {
    game_object& bot = make("bot", {-3, 0, 0}, false);
    make("zone", {0, 0, 0}, true, {2, 2, 2});
    for (int i = 0; i < 60; ++i) {
        // Moved by its transform alone, from x = -3 to 3 over the sixty steps.
        bot.translate({0.1f, 0, 0});
        s.run(1);
    }
    // The full lists are compared, so a stay report for any of the steps in between would fail.
    EXPECT_EQ(s.of("zone"), (std::vector<std::string>{"enter3d(bot)", "exit3d(bot)"}));
    EXPECT_EQ(s.of("bot"), (std::vector<std::string>{"enter3d(zone)", "exit3d(zone)"}));
    // Touching from x = -1.5 to x = 1.5 exclusive, about 30 steps.
    EXPECT_NEAR(s.reports[2].step - s.reports[0].step, 30, 1);
}

TEST(physics_triggers_3d, which_pairs_report) {
    struct case_t {
        const char* name;
        vec3 at;
        bool trigger;
        // The last case depends on it: at 1.9 a unit box would begin at 1.4, but three times as
        // wide it begins at 0.4 and reaches into the gas, which ends at 0.5.
        vec3 scale;
        bool reports;
    } cases[] = {
        {"overlapping trigger", {0.5f, 0, 0}, true, {1, 1, 1}, true},
        {"overlapping solid", {0.5f, 0.5f, 0}, false, {1, 1, 1}, true},
        {"apart in depth", {0, 0, 1.5f}, true, {1, 1, 1}, false},
        {"faces touching", {1, 0, 0}, true, {1, 1, 1}, false},
        {"reached by its scale", {1.9f, 0, 0}, true, {3, 1, 1}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        physics_scene fresh;
        auto add = [&](const char* n, vec3 at, bool trigger, vec3 scale) {
            game_object& o = fresh.w.create(n);
            o.set_position(at);
            o.set_local_scale(scale);
            o.add_component<box_collider3d>().set_trigger(trigger);
            fresh.log(o);
        };
        // The gas is a trigger in every case, so a pair with a solid box still has one trigger in
        // it and must report.
        add("gas", {0, 0, 0}, true, {1, 1, 1});
        add("other", c.at, c.trigger, c.scale);
        // Two steps and not one, so that an enter repeated on the second step would raise the
        // count to 2.
        fresh.run(2);
        EXPECT_EQ(fresh.count("gas", "enter3d"), c.reports ? 1 : 0);
        EXPECT_EQ(fresh.count("other", "enter3d"), c.reports ? 1 : 0);
    }
    physics_scene solids;
    for (const char* n : {"a", "b"}) {
        game_object& o = solids.w.create(n);
        // Both are left at the origin and overlap completely, so only their being solid can keep
        // them silent.
        o.add_component<box_collider3d>().set_trigger(false);
        solids.log(o);
    }
    solids.run(2);
    EXPECT_TRUE(solids.reports.empty()) << "two solid boxes never report";
}

TEST_F(triggers_3d, exits_when_deactivated_disabled_or_destroyed) {
    game_object& zone = make("zone", {0, 0, 0}, true, {4, 4, 4});
    game_object& a = make("a", {0, 0, 0}, false);
    game_object& b = make("b", {1, 0, 0}, false);
    game_object& c = make("c", {-1, 0, 0}, false);
    s.run(2);
    EXPECT_EQ(s.count("zone", "enter3d"), 3);
    // No step runs between the change and the check: the exit has to be reported from within the
    // call itself.
    a.set_active(false);
    EXPECT_EQ(s.of("zone").back(), "exit3d(a)") << "at once";
    b.get_component<box_collider3d>()->set_enabled(false);
    EXPECT_EQ(s.of("zone").back(), "exit3d(b)");
    EXPECT_EQ(s.of("b").back(), "exit3d(zone)") << "b's object is still active";
    // Unlike the two before, destruction is deferred to the end of the frame, so a step has to run
    // before the exit can be seen.
    s.w.destroy(c);
    s.run(1);
    EXPECT_EQ(s.of("zone").back(), "exit3d(c)");
    // One exit for each box that left: those reported at once must not be reported again by the
    // later step.
    EXPECT_EQ(s.count("zone", "exit3d"), 3);
    a.set_active(true);
    // Coming back is found by a step, as a new enter, although the box never moved.
    s.run(1);
    EXPECT_EQ(s.of("zone").back(), "enter3d(a)");
    // Only the pair with a is left: b is still disabled and c is destroyed, so neither may linger
    // in the list of pairs.
    EXPECT_EQ(s.w.triggers3d().touching_pairs(), 1u);
    (void)zone;
}

}  // namespace
}  // namespace lf
