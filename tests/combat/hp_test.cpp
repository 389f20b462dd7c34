// Health of a fighting body: what the hero's creation resets and defaults in the profile, the
// health bar and text, and the medicine button with its doses.
#include "combat/hp.h"

#include <gtest/gtest.h>

#include <optional>

#include "combat_fixture.h"

namespace lf::testing {
namespace {

namespace keys = core::keys;

// Adds nothing to the fixture it derives from and only names the suite. The test framework builds
// a new fixture object for each test, while the cases looped over inside one test share the same
// one.
class health : public combat_fixture {};

TEST_F(health, starts_with_its_own_defaults_and_full_health) {
    // Built directly, without a scene object or a layout, so the values read below are the ones
    // the type itself starts with.
    combat::hp fresh;
    EXPECT_EQ(fresh.med_count, 1);
    EXPECT_EQ(fresh.reward, 5);
    EXPECT_EQ(fresh.expreward, 20);

    hero_body hero = make_hero({.maxhp = 250});
    EXPECT_EQ(hero.health->currhp, 250);
    EXPECT_EQ(make_bot(60).currhp, 60);
}

TEST_F(health, the_heros_creation_starts_the_bot_kind_counters_from_zero) {
    // The seeds are all non-zero, one of them negative, so the zeros expected later can only come
    // from a write made while the hero is created.
    profile.write(keys::plain, 7);
    profile.write(keys::army, 3);
    profile.write(keys::blackops, -2);
    make_bot(50);
    EXPECT_EQ(profile.read(keys::plain), 7) << "a bot's creation leaves the counters alone";
    EXPECT_FALSE(profile.exists(keys::armor));

    make_hero();
    for (auto key : {keys::plain, keys::army, keys::blackops}) {
        // Checking that the key exists as well as its value tells a counter stored as zero from
        // one that was removed.
        EXPECT_TRUE(profile.exists(key)) << key;
        EXPECT_EQ(profile.read(key), 0) << key;
    }
}

TEST_F(health, the_heros_creation_defaults_the_armour_grade_and_wears_grades_two_and_up) {
    struct grade_case {
        std::optional<int> stored;
        int after;
        bool hasarmor;
    };
    // The absent case has to stay first: the profile lasts through the loop, and the first hero
    // created stores grade 1, after which the key is no longer missing. A stored 0 stays 0, so the
    // default of 1 fills in a missing key and does not raise a low grade.
    const grade_case cases[] = {
        {std::nullopt, 1, false}, {0, 0, false}, {1, 1, false}, {2, 2, true}, {3, 3, true}, {5, 5, true},
    };
    for (const grade_case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : std::string("absent"));
        if (c.stored) set_grade(*c.stored);
        else ASSERT_FALSE(profile.exists(keys::armor)) << "the absent case runs on the fresh profile";
        hero_body hero = make_hero();
        EXPECT_EQ(profile.read(keys::armor), c.after);
        EXPECT_TRUE(profile.exists(keys::armor));
        EXPECT_EQ(hero.health->hasarmor, c.hasarmor);
    }
}

TEST_F(health, the_hero_carries_the_medicine_bought_in_the_shop) {
    struct dose_case {
        int medbag, extramed;
        int doses;
    };
    // The laid-out single dose, plus the bag's, plus one first-aid dose while one waits.
    const dose_case cases[] = {{0, 0, 1}, {2, 0, 3}, {3, 1, 5}, {0, 1, 2}, {-4, 0, 1}, {1, 2, 2}};
    // Worked through: bag 3 and first aid 1 give 1 + 3 + 1 = 5. A bag of -4 adds nothing rather
    // than taking doses away, and a first-aid value of 2 adds nothing and stays stored, since only
    // exactly 1 counts as waiting.
    for (const dose_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.medbag) + " " + std::to_string(c.extramed));
        profile.write(keys::medbag, c.medbag);
        profile.write(keys::extramed, c.extramed);
        EXPECT_EQ(make_hero().health->med_count, c.doses);
        EXPECT_EQ(profile.read(keys::extramed), c.extramed == 1 ? 0 : c.extramed)
            << "a first-aid dose serves one battle";
    }
    profile.write(keys::medbag, 1);
    profile.write(keys::extramed, 1);
    // This hero uses up the waiting first-aid dose, so the next one gets 1 + 1 = 2 instead of 3.
    make_hero();
    EXPECT_EQ(make_hero().health->med_count, 2) << "the next battle has the bag's dose only";
}

