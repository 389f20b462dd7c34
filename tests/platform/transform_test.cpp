// Transforms: hierarchy, world and local poses, Euler angles, look-at.
#include <gtest/gtest.h>

#include "platform/world.h"

namespace lf {
namespace {

void expect_near(vec3 a, vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(euler, round_trips_through_quaternions) {
    const vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {0, 270, 0}, {30, 0, 0}, {330, 90, 0},
                          {10, 20, 30}, {0, 0, 45}, {300, 200, 100}};
    for (vec3 e : cases) {
        vec3 back = quat::euler(e).to_euler();
        quat q1 = quat::euler(e), q2 = quat::euler(back);
        // Same rotation (q and -q are the same).
        float d = std::fabs(q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w);
        EXPECT_NEAR(d, 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(euler, yaw_turns_forward_from_z_to_x) {
    // Forward is +z; a yaw of 90 points it along +x, 270 along -x.
    expect_near(quat::euler({0, 90, 0}) * vec3{0, 0, 1}, {1, 0, 0});
    expect_near(quat::euler({0, 270, 0}) * vec3{0, 0, 1}, {-1, 0, 0});
    // A positive z angle turns +x toward +y.
    expect_near(quat::euler({0, 0, 90}) * vec3{1, 0, 0}, {0, 1, 0});
}

TEST(transform, hierarchy_poses) {
    world w;
    game_object& parent = w.create("parent");
    game_object& child = w.create("child", &parent);
    parent.set_position({10, 0, 0});
    parent.set_local_scale({2, 2, 1});
    parent.set_euler_angles({0, 0, 90});
    child.set_local_position({1, 0, 0});
    expect_near(child.position(), {10, 2, 0});
    child.set_position({10, 4, 0});
    expect_near(child.local_position(), {2, 0, 0});
    // Reparenting keeps the world pose.
    child.set_parent(nullptr);
    expect_near(child.position(), {10, 4, 0});
    expect_near(child.euler_angles(), {0, 0, 90});
}

TEST(transform, a_deep_object_is_placed_through_every_parent_in_one_walk) {
    // Four levels, each moved, turned and scaled unevenly: the pose of the deepest object read
    // at once is the one its position, rotation and scale give apart, and lands where the
    // parents put it.
    world w;
    game_object* o = nullptr;
    for (int level = 0; level < 4; ++level) {
        o = &w.create("level", o);
        o->set_local_position({1, 0.5f, 0});
        o->set_local_euler_angles({0, 0, 90});
        o->set_local_scale({2, 1, 1});
    }
    const game_object::pose p = o->world_pose();
    EXPECT_EQ(p.position, o->position());
    EXPECT_EQ(p.rotation, o->rotation());
    EXPECT_EQ(p.scale, o->lossy_scale());
    expect_near(p.position, {-3, -6, 0});
    expect_near(p.scale, {16, 1, 1});
    o->set_position({5, 5, 0});
    expect_near(o->position(), {5, 5, 0});
}

TEST(transform, euler_angles_set_are_read_back_exactly) {
    world w;
    game_object& o = w.create("o");
    for (float yaw : {0.0f, 180.0f, 90.0f, -90.0f}) {
        o.set_euler_angles({0, yaw, 5});
        EXPECT_EQ(o.local_euler_angles().y, wrap_degrees(yaw));
    }
}

TEST(transform, look_at_keeps_world_up) {
    world w;
    game_object& pivot = w.create("pivot");
    pivot.set_position({1, 1, 0});
    struct case_t {
        vec3 target;
        float yaw;
    };
    for (auto c : {case_t{{3, 1, 0}, 90}, case_t{{-3, 1, 0}, 270}, case_t{{2, 2, 0}, 90}, case_t{{0, 0, 0}, 270}}) {
        pivot.look_at(c.target);
        vec3 forward = pivot.rotation() * vec3{0, 0, 1};
        vec3 dir = c.target - pivot.position();
        expect_near(forward, dir / length(dir));
        EXPECT_NEAR(pivot.euler_angles().y, c.yaw, 1e-3f);
        EXPECT_NEAR(pivot.euler_angles().z, 0, 1e-3f) << "no roll: up stays up";
    }
}

TEST(transform, translate_and_rotate) {
    world w;
    game_object& o = w.create("o");
    o.translate({1, 2, 0});
    o.translate({1, 0, 0});
    expect_near(o.position(), {2, 2, 0});
    o.rotate({0, 0, 30});
    o.rotate({0, 0, 60});
    EXPECT_NEAR(o.euler_angles().z, 90, 1e-3f);
}

}  // namespace
}  // namespace lf
