// Death of a fighting body and the settlement of a battle: what a bot's kill pays and counts,
// how a body is laid down and taken out of the fight, the hero's end screen, and the battle's
// figures paid into the lasting totals once, at the hero's death or when the scene is left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "combat/hp.h"
#include "combat_fixture.h"
#include "platform/animation_clip.h"
#include "platform/animation_player.h"
#include "platform/collider2d.h"
#include "platform/scene_manager.h"
#include "platform/text_label.h"
#include "player/hero_fixture.h"

namespace lf::testing {
namespace {

namespace keys = core::keys;

/// Stands in for the bot controller of the bots subsystem: a component registered as "bot".
class bot_controller_double : public component {
    LF_COMPONENT(bot)
};

/// What the scene lays out on a bot.
struct bot_layout {
    // Changes only the object's name ("Player_" instead of "bot") and the playerteammate flag; the
    // tag is "Player" on both sides.
    bool teammate = false;
    bool inprefab = false;
    // Profile key under which a death is counted for the bot's kind; when it is empty no kind is
    // counted.
    std::string botname{};
    /// The gun that hit it last.
    std::string gunname = "ak";
    int reward = 5;
    int expreward = 20;
    // Facing of the bot: its sign picks the roll of the fallen model, 90 degrees for 1 and 270 for
    // -1.
    float y = 1;
};

// The raw pointers lead to components of the body and die with it. After a removal, test only the
// object_ref members, which then turn false.
struct bot_body {
    combat::hp* health;
    object_ref body, model, part;
    box_collider2d* box;
    animation_player* anim;
    component* controller;
};

/// The end screen and pause button of a battle, laid out on the hero.
struct end_screen {
    object_ref canvas, pause, model;
    box_collider2d* box;
    text_label *kills, *money, *experience;
};

/// Runs long enough for the death check to have seen any change.
constexpr double death_notice = 0.25;

class death : public combat_fixture {
protected:
    // The hero pays the battle as its scene goes, which in the game happens while the profile
    // is still open.
    ~death() override { w.clear_scene(); }

    // Builds the body asleep and wakes it last, so that hp finds its model, part, clip and figures
    // in place when it starts. A new field that hp reads on waking has to be set before the final
    // set_active.
    bot_body make_dying_bot(const bot_layout& layout = {}) {
        bot_body b{};
        game_object& body = asleep(layout.teammate ? "Player_" : "bot");
        body.set_tag("Player");
        b.body = &body;
        b.model = &w.create("model", &body);
        b.part = &w.create("gun", &body);
        b.box = &body.add_component<box_collider2d>();
        // Starts as a trigger so that a test can see the death switch it off.
        b.box->set_trigger(true);
        b.anim = &body.add_component<animation_player>();
        // One second long, so the clip is still playing when a test looks about 0.25 s after the
        // health reached zero.
        auto clip = std::make_shared<const animation_clip>(animation_clip{"die", 1, false, {}});
        b.anim->clips.push_back(clip_ref{"die", clip});
        b.controller = &body.add_component<bot_controller_double>();

        combat::hp& h = body.add_component<combat::hp>();
        h.maxhp = 100;
        h.AI = true;
        h.playerteammate = layout.teammate;
        h.inprefab = layout.inprefab;
        h.botname = layout.botname;
        h.gunname = layout.gunname;
        h.reward = layout.reward;
        h.expreward = layout.expreward;
        h.y = layout.y;
        h.charact = b.model;
        h.todestr = {b.part};
        h.anim = b.anim;
        h.hpslider = &w.create("bar", &body).add_component<slider>();
        b.health = &h;
        body.set_active(true);
        return b;
    }

    /// Gives the hero its model, body collider, end screen (hidden) and pause button.
    end_screen lay_out_battle(hero_body& hero) {
        end_screen s{};
        // The hero is already awake here, so hp gets these references late. Call this before the
        // hero's health reaches zero, because the end screen is filled through them.
        game_object& body = hero.health->object();
        s.model = &w.create("model", &body);
        s.box = &body.add_component<box_collider2d>();
        s.box->set_trigger(true);
        game_object& canvas = w.create("endcanvas");
        s.canvas = &canvas;
        s.kills = &w.create("botkills", &canvas).add_component<text_label>();
        s.money = &w.create("money_earned", &canvas).add_component<text_label>();
        s.experience = &w.create("exp_earned", &canvas).add_component<text_label>();
        // Hidden before play so that a test can tell whether the death showed it; the three labels
        // are its children and appear with it.
        canvas.set_active(false);
        s.pause = &w.create("pause");

        combat::hp& h = *hero.health;
        h.charact = s.model;
        h.endcanvas = s.canvas;
        h.botkills = s.kills;
        h.money_earned = s.money;
        h.exp_earned = s.experience;
        h.pause = s.pause;
        return s;
    }

