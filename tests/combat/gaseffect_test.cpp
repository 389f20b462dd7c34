// Gas: each touch of a 3D trigger tagged "gas" costs the hero exactly 10 health, past any
// armour, and plays its clip; staying inside costs nothing more.
#include "combat/gaseffect.h"

#include <gtest/gtest.h>

#include <memory>

#include "combat_fixture.h"
#include "platform/animation_player.h"
#include "platform/box_collider3d.h"

namespace lf::testing {
namespace {

class gas : public combat_fixture {
protected:
    static constexpr vec3 away{50, 0, 0};

    void SetUp() override {
        // Has to come before make_hero, since the armour takes its pool from the grade as it
        // wakes: with a base of 100, grade 3 gives the 450 expected below.
        set_grade(3);
        hero = make_hero();
        game_object& body = hero.health->object();
        // The hero is the solid side of the contact; the areas keep the collider's default and act
        // as the triggers.
        body.add_component<box_collider3d>().set_trigger(false);
        coughing = &body.add_component<animation_player>();
        auto clip = std::make_shared<animation_clip>();
        clip->name = "cough";
        clip->length = 1;
        coughing->clips = {clip_ref{"cough", clip}};
        auto& effect = body.add_component<combat::gaseffect>();
        effect.anim = coughing;
        effect.herohp = hero.health;
    }

    /// A 3D trigger away from the hero.
    game_object& area(const char* tag) {
        game_object& a = w.create("area");
        a.set_tag(tag);
        a.set_position(away);
        a.add_component<box_collider3d>();
        return a;
    }
    // Moves the area in one jump; the frames afterwards let the contact be noticed.
    void move_onto_hero(game_object& a) {
        a.set_position(vec3{0, 0, 0});
        frames();
    }
    // The frames matter here as well: the contact has to be seen to end before a return can count
    // as a new one.
    void move_away(game_object& a) {
        a.set_position(away);
        frames();
    }

    hero_body hero{};
    animation_player* coughing = nullptr;
};

TEST_F(gas, each_contact_costs_exactly_ten_past_the_armour) {
    game_object& cloud = area("gas");
    frames();
    EXPECT_EQ(hero.health->currhp, 100);
    EXPECT_FALSE(coughing->is_playing());

    move_onto_hero(cloud);
    EXPECT_EQ(hero.health->currhp, 90);
    EXPECT_EQ(hero.armour->currhp, 450) << "gas is not an armoured hit";
    EXPECT_TRUE(coughing->is_playing("cough"));

    run_for(0.5);
    EXPECT_EQ(hero.health->currhp, 90) << "no repeat while the contact lasts";

    move_away(cloud);
    move_onto_hero(cloud);
    EXPECT_EQ(hero.health->currhp, 80);

    // The first cloud still covers the hero, so contacts are counted per area: 80 - 10 = 70.
    game_object& second = area("gas");
    move_onto_hero(second);
    EXPECT_EQ(hero.health->currhp, 70) << "another gas area is another contact";
}

TEST_F(gas, other_triggers_cost_nothing) {
    // "Gas" shows that the tag is compared with its case. Each area is moved away again so that
    // the next tag is tried alone.
    for (const char* tag : {"zone", "Untagged", "Gas"}) {
        SCOPED_TRACE(tag);
        game_object& a = area(tag);
        move_onto_hero(a);
        EXPECT_EQ(hero.health->currhp, 100);
        move_away(a);
    }
    EXPECT_FALSE(coughing->is_playing());
}

}  // namespace
}  // namespace lf::testing
