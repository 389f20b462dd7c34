// The aim stick under fingers: the knob free within 0.6 and held on a rim that grows with the
// view size, the aim following the knob beyond 0.15, firing beyond 0.4 (latched for a sniper),
// the side of the aim, and the spring-back 0.05 s after the fingers leave the stick.
#include "player/joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/collider2d.h"
#include "support/game_fixture.h"

namespace lf {
namespace {

// Tolerance for knob offsets and aim components, which come out of float scaling and rotation and
// rarely match to the last bit.
constexpr float near = 1e-4f;

// A stick on a pad with a second collider beside it, driven by placing fingers at points of the
// world. Tests state where the fingers are, let frames run, and read the knob's offset and the
// pivot's direction.
class joystick_test : public testing::game_fixture {
protected:
    // Away from the origin, so a mix-up of world and local positions would show in the knob's
    // offset.
    const vec2 centre{3, -1};
    // No collider lies here, so a finger on this point touches nothing.
    const vec2 nowhere{-3, 2};
    const vec2 on_hold{-3, -2};  // a hold button, on the stick's layer
    joystick* stick = nullptr;
    game_object* pivot = nullptr;
    game_object* knob = nullptr;

    joystick_test() {
        game_object& pad = w.create("stick");
        pad.set_layer(9);
        pad.set_position({centre.x, centre.y, 0});
        auto& box = pad.add_component<box_collider2d>();
        // The box reaches 1.5 to each side. The fingers used on the stick stay within that, even
        // those well beyond the rim.
        box.set_size({3, 3});  // reaches past the widest rim
        box.set_trigger(true);
        pivot = &w.create("rotating", &pad);
        // A quarter turn about y swings the pivot's forward axis from z onto x, so the stick
        // starts out aiming right.
        pivot->set_euler_angles({0, 90, 0});
        knob = &w.create("joystick_point", &pad);
        // Put off the centre on purpose: the resting test then shows that the stick brings the
        // knob back itself.
        knob->set_local_position({0.3f, 0.3f, 0});
        stick = &pad.add_component<joystick>();
        stick->rotating = pivot;
        stick->joystick_point = knob;

        game_object& hold = w.create("jump");
        hold.set_layer(9);
        hold.set_position({on_hold.x, on_hold.y, 0});
        hold.add_component<box_collider2d>().set_trigger(true);
    }

    /// Fingers 0, 1, ... on these points, in that order; any other finger lifted.
    void fingers_on(const std::vector<vec2>& points) {
        // Ids 0 to 3 are gone through on every call, so fingers left from an earlier call are
        // lifted. A list may hold four points at most; more would be ignored.
        for (int64_t id = 0; id < 4; ++id) {
            if (id < static_cast<int64_t>(points.size()))
                finger(id, points[static_cast<size_t>(id)]);
            else
                lift(id);
        }
    }
    /// Fingers placed, then frames until any spring-back begun before has ended.
    void settle(const std::vector<vec2>& points) {
        fingers_on(points);
        // Twice the 0.05 s of the spring-back, so one that was pending is over and the new touch
        // has been taken up.
        run_for(0.1);
    }
    vec2 on_stick(vec2 offset) const { return centre + offset; }
    vec2 knob_offset() const { return knob->position().xy() - centre; }
    // The pivot's forward axis in world space: (1, 0, 0) at a yaw of 90.
    vec3 aim() const { return pivot->rotation() * vec3{0, 0, 1}; }