    void kill(combat::hp& h) {
        // Writes the health directly instead of dealing damage, so armour plays no part and
        // gunname stays as the caller set it. The death is noticed by a check in running time,
        // hence the wait before anything is expected.
        h.currhp = 0;
        run_for(death_notice);
    }

    /// The battle's figures as the kills so far left them.
    void set_round(int32_t money, int32_t experience, int32_t kills) {
        // Writing a figure also creates its key, so a test about the first kill of a battle must
        // not call this.
        profile.write(keys::moneyround, money);
        profile.write(keys::expround, experience);
        profile.write(keys::botround, kills);
    }

    void set_totals(int32_t money, int32_t experience, int32_t kills) {
        profile.write(keys::money, money);
        profile.write(keys::exp, experience);
        profile.write(keys::bot, kills);
    }

    void expect_totals(int32_t money, int32_t experience, int32_t kills) {
        EXPECT_EQ(profile.read(keys::money), money);
        EXPECT_EQ(profile.read(keys::exp), experience);
        EXPECT_EQ(profile.read(keys::bot), kills);
    }

    void expect_round_reset() {
        for (auto key : {keys::moneyround, keys::expround, keys::botround}) {
            // Existence is checked apart from the value, so that a deleted key cannot pass for one
            // set back to zero.
            EXPECT_TRUE(profile.exists(key)) << key;
            EXPECT_EQ(profile.read(key), 0) << key;
        }
    }

