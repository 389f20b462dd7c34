// The armour pool: its size by grade, its bar and text, and the removal of its parts when it
// is empty, including a hero who owns no armour.
#include "combat/armorhp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "combat_fixture.h"

namespace lf::testing {
namespace {

// Stores a grade, has the fixture build a hero, lets time pass, then reads the pool, the bar, its
// text and the vest. The grade has to be stored before the hero is made, because the pool's size
// is worked out from it at creation. The vest and bar are looked at only after frames() or
// run_for(), which gives a removal time to take effect.
class armour : public combat_fixture {};

TEST_F(armour, the_laid_out_pool_is_scaled_by_the_grade_and_filled) {
    struct pool_case {
        std::optional<int> grade;
        float base;
        float pool;
    };
    // Grade 2 gives three times the base and grade 3 four and a half times, so 30 becomes 135;
    // lower grades and no grade give nothing. A base of 0.1 yields 0.3, so the pool is not rounded
    // to whole points.
    const pool_case cases[] = {
        {std::nullopt, 100, 0}, {0, 100, 0}, {1, 100, 0}, {2, 100, 300}, {3, 100, 450}, {3, 30, 135},
        {2, 0.1f, 0.3f},
    };
    for (const pool_case& c : cases) {
        SCOPED_TRACE(c.grade ? "grade " + std::to_string(*c.grade) : std::string("no grade stored"));
        if (c.grade) set_grade(*c.grade);
        hero_body hero = make_hero({.armour_base = c.base, .armour_currhp = 50});
        EXPECT_FLOAT_EQ(hero.armour->maxhp, c.pool);
        EXPECT_FLOAT_EQ(hero.armour->currhp, c.pool);
        w.destroy(hero.health->object());
        frames();
    }
}

TEST_F(armour, whole_armour_keeps_its_parts_and_shows_its_points) {
    set_grade(3);
    hero_body hero = make_hero({.armour_base = 40});
    run_for(1);
    EXPECT_TRUE(hero.vest);
    EXPECT_TRUE(hero.armour_bar);
    EXPECT_TRUE(hero.armour->enabled());
    EXPECT_EQ(hero.armour_text->text(), "180/180");
    EXPECT_FLOAT_EQ(hero.armour_bar->get_component<slider>()->value(), 1);

    hero.armour->currhp = 45;
    frames();
    EXPECT_EQ(hero.armour_text->text(), "45/180");
    EXPECT_FLOAT_EQ(hero.armour_bar->get_component<slider>()->value(), 0.25f);
}

TEST_F(armour, an_emptied_pool_loses_its_parts_at_the_next_check_and_freezes) {
    set_grade(2);
    hero_body hero = make_hero();
    run_for(0.1);
    hero.armour->currhp = 0;
    // One frame refreshes the text, but the break check has not come round yet, so the bar is
    // still there to read zero.
    frames();
    EXPECT_EQ(hero.armour_text->text(), "0/300");
    run_for(0.12);
    EXPECT_FALSE(hero.vest);
    EXPECT_FALSE(hero.armour_bar);
    EXPECT_FALSE(hero.armour->enabled());
    hero.armour->currhp = 10;  // what a later hit can no longer change on screen
    frames();
    EXPECT_EQ(hero.armour_text->text(), "0/300") << "a broken armour's text stays frozen";
}

TEST_F(armour, armour_laid_out_empty_goes_at_its_first_check) {
    set_grade(2);
    // The check at creation sees the laid-out 0 before the pool is filled, so the armour is
    // switched off although its points end at 300.
    hero_body hero = make_hero({.armour_currhp = 0});
    EXPECT_FALSE(hero.armour->enabled());
    frames();
    EXPECT_FALSE(hero.vest);
    EXPECT_FALSE(hero.armour_bar);
    EXPECT_EQ(hero.armour->currhp, 300) << "the pool is still filled after the check";
}

TEST_F(armour, a_hero_without_armour_loses_its_parts_at_once_and_never_shows_zero_of_zero) {
    for (const int grade : {1, 0}) {
        SCOPED_TRACE("grade " + std::to_string(grade));
        set_grade(grade);
        // The laid-out 100 rules out the cause in the test above, an empty pool: here the armour
        // goes because the grade gives none.
        hero_body hero = make_hero({.armour_currhp = 100});
        EXPECT_FALSE(hero.health->hasarmor);
        EXPECT_FALSE(hero.armour->enabled()) << "nothing to wear: removed at creation";
        frames();
        EXPECT_FALSE(hero.vest);
        EXPECT_FALSE(hero.armour_bar);
        EXPECT_EQ(hero.armour_text->text(), "") << "the text never reads 0/0";
        EXPECT_EQ(hero.armour->maxhp, 0);
        EXPECT_EQ(hero.armour->currhp, 0);
        w.destroy(hero.health->object());
        frames();
    }
}

}  // namespace
}  // namespace lf::testing
