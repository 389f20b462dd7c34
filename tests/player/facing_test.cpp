// The hero's visible body faces the aim at once, else the walking direction 0.1 s after a
// walking button is seen; the hero's side follows the body.
#include <gtest/gtest.h>

#include <string>

#include "hero_fixture.h"

namespace lf::testing {
namespace {

// Finger offsets from the stick's centre: out of its dead zone, short of firing.
constexpr vec2 aim_right{0.3f, 0}, aim_left{-0.3f, 0};

class facing_test : public hero_fixture {
protected:
    float yaw() const { return model->euler_angles().y; }
    void face(float y) { model->set_euler_angles({0, y, 0}); }
};

TEST_F(facing_test, a_short_tap_on_a_walking_button_turns_the_body_0_1_s_later) {
    model->set_euler_angles({10, 0, 15});
    settle();
    hold(btnleft);
    frames();
    release(btnleft);  // a tap of one 0.02 s frame
    frames(3);
    EXPECT_EQ(yaw(), 0) << "not yet, 0.06 s after the tap";
    frames(4);
    EXPECT_EQ(yaw(), 180);
    EXPECT_EQ(model->euler_angles().x, 0) << "the turn levels the body";
    EXPECT_EQ(model->euler_angles().z, 15) << "and keeps its angle about z";
    frames();
    EXPECT_EQ(h->side, -1) << "the hero throws to the side it faces";
}

struct priority_case {
    const char* name;
    float start_yaw;
    bool walk_right;  ///< else walks left
    vec2 aim;
    float facing;
};

class facing_priority : public facing_test, public ::testing::WithParamInterface<priority_case> {};

TEST_P(facing_priority, the_stick_turns_the_body_at_once_and_overrules_the_walking_buttons) {
    const priority_case& c = GetParam();
    face(c.start_yaw);
    settle();
    aim(c.aim);
    // A spring-back still pending from before the finger came resets the pivot once.
    frames(5);
    EXPECT_EQ(yaw(), c.facing);
    hold(c.walk_right ? btnright : btnleft);
    for (int i = 0; i < 25; ++i) {
        frames();
        ASSERT_EQ(yaw(), c.facing) << "frame " << i << " of walking the other way";
    }
}

INSTANTIATE_TEST_SUITE_P(
    sides, facing_priority,
    ::testing::Values(priority_case{"aims_right_walks_left", 180, false, aim_right, 0},
                      priority_case{"aims_left_walks_right", 0, true, aim_left, 180}),
    case_name<priority_case>);

TEST_F(facing_test, both_walking_buttons_turn_the_body_right) {
    face(180);
    settle();
    hold(btnleft);
    hold(btnright);
    run_for(0.2);
    EXPECT_EQ(yaw(), 0);
    run_for(0.3);
    EXPECT_EQ(yaw(), 0) << "still right while the hero walks left";
    EXPECT_LT(h->rb->velocity().x, 0);
}

TEST_F(facing_test, a_turn_pending_when_the_stick_is_let_go_lands_when_its_delay_ends) {
    settle();
    aim(aim_right);
    frames(5);
    hold(btnleft);
    frames();
    ASSERT_TRUE(model->get_component<charmodel>()->turnpending);
    release(btnleft);
    stop_aiming();
    frames();
    EXPECT_EQ(yaw(), 0);
    frames(5);
    EXPECT_EQ(yaw(), 180);
}

}  // namespace
}  // namespace lf::testing