    /// Loads a small scene of its own in place of the battle, as leaving the battle does.
    void leave_battle() {
        // The process id in the name keeps test processes running side by side from overwriting
        // each other's file.
        const auto file = std::filesystem::temp_directory_path() /
                          ("lf_menu_" + std::to_string(::getpid()) + ".json");
        // The unnamed stream is closed at the end of this statement, so the text is written out
        // before load_file opens the file.
        std::ofstream(file) << R"({"objects": [{"name": "menu"}]})";
        // The new scene is in place when this returns, as callers look for "menu" before running a
        // frame; the file can therefore be removed at once.
        w.scenes().load_file(file);
        std::filesystem::remove(file);
    }
};

TEST_F(death, a_kill_pays_the_bot_and_counts_it_for_its_kind_and_the_gun_that_hit_it_last) {
    struct kill_case {
        const char* what;
        bot_layout layout;
        int32_t kills_counted;
    };
    // The second case in numbers: money 10 + 12 = 22, experience 100 + 35 = 135, kills 2 + 1 = 3,
    // and the gun's own count 4 + 1 = 5. The teammate differs only in leaving the kills at 2.
    const kill_case cases[] = {
        {"enemy of a kind", {.botname = "army", .gunname = "ak"}, 1},
        {"enemy of no kind", {.gunname = "awm", .reward = 12, .expreward = 35}, 1},
        {"hired teammate: paid for but no kill", {.teammate = true, .botname = "plain"}, 0},
        {"never shot: the laid-out empty gun name", {.botname = "blackops", .gunname = ""}, 1},
    };
    for (const kill_case& c : cases) {
        SCOPED_TRACE(c.what);
        set_round(10, 100, 2);
        profile.write(c.layout.gunname, 4);
        bot_body bot = make_dying_bot(c.layout);
        kill(*bot.health);

        EXPECT_EQ(profile.read(keys::moneyround), 10 + c.layout.reward);
        EXPECT_EQ(profile.read(keys::expround), 100 + c.layout.expreward);
        EXPECT_EQ(profile.read(keys::botround), 2 + c.kills_counted);
        EXPECT_EQ(profile.read(c.layout.gunname), 5);
        // Kind counts are not reset between cases, so each named kind may appear once for the
        // expected 1 to hold. The teammate is counted under its kind too, although it adds nothing
        // to botround.
        if (!c.layout.botname.empty()) {
            EXPECT_EQ(profile.read(c.layout.botname), 1);
        }
        EXPECT_EQ(profile.read(keys::money), 0) << "only the hero's end pays the totals";
        w.destroy(*bot.body);
        frames();
    }
}

TEST_F(death, the_first_kill_of_a_battle_starts_its_figures_even_from_a_teammate) {
    // The battle's figures are deliberately not written first: the kill itself has to create all
    // three keys, including botround with 0 for a teammate.
    bot_body teammate = make_dying_bot({.teammate = true, .reward = 7, .expreward = 9});
    kill(*teammate.health);
    EXPECT_EQ(profile.read(keys::moneyround), 7);
    EXPECT_EQ(profile.read(keys::expround), 9);
    EXPECT_TRUE(profile.exists(keys::botround));
    EXPECT_EQ(profile.read(keys::botround), 0);
    EXPECT_FALSE(profile.exists("")) << "a bot of no kind counts under no kind key";
}

TEST_F(death, a_dead_bot_is_laid_down_by_its_facing_and_taken_out_of_the_fight) {
    for (float facing : {1.0f, -1.0f}) {
        SCOPED_TRACE(facing);
        bot_body bot = make_dying_bot({.y = facing});
        // Health driven below zero must end the same way as health of exactly zero.
        bot.health->currhp = -12;
        run_for(death_notice);
        EXPECT_EQ(bot.model->local_euler_angles(), (vec3{0, 0, facing > 0 ? 90.0f : 270.0f}));
        EXPECT_EQ(bot.body->tag(), "Untagged") << "no sight or search may find it";
        EXPECT_FALSE(bot.health->enabled());
        EXPECT_TRUE(bot.health->one);
        EXPECT_FALSE(bot.controller->enabled()) << "a dead bot must not walk or fight";
        EXPECT_FALSE(bot.box->is_trigger()) << "the body falls on the platform";
        EXPECT_FALSE(bot.part->active_self());
        EXPECT_TRUE(bot.anim->is_playing("die"));
        w.destroy(*bot.body);
        frames();
    }
}

TEST_F(death, health_of_exactly_zero_kills_and_any_health_left_keeps_the_body_fighting) {
    bot_body alive = make_dying_bot();
    bot_body dead = make_dying_bot();
    alive.health->currhp = 0.01f;
    dead.health->currhp = 0;
    run_for(1);
    EXPECT_TRUE(alive.health->enabled());
    EXPECT_EQ(alive.body->tag(), "Player");
    EXPECT_FALSE(dead.health->enabled());
    // Two bodies stood in the same battle, so a count of 1 also shows that the one with 0.01
    // health left was not settled.
    EXPECT_EQ(profile.read(keys::botround), 1);
}

TEST_F(death, a_dead_bot_is_removed_four_seconds_later_or_hidden_after_three_inside_a_template) {
    bot_body loose = make_dying_bot();
    bot_body placed = make_dying_bot({.inprefab = true});
    loose.health->currhp = 0;
    placed.health->currhp = 0;
    run_for(death_notice);  // the check that saw it ran at most 0.05 s ago
    // Time since the death is now 2.70 to 2.75 s, so both bodies still stand. The next step brings
    // it to 3.00 to 3.05 s, past the hiding, and the last to 4.00 to 4.05 s, past the removal.
    run_for(2.7);
    EXPECT_TRUE(loose.body && loose.body->active_self());
    EXPECT_TRUE(placed.body->active_self());
    run_for(0.3);
    EXPECT_FALSE(placed.body->active_self());
    EXPECT_TRUE(loose.body);
    run_for(1);
    EXPECT_FALSE(loose.body) << "removed";
    ASSERT_TRUE(placed.body) << "a part of a template is only hidden";
    EXPECT_FALSE(placed.body->active_self());
}

TEST_F(death, a_death_is_settled_once_even_if_the_health_is_enabled_again) {
    bot_body bot = make_dying_bot({.botname = "army"});
    kill(*bot.health);
    // Undoes part of the death while the health stays at zero. The check then fires again and must
    // repeat the laying down without paying or counting a second time.
    bot.part->set_active(true);
    bot.health->set_enabled(true);
    run_for(death_notice);
    EXPECT_FALSE(bot.health->enabled());
    EXPECT_FALSE(bot.part->active_self()) << "laid down and taken out again";
    EXPECT_EQ(profile.read(keys::botround), 1);
    EXPECT_EQ(profile.read(keys::moneyround), 5);
    EXPECT_EQ(profile.read("army"), 1);
    EXPECT_EQ(profile.read("ak"), 1);
}

TEST_F(death, the_heros_death_shows_the_battle_on_the_end_screen_and_pays_it_into_the_totals) {
    set_totals(100, 40, 7);
    hero_body hero = make_hero();
    end_screen screen = lay_out_battle(hero);
    // Three default bots pay 5 money and 20 experience each, so the battle stands at 15, 60 and 3.
    // Added to the totals 100, 40 and 7 this gives 115, 100 and 10.
    for (int i = 0; i < 3; ++i) kill(*make_dying_bot().health);
    ASSERT_EQ(profile.read(keys::moneyround), 15);

    // For the hero y is a yaw that the fallen model keeps, giving {0, 180, 90}, unlike a bot's y,
    // which picks the roll.
    hero.health->y = 180;
    hero.health->gunname = "rpg";
    kill(*hero.health);

    ASSERT_TRUE(screen.canvas);
    EXPECT_TRUE(screen.canvas->active_self());
    EXPECT_EQ(screen.kills->text(), "KILLS : 3");
    EXPECT_EQ(screen.money->text(), "15");
    EXPECT_EQ(screen.experience->text(), "60");
    expect_totals(115, 100, 10);
    expect_round_reset();
    EXPECT_FALSE(screen.pause) << "removed at the end of the battle";
    EXPECT_EQ(profile.read("rpg"), 1) << "the gun that killed the hero counts it too";
    EXPECT_EQ(hero.health->object().tag(), "Untagged");
    EXPECT_FALSE(screen.box->is_trigger());
    EXPECT_EQ(screen.model->local_euler_angles(), (vec3{0, 180, 90}));

    // Leaving the scene is the other moment of payment, so it must add nothing after a death that
    // has already paid.
    leave_battle();
    expect_totals(115, 100, 10);
}

TEST_F(death, leaving_the_battle_alive_pays_its_figures_once) {
    set_totals(100, 40, 7);
    hero_body hero = make_hero();
    end_screen screen = lay_out_battle(hero);
    // Written after the hero is laid out and without any kill, so the payment can come only from
    // leaving the scene.
    set_round(15, 60, 3);
    frames();
    EXPECT_FALSE(screen.canvas->active_self());

    leave_battle();
    expect_totals(115, 100, 10);
    expect_round_reset();
    ASSERT_TRUE(w.find("menu"));
    frames();
    expect_totals(115, 100, 10);
}

TEST_F(death, the_totals_wrap_and_go_negative_as_32_bit_figures) {
    struct settle_case {
        const char* what;
        int32_t money, experience, kills;        ///< lasting totals before
        int32_t round_money, round_exp, round_kills;
        int32_t money_after, exp_after, kills_after;
    };
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    constexpr int32_t bottom = std::numeric_limits<int32_t>::min();
    const settle_case cases[] = {
        {"money past the top wraps", top - 10, 0, 0, 15, 0, 0, bottom + 4, 0, 0},
        {"experience spent below zero stays negative", 0, -500, 0, 0, 60, 0, 0, -440, 0},
        {"an outpost's pay without kills", 3, 3, 3, 50, 0, 0, 53, 3, 3},
    };
    // In the first case top + 1 wraps to bottom, so top - 10 + 15 = top + 5 becomes bottom + 4.
    // The second gives -500 + 60 = -440, with no clamping at zero.
    for (const settle_case& c : cases) {
        SCOPED_TRACE(c.what);
        set_totals(c.money, c.experience, c.kills);
        set_round(c.round_money, c.round_exp, c.round_kills);
        hero_body hero = make_hero();
        end_screen screen = lay_out_battle(hero);
        kill(*hero.health);
        expect_totals(c.money_after, c.exp_after, c.kills_after);
        // The screen shows what the battle earned, not the new total: 15 in the wrapping case.
        EXPECT_EQ(screen.money->text(), std::to_string(c.round_money));
        // The canvas is not a child of the hero, so it has to be destroyed separately before the
        // next case builds its own.
        w.destroy(hero.health->object());
        w.destroy(*screen.canvas);
        frames();
    }
}

/// The hero as the battle lays it out, with its controller.
class hero_death : public hero_fixture {
protected:
    // A derived destructor runs before its bases are torn down, so the hero still finds the world
    // and profile alive when its scene goes.
    ~hero_death() override { w.clear_scene(); }
};

TEST_F(hero_death, a_dead_hero_stops_walking) {
    frames(5);
    // Confirms that the controller was running, so that finding it disabled later can be put down
    // to the death.
    ASSERT_TRUE(h->enabled());
    health->currhp = -5;
    run_for(death_notice);
    EXPECT_FALSE(h->enabled());
    EXPECT_FALSE(health->enabled());
    EXPECT_EQ(body->tag(), "Untagged");
}

}  // namespace
}  // namespace lf::testing
