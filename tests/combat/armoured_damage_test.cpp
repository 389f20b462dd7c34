// The armoured damage rule: the share of a hit that reaches health by grade, the hit that
// breaks the armour, and hits once it is broken or gone.
#include "combat/armoured_damage.h"

#include <gtest/gtest.h>

#include <string>

#include "combat_fixture.h"

namespace lf::testing {
namespace {

// Applies hits straight to health components and compares what health and the armour pool lose.
// While the pool is above zero, health loses the grade's share, 70% at grade 2 and 50% from grade
// 3 up, rounded to a whole number, and the pool loses the whole hit. A hit that brings the pool to
// zero or below costs health the full damage on top of the share. After that, or without a pool,
// health takes hits in full.
struct hit_case {
    const char* what;
    int grade;
    float armour_left;  ///< points of the pool when the hit lands
    float damage;
    float health_lost;
    float armour_lost;
};

class armoured_damage : public combat_fixture {};

TEST_F(armoured_damage, costs_the_grade_share_of_each_hit_while_the_armour_holds) {
    // The breaking hit adds both costs: at grade 2, 20 damage on 5 points takes 14 as the share
    // and 20 in full, so 34, and leaves the pool at -15. At grade 3, 25 on 25 takes 12.5 rounded
    // to 12, plus 25, so 37: a pool of exactly zero counts as broken.
    const hit_case cases[] = {
        // Single-precision products; exact halves go to the even neighbour.
        {"grade 2, 3.5 rounds up", 2, 300, 5, 4, 5},
        {"grade 2, 10.5 rounds down", 2, 300, 15, 10, 15},
        {"grade 2, 17.5 rounds up", 2, 300, 25, 18, 25},
        {"grade 2, 24.5 rounds down", 2, 300, 35, 24, 35},
        {"grade 2, 6.9999999 is 7", 2, 300, 10, 7, 10},
        {"grade 2, 20", 2, 300, 20, 14, 20},
        {"grade 2, 50", 2, 300, 50, 35, 50},
        {"grade 3, 2.5 rounds down", 3, 450, 5, 2, 5},
        {"grade 3, 7.5 rounds up", 3, 450, 15, 8, 15},
        {"grade 3, 12.5 rounds down", 3, 100, 25, 12, 25},
        {"grade 3, 17.5 rounds up", 3, 450, 35, 18, 35},
        {"grade 2, the hit that breaks it costs both", 2, 5, 20, 34, 20},
        {"grade 3, the hit that breaks it exactly costs both", 3, 25, 25, 37, 25},
        {"grade 2, broken armour takes nothing", 2, -15, 20, 20, 0},
        {"grade 3, an emptied pool takes nothing", 3, 0, 20, 20, 0},
        {"no armour", 1, 0, 20, 20, 0},
        // Beyond the best grade the wearer is hurt as by the best one, never not at all.
        {"grade 4 lets the best grade's share through", 4, 600, 20, 10, 20},
        {"grade 7 lets the best grade's share through", 7, 1050, 35, 18, 35},
    };
    for (const hit_case& c : cases) {
        SCOPED_TRACE(c.what);
        set_grade(c.grade);
        hero_body hero = make_hero();
        // Written after creation, which would otherwise overwrite it with the full pool, and with
        // no frame before the hit, so that no later break check steps in.
        hero.armour->currhp = c.armour_left;
        combat::apply_armoured_damage(*hero.health, c.damage);
        EXPECT_EQ(hero.health->currhp, 100 - c.health_lost);
        EXPECT_EQ(hero.armour->currhp, c.armour_left - c.armour_lost);
        w.destroy(hero.health->object());
        frames();
    }
}

TEST_F(armoured_damage, bodies_without_armour_lose_the_full_hit) {
    // With grade 3 stored, a shared hit would cost 12 and leave 88, so the 75 below shows that the
    // grade does not protect other bodies.
    set_grade(3);
    combat::hp& enemy = make_bot(100);
    combat::hp& teammate = make_bot(100, true);
    EXPECT_FALSE(enemy.hasarmor);
    EXPECT_FALSE(teammate.hasarmor);
    combat::apply_armoured_damage(enemy, 25);
    combat::apply_armoured_damage(teammate, 25);
    EXPECT_EQ(enemy.currhp, 75);
    EXPECT_EQ(teammate.currhp, 75);
}

TEST_F(armoured_damage, once_broken_the_armour_is_removed_and_every_hit_costs_in_full) {
    set_grade(2);
    hero_body hero = make_hero();
    hero.armour->currhp = 5;
    combat::apply_armoured_damage(*hero.health, 20);
    EXPECT_EQ(hero.health->currhp, 66);
    EXPECT_EQ(hero.armour->currhp, -15);
    frames();
    EXPECT_EQ(hero.armour_text->text(), "-15/300") << "the bar follows the pool until the check";

    run_for(0.2);
    EXPECT_FALSE(hero.vest) << "the armour's parts go at the next break check";
    EXPECT_FALSE(hero.armour_bar);
    EXPECT_FALSE(hero.armour->enabled());

    combat::apply_armoured_damage(*hero.health, 20);
    EXPECT_EQ(hero.health->currhp, 46);
    EXPECT_EQ(hero.armour->currhp, -15);
}

TEST_F(armoured_damage, armour_removed_with_its_own_parts_lets_every_hit_through) {
    set_grade(3);
    // Here the removed parts include the pool itself, so the hit below finds the armorhp reference
    // of health empty.
    hero_body hero = make_hero({.armour_removes_itself = true});
    hero.armour->currhp = 0;
    run_for(0.3);
    ASSERT_FALSE(hero.health->armorhp) << "the pool went with the parts it removed";
    combat::apply_armoured_damage(*hero.health, 25);
    EXPECT_EQ(hero.health->currhp, 75);
}

}  // namespace
}  // namespace lf::testing