TEST_F(health, bar_and_text_show_current_over_full_health) {
    hero_body hero = make_hero({.maxhp = 80});
    hero.health->currhp = 20;
    frames();
    EXPECT_FLOAT_EQ(hero.bar->value(), 0.25f);
    EXPECT_EQ(hero.hptext->text(), "20 / 80");
    hero.health->currhp = 12.5f;
    frames();
    EXPECT_EQ(hero.hptext->text(), "12.5 / 80");
    hero.health->currhp = -7;
    frames();
    EXPECT_EQ(hero.hptext->text(), "-7 / 80") << "health is never clamped";
    // The text shows the raw number, but the bar stops at its empty end.
    EXPECT_EQ(hero.bar->value(), 0);
}

TEST_F(health, a_press_of_the_medicine_button_spends_a_dose_only_when_hurt) {
    struct medicine_case {
        const char* what;
        float health;
        int doses;
        bool pressed;
        float health_after;
        int doses_after;
    };
    const medicine_case cases[] = {
        {"full health spends nothing", 100, 1, true, 100, 1},
        {"one dose heals to full", 1, 2, true, 100, 1},
        {"a little hurt still takes a whole dose", 99.5f, 1, true, 100, 0},
        {"no dose, no healing", 40, 0, true, 40, 0},
        {"not pressed", 40, 1, false, 40, 1},
    };
    for (const medicine_case& c : cases) {
        SCOPED_TRACE(c.what);
        hero_body hero = make_hero({.doses = c.doses});
        hero.health->currhp = c.health;
        if (c.pressed) press_medicine();
        // The press lasts for all three frames, yet the case with two doses ends with one: the
        // first dose fills health, and full health then blocks the second.
        frames(3);
        EXPECT_EQ(hero.health->currhp, c.health_after);
        EXPECT_EQ(hero.health->med_count, c.doses_after);
        // Ends the press and removes this body and its button before the next case lays out its
        // own, so that a leftover pair cannot take part in the next press.
        lift(1);
        w.destroy(hero.health->object());
        w.destroy(hero.med->object());
        frames();
    }
}

TEST_F(health, a_held_medicine_button_spends_the_next_dose_as_soon_as_health_drops) {
    hero_body hero = make_hero({.doses = 2});
    // Never lifted in this test: healing depends on the button being held, not on the moment it
    // goes down. The doses go 2, 1, 0, and the last wound stays at 10.
    press_medicine();
    frames(2);
    EXPECT_EQ(hero.health->med_count, 2) << "held at full health";
    hero.health->currhp = 30;
    frames(2);
    EXPECT_EQ(hero.health->currhp, 100);
    EXPECT_EQ(hero.health->med_count, 1);
    hero.health->currhp = 55;
    frames(2);
    EXPECT_EQ(hero.health->currhp, 100);
    EXPECT_EQ(hero.health->med_count, 0);
    hero.health->currhp = 10;
    frames(2);
    EXPECT_EQ(hero.health->currhp, 10);
}

TEST_F(health, without_doses_the_medicine_button_and_count_are_hidden_within_a_quarter_second) {
    hero_body hero = make_hero({.doses = 2});
    frames();
    EXPECT_TRUE(hero.med->object().active_self());
    EXPECT_TRUE(hero.medlog->enabled());
    EXPECT_EQ(hero.medlog->text(), "2");

    hero.health->med_count = 0;
    press_medicine();
    frames();
    // Confirms that the button is still shown as pressed after one frame; otherwise the later
    // check that hiding clears the press would prove nothing.
    ASSERT_TRUE(hero.med->isclicked);
    // Just over the quarter second within which the button and count must follow the number of
    // doses.
    run_for(0.26);
    EXPECT_FALSE(hero.med->object().active_self());
    EXPECT_FALSE(hero.medlog->enabled());
    EXPECT_EQ(hero.medlog->text(), "0");
    EXPECT_FALSE(hero.med->isclicked) << "the hidden button must not stay pressed";

    hero.health->med_count += 1;  // medicine picked up
    run_for(0.26);
    EXPECT_TRUE(hero.med->object().active_self());
    EXPECT_TRUE(hero.medlog->enabled());
    EXPECT_EQ(hero.medlog->text(), "1");
}

TEST_F(health, a_hero_created_without_doses_never_shows_the_button) {
    hero_body hero = make_hero({.doses = 0});
    // Checked straight after creation, without the quarter-second wait the previous test needs.
    EXPECT_FALSE(hero.med->object().active_self());
    EXPECT_FALSE(hero.medlog->enabled());
}

}  // namespace
}  // namespace lf::testing
