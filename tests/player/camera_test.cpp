// The battle camera rig on the hero: it follows sideways with the hero, keeps its height within
// a camera height step, and snaps back above the hero on a platform of another step.
#include <gtest/gtest.h>

#include <string>

#include "hero_fixture.h"
#include "player/camerabehaviour.h"

namespace lf::testing {
namespace {

class camera_test : public hero_fixture {
protected:
    static constexpr float rig_height = 2;  // laid out above the hero
    game_object* rig = nullptr;
    camerabehaviour* follow = nullptr;

    camera_test() {
        // The rig is a child of the hero's body, so left alone it would copy every move, jumps
        // included. A steady world height in these tests is therefore the work of camerabehaviour.
        rig = &w.create("rig", body);
        rig->set_local_position({0, rig_height, -10});
        follow = &rig->add_component<camerabehaviour>();
        follow->groundcontr = ground;
    }

    float rig_y() const { return rig->position().y; }
    /// Lets the start-up take the heights.
    void start_up() {
        // Longer than the 0.2 s in which the rig moves freely. The hero must be standing on a
        // platform by then, or the heights are not taken.
        run_for(0.3);
        ASSERT_TRUE(follow->one);
    }
};

TEST_F(camera_test, takes_its_height_above_the_hero_and_the_step_at_the_start_up) {
    // Five frames are 0.1 s, half of the free time.
    frames(5);
    EXPECT_FALSE(follow->one) << "0.2 s of moving freely first";
    start_up();
    // startpos holds a world height and startlocalpos the height relative to the hero, which is
    // why only the first is compared with the hero's position.
    EXPECT_NEAR(follow->startpos.y, hero_at().y + rig_height, 0.01f) << "above the hero";
    EXPECT_FLOAT_EQ(follow->startlocalpos.y, rig_height);
    EXPECT_EQ(follow->curlevel, 1);
}

TEST_F(camera_test, keeps_its_height_while_the_hero_jumps_and_follows_it_sideways) {
    start_up();
    const float pinned = rig_y();
    const float standing = hero_at().y;
    hold(btnjump);
    hold(btnright);
    float highest = standing;
    for (int i = 0; i < 60; ++i) {
        frames();
        // The peak is recorded because the height check would pass just as well if the hero had
        // never left the ground.
        highest = std::max(highest, hero_at().y);
        ASSERT_FLOAT_EQ(rig_y(), pinned) << "frame " << i;
        ASSERT_FLOAT_EQ(rig->position().x, hero_at().x) << "frame " << i;
    }
    EXPECT_GT(highest, standing + 1) << "the hero did jump";
    EXPECT_GT(hero_at().x, 2) << "and walk";
}

TEST_F(camera_test, keeps_its_height_while_the_hero_falls_off_the_storey) {
    // Near the floor's edge, and placed before the start-up so that the heights are taken here.
    body->set_position({9, floor_top + half_height + 0.05f, 0});
    start_up();
    const float pinned = rig_y();
    hold(btnright);
    for (int i = 0; i < 100; ++i) {
        frames();
        ASSERT_FLOAT_EQ(rig_y(), pinned) << "frame " << i;
    }
    // The pinned height is 2 above the standing hero, so 5 below it means a drop of more than 3.
    EXPECT_LT(hero_at().y, pinned - 5) << "the hero did fall";
}

struct ledge_case {
    const char* name;
    int cameralevel;
    bool snaps;
};

class camera_ledge : public camera_test, public ::testing::WithParamInterface<ledge_case> {};

TEST_P(camera_ledge, a_platform_of_another_step_moves_the_view_above_the_hero_in_one_frame) {
    const ledge_case& c = GetParam();
    constexpr float ledge_top = floor_top + 2.5f;
    // The box is 1 high, so its centre goes half a unit below the wanted top. The last number is
    // the camera step.
    game_object& ledge = platform("ledge", {30, ledge_top - 0.5f}, {6, 1}, {2, 0, c.cameralevel});
    start_up();
    const float pinned = rig_y();
    body->set_position({30, ledge_top + half_height + 0.05f, 0});
    int frames_left = 30;
    // The loop ends on the very frame in which the ground check first reports the ledge, and no
    // further frame runs before the height is checked, so a snap that came one frame late would
    // fail.
    while (ground->triggerobj.get() != &ledge && frames_left-- > 0) {
        frames();
        if (ground->triggerobj.get() != &ledge) {
            ASSERT_FLOAT_EQ(rig_y(), pinned) << "on the way";
        }
    }
    ASSERT_EQ(ground->triggerobj.get(), &ledge);
    // The ledge is 2.5 above the floor, so a snap lifts the view by about 2.5, while the same step
    // leaves it where it was.
    const float now = c.snaps ? hero_at().y + rig_height : pinned;
    EXPECT_FLOAT_EQ(rig_y(), now);
    EXPECT_EQ(follow->curlevel, c.snaps ? c.cameralevel : 1);

    hold(btnjump);  // and the new height holds on the ledge
    for (int i = 0; i < 40; ++i) {
        frames();
        ASSERT_FLOAT_EQ(rig_y(), now) << "frame " << i;
    }
}

// The ledge is equally high in all three cases. Even the lower step number moves the view up,
// since a differing step triggers the snap and the hero's position sets the new height.
INSTANTIATE_TEST_SUITE_P(steps, camera_ledge,
                         ::testing::Values(ledge_case{"same_step_keeps_the_old_height", 1, false},
                                           ledge_case{"higher_step_snaps", 2, true},
                                           ledge_case{"lower_step_snaps", 0, true}),
                         case_name<ledge_case>);

// The start-up needs the platform under the hero; with the hero still falling there is none.
TEST_F(camera_test, a_rig_that_starts_in_the_air_takes_its_heights_once_the_hero_lands) {
    body->set_position({0, floor_top + 3, 0});
    // Twice the free time, so what holds the start-up back here is the lack of a platform and not
    // the delay.
    run_for(0.4);
    ASSERT_FALSE(ground->triggerobj) << "still falling";
    EXPECT_FALSE(follow->one);
    EXPECT_FLOAT_EQ(rig_y(), hero_at().y + rig_height) << "moving freely with the hero meanwhile";
    run_for(1.5);
    ASSERT_EQ(ground->triggerobj.get(), floor);
    ASSERT_TRUE(follow->one);
    EXPECT_EQ(follow->curlevel, 1);
    EXPECT_NEAR(follow->startpos.y, hero_at().y + rig_height, 0.01f);
    // Taken after the landing: from here on the rig must ignore the hero's height, which it
    // followed during the fall.
    const float pinned = rig_y();
    hold(btnjump);
    run_for(0.5);
    EXPECT_FLOAT_EQ(rig_y(), pinned);
    EXPECT_GT(hero_at().y, floor_top + half_height + 1) << "the hero did jump";
}

}  // namespace
}  // namespace lf::testing