    void expect_knob_at(vec2 offset) const {
        EXPECT_NEAR(knob_offset().x, offset.x, near);
        EXPECT_NEAR(knob_offset().y, offset.y, near);
    }
    /// The aim points along `direction` (x and y) within the plane of the screen.
    void expect_aim_along(vec2 direction) const {
        // The direction is scaled to length 1 to match the aim, so it must not be zero. For
        // example (-0.36, -0.48) has length 0.6 and is compared as (-0.6, -0.8).
        float l = length(direction);
        EXPECT_NEAR(aim().x, direction.x / l, near);
        EXPECT_NEAR(aim().y, direction.y / l, near);
        EXPECT_NEAR(aim().z, 0, near);
    }
};

TEST_F(joystick_test, rests_on_the_centre_aiming_right) {
    frames();
    expect_knob_at({0, 0});
    expect_aim_along({1, 0});
    EXPECT_FALSE(stick->isshot);
    // The aim points right, yet neither side is reported while no finger is on the stick.
    EXPECT_FALSE(stick->right);
    EXPECT_FALSE(stick->left);
    // The fixture assigns no camera, so the stick has found this one on its own.
    EXPECT_EQ(stick->ccam.get(), cam);
}

TEST_F(joystick_test, knob_follows_the_finger_within_0_6_and_holds_on_the_rim) {
    struct case_ {
        const char* name;
        float view_size;
        vec2 finger;  ///< from the centre
        vec2 knob;
        bool fires;
    };
    // The rim is at a fifth of the view size: 0.6 at size 3 and 0.8 at size 4. A finger at (-0.9,
    // -1.2) is 1.5 out and is drawn in to 0.6, giving (-0.36, -0.48). The free zone stays 0.6 at
    // both sizes. The first row is 0.28 out, short of the 0.4 for firing.
    const case_ cases[] = {
        {"inside the firing distance", 3, {0.2f, 0.2f}, {0.2f, 0.2f}, false},
        {"past the firing distance, free", 3, {0.3f, 0.4f}, {0.3f, 0.4f}, true},
        {"just inside the free zone", 3, {-0.59f, 0}, {-0.59f, 0}, true},
        {"beyond the free zone, onto the rim", 3, {1.2f, 0}, {0.6f, 0}, true},
        {"rim in the finger's direction", 3, {-0.9f, -1.2f}, {-0.36f, -0.48f}, true},
        {"wider view: still free within 0.6", 4, {0, 0.5f}, {0, 0.5f}, true},
        {"wider view: the rim is at 0.8", 4, {0.9f, 1.2f}, {0.48f, 0.64f}, true},
        {"wider view: past 0.6 the knob jumps out to 0.8", 4, {0.7f, 0}, {0.8f, 0}, true},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        cam->view_size = c.view_size;
        settle({on_stick(c.finger)});
        expect_knob_at(c.knob);
        expect_aim_along(c.knob);
        EXPECT_EQ(stick->isshot, c.fires);
        // Lifting and waiting returns the stick to rest, so no row inherits the knob or the shot
        // of the one before.
        settle({});
        ASSERT_FALSE(stick->isshot);
    }
}

TEST_F(joystick_test, knob_close_to_the_centre_keeps_the_aim) {
    settle({on_stick({-1, 0.5f})});
    expect_aim_along({-1, 0.5f});
    // This point is 0.11 from the centre, inside the 0.15 that leaves the aim alone. It lies to
    // the right while the aim points left, so an aim that followed it would be noticed.
    settle({on_stick({0.1f, 0.05f})});
    expect_knob_at({0.1f, 0.05f});
    expect_aim_along({-1, 0.5f});
    EXPECT_FALSE(stick->isshot);
}

TEST_F(joystick_test, lifting_the_finger_stops_firing_at_once_and_springs_back_after_0_05_s) {
    settle({on_stick({-1.2f, 0.4f})});
    ASSERT_TRUE(stick->isshot);
    fingers_on({});
    // The stick sees the lift in this frame, and the 0.05 s are counted from here.
    frames();
    EXPECT_FALSE(stick->isshot);
    EXPECT_FALSE(stick->left);
    frames();  // 0.02 s after the lift: the spring-back is still pending
    // On the rim the knob's x is -1.2 x 0.6 / 1.26, about -0.57, so it has not moved yet.
    EXPECT_LT(knob_offset().x, -0.5f);
    frames(2);  // 0.06 s after the lift
    expect_knob_at({0, 0});
    expect_aim_along({1, 0});
}

TEST_F(joystick_test, a_finger_back_on_the_stick_fires_only_once_the_spring_back_is_over) {
    settle({on_stick({1.2f, 0})});
    fingers_on({});
    frames();
    // The finger returns while the spring-back is pending; the touch neither cancels it nor fires
    // before it is over.
    fingers_on({on_stick({1.2f, 0})});
    frames();
    EXPECT_FALSE(stick->isshot);
    run_for(0.1);
    EXPECT_TRUE(stick->isshot);
}

TEST_F(joystick_test, side_of_the_aim_comes_from_the_pivot) {
    struct case_ {
        const char* name;
        vec2 finger;
        bool right, left;
    };
    const case_ cases[] = {
        {"aiming up and right", {0.5f, 1}, true, false},
        {"aiming down and right", {1, -0.3f}, true, false},
        {"aiming up and left", {-0.5f, 1}, false, true},
        {"aiming down and left", {-1, -0.8f}, false, true},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        settle({on_stick(c.finger)});
        EXPECT_EQ(stick->right, c.right);
        EXPECT_EQ(stick->left, c.left);
        // The aim springs back to the right here, and still both sides must read false.
        settle({});
        EXPECT_FALSE(stick->right);
        EXPECT_FALSE(stick->left);
    }
}

TEST_F(joystick_test, sniper_trigger_holds_the_shot_until_the_finger_leaves_the_stick) {
    struct case_ {
        const char* name;
        bool forsniper;
        std::vector<vec2> then;  ///< where the fingers go after pulling the knob onto the rim
        bool shot;
    };
    const std::vector<case_> cases = {
        {"ordinary gun, knob kept out", false, {on_stick({0, -1})}, true},
        {"ordinary gun, knob back inside 0.4", false, {on_stick({0.3f, 0})}, false},
        {"sniper, knob back inside 0.4", true, {on_stick({0.3f, 0})}, true},
        {"sniper, knob back on the centre", true, {on_stick({0, 0})}, true},
        {"sniper, finger slid onto empty screen", true, {nowhere}, false},
        {"sniper, finger slid onto a hold button", true, {on_hold}, false},
        {"sniper, finger lifted", true, {}, false},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the knob is pulled out, since the shot is latched while the knob is beyond
        // the firing distance.
        stick->forsniper = c.forsniper;
        settle({on_stick({1, 0})});
        ASSERT_TRUE(stick->isshot);
        fingers_on(c.then);
        // A single frame, without settling: a shot that ends must end at once and not with the
        // spring-back.
        frames();
        EXPECT_EQ(stick->isshot, c.shot);
        // Takes the finger off the stick, which also ends a sniper's held shot, so the next row
        // starts without one.
        settle({});
    }
}

TEST_F(joystick_test, several_fingers_only_the_first_two_count) {
    struct case_ {
        const char* name;
        std::vector<vec2> fingers;  ///< after one finger has held the knob on the right rim
        vec2 knob;
        bool shot;
    };
    // Two fingers that both miss the stick in the same way give it up, whether on buttons or on
    // empty screen. One of each kind leaves the knob on the right rim, still firing.
    const std::vector<case_> cases = {
        {"first on the stick, second on empty screen",
         {on_stick({-0.5f, 0}), nowhere},
         {-0.5f, 0},
         true},
        {"second on the stick, first on empty screen",
         {nowhere, on_stick({0, -0.5f})},
         {0, -0.5f},
         true},
        {"both on the stick: the second wins",
         {on_stick({-0.5f, 0}), on_stick({0, 0.5f})},
         {0, 0.5f},
         true},
        {"one on a hold button, one on empty screen: the knob stays",
         {on_hold, nowhere},
         {0.6f, 0},
         true},
        {"both on hold buttons: the stick is given up", {on_hold, on_hold}, {0, 0}, false},
        {"both on empty screen: the stick is given up", {nowhere, nowhere}, {0, 0}, false},
        {"one finger on a hold button: the stick is given up", {on_hold}, {0, 0}, false},
        {"a third finger on the stick is not looked at",
         {nowhere, nowhere, on_stick({0, 0.5f})},
         {0, 0},
         false},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        settle({on_stick({1.2f, 0})});
        ASSERT_TRUE(stick->isshot);
        // The waiting matters for the rows that give the stick up: the knob is back on the centre
        // only after the spring-back.
        settle(c.fingers);
        expect_knob_at(c.knob);
        EXPECT_EQ(stick->isshot, c.shot);
        // Giving the stick up resets the aim as well as the knob. In the other rows the aim is not
        // checked.
        if (!c.shot) expect_aim_along({1, 0});
        settle({});
    }
}

}  // namespace
}  // namespace lf
