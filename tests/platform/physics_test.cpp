// 2D trigger reports: which pairs report, enter/stay/exit timing, and the ways a touch can end
// (moving apart, disable, deactivate, destroy), also from inside a report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <vector>

#include <filesystem>
#include <fstream>

#include "platform/scene_manager.h"

#include "physics_scene.h"

namespace lf {
namespace {
using testing::body_kind;
using testing::physics_scene;

/// Moves its object by `step` each physics step, as game code moving a transform does.
struct pusher : component {
    LF_COMPONENT(pusher)
    vec2 step;
    void fixed_update() override { object().translate(step); }
};

enum class drive { velocity, transform, parked };

struct pair_case {
    const char* name;
    body_kind mover;
    bool mover_trigger;
    drive how;
    body_kind target;
    bool target_trigger;
    bool reports;
};

// The mover starts 6 units left of the target and crosses it at 0.1 units per step; the target
// stands still, so a target with a body has fallen asleep by the time the mover arrives.
const pair_case pair_cases[] = {
    {"dynamic_solid_into_static_trigger", body_kind::dynamic, false, drive::velocity, body_kind::none, true, true},
    {"dynamic_trigger_through_static_solid", body_kind::dynamic, true, drive::velocity, body_kind::none, false, true},
    {"dynamic_solid_against_static_solid", body_kind::dynamic, false, drive::velocity, body_kind::none, false, false},
    {"kinematic_trigger_through_static_solid", body_kind::kinematic, true, drive::velocity, body_kind::none, false, true},
    {"kinematic_solid_into_static_trigger", body_kind::kinematic, false, drive::velocity, body_kind::none, true, true},
    {"kinematic_trigger_through_kinematic_solid", body_kind::kinematic, true, drive::velocity, body_kind::kinematic, false, true},
    {"kinematic_solid_into_kinematic_trigger", body_kind::kinematic, false, drive::velocity, body_kind::kinematic, true, true},
    {"kinematic_solid_through_kinematic_solid", body_kind::kinematic, false, drive::velocity, body_kind::kinematic, false, false},
    {"kinematic_trigger_through_sleeping_dynamic", body_kind::kinematic, true, drive::velocity, body_kind::dynamic, false, true},
    {"moved_kinematic_trigger_through_static_solid", body_kind::kinematic, true, drive::transform, body_kind::none, false, true},
    {"moved_kinematic_trigger_through_sleeping_dynamic", body_kind::kinematic, true, drive::transform, body_kind::dynamic, false, true},
    {"moved_dynamic_trigger_through_static_solid", body_kind::dynamic, true, drive::transform, body_kind::none, false, true},
    {"moved_static_trigger_over_sleeping_dynamic", body_kind::none, true, drive::transform, body_kind::dynamic, false, true},
    {"moved_static_trigger_over_static_trigger", body_kind::none, true, drive::transform, body_kind::none, true, false},
    {"moved_static_solid_over_static_trigger", body_kind::none, false, drive::transform, body_kind::none, true, false},
    {"dynamic_trigger_through_sleeping_dynamic_trigger", body_kind::dynamic, true, drive::velocity, body_kind::dynamic, true, true},
};

class pair_reports : public ::testing::TestWithParam<pair_case> {};

TEST_P(pair_reports, enter_once_stay_every_step_exit_once) {
    const pair_case& c = GetParam();
    physics_scene s;
    game_object& mover = s.box("mover", {-6, 0}, c.mover, c.mover_trigger);
    s.box("target", {0, 0}, c.target, c.target_trigger);
    if (c.how == drive::velocity) mover.get_component<rigidbody2d>()->set_velocity({5, 0});
    if (c.how == drive::transform) mover.add_component<pusher>().step = {0.1f, 0};
    s.run(160);

    if (!c.reports) {
        EXPECT_TRUE(s.reports.empty()) << ::testing::PrintToString(s.reports);
        return;
    }
    for (const char* self : {"mover", "target"}) {
        SCOPED_TRACE(self);
        std::vector<int> enter, stay, exit;
        for (auto& r : s.reports) {
            if (r.self != self) continue;
            (r.what == "enter" ? enter : r.what == "stay" ? stay : exit).push_back(r.step);
        }
        ASSERT_EQ(enter.size(), 1u);
        ASSERT_EQ(exit.size(), 1u);
        // Boxes of 1 touch when the centres are 1 apart (after step 50) and part after step 70
        // (Box2D adds a skin of 0.01 per polygon); reports use the poses after the step.
        EXPECT_EQ(enter[0], 50);
        EXPECT_EQ(exit[0], 71);
        ASSERT_EQ(static_cast<int>(stay.size()), exit[0] - enter[0] - 1) << "a stay in every step between";
        for (size_t i = 0; i < stay.size(); ++i) EXPECT_EQ(stay[i], enter[0] + 1 + static_cast<int>(i));
    }
}

INSTANTIATE_TEST_SUITE_P(physics, pair_reports, ::testing::ValuesIn(pair_cases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(physics_solids, a_dynamic_body_is_stopped_by_a_static_one) {
    physics_scene s;
    game_object& mover = s.box("mover", {-3, 0}, body_kind::dynamic, false);
    s.box("wall", {0, 0}, body_kind::none, false);
    mover.get_component<rigidbody2d>()->set_velocity({5, 0});
    s.run(50);
    EXPECT_NEAR(mover.position().x, -1, 0.05f);
    EXPECT_NEAR(mover.get_component<rigidbody2d>()->velocity().x, 0, 0.05f);
}

// A fighter walking over a floor of slabs laid end to end crosses every seam: no slab's corner
// catches its box, at walking and running speeds and with a grippy sole. A wall still stops it.
TEST(physics_solids, a_box_walking_over_slabs_laid_end_to_end_never_catches_on_a_seam) {
    for (float speed : {1.5f, 4.5f, 9.0f}) {
        physics_scene s;
        s.w.physics().set_gravity({0, -9.81f});
        for (int i = 0; i < 24; ++i) s.box("slab", {-2.0f + 4.0f * static_cast<float>(i), -0.25f}, body_kind::none, false, {4, 0.5f});
        game_object& walker = s.box("walker", {0, 0.81f}, body_kind::dynamic, false, {0.6f, 1.6f});
        auto& rb = *walker.get_component<rigidbody2d>();
        rb.set_gravity_scale(0.5f);
        rb.set_fixed_rotation(true);
        walker.get_component<box_collider2d>()->set_friction(5);
        const int steps = static_cast<int>(40.0f / speed / 0.02f);
        for (int i = 0; i < steps; ++i) {
            rb.set_velocity({speed, rb.velocity().y});
            s.run();
        }
        // Friction costs a little of each step's speed; a caught walker stops dead at a seam.
        EXPECT_GT(walker.position().x, 0.9f * speed * 0.02f * static_cast<float>(steps)) << speed;
    }
}

TEST(physics_triggers, a_body_on_a_child_reports_on_the_child_only) {
    // The child's trigger joins the parent's body and moves with it; reports go to the
    // components of the collider's own object.
    physics_scene s;
    game_object& hero = s.box("hero", {-4, 0}, body_kind::dynamic, false);
    game_object& sensor = s.w.create("sensor", &hero);
    sensor.set_local_position({0, -0.6f, 0});
    sensor.add_component<box_collider2d>().set_trigger(true);
    s.log(sensor);
    s.box("pickup", {0, -1}, body_kind::none, true, {0.2f, 0.2f});
    hero.get_component<rigidbody2d>()->set_velocity({5, 0});
    s.run(1);
    EXPECT_EQ(sensor.get_component<box_collider2d>()->attached_rigidbody(), hero.get_component<rigidbody2d>());
    s.run(80);
    EXPECT_EQ(s.count("sensor", "enter"), 1);
    EXPECT_EQ(s.count("sensor", "exit"), 1);
    EXPECT_EQ(s.count("pickup", "enter"), 1);
    EXPECT_EQ(s.count("hero", "enter"), 0) << "the hero's own box passes above the pickup";
}

TEST(physics_triggers, overlapping_from_the_start_enters_on_the_first_step) {
    physics_scene s;
    s.box("a", {0, 0}, body_kind::kinematic, true);
    s.box("b", {0.5f, 0}, body_kind::none, false);
    s.run(3);
    EXPECT_EQ(s.of("a"), (std::vector<std::string>{"enter(b)", "stay(b)", "stay(b)"}));
    EXPECT_EQ(s.reports.front().step, 1);
}

/// Listens to nothing: a component a stay passes over.
class deaf : public component {
    LF_COMPONENT(deaf)
};

// Pairs remember which components of their objects listen to stays; a listener added later,
// beside listeners or not, must be heard.
struct late_listener_case {
    const char* name;
    int logs_before;  // on "a" from the start, after a deaf component
    int logs_added;   // added after two steps of touching, each after a deaf one
    int stays_per_step_after;
    bool collider_off_meanwhile = false;  // out of the simulation while they are added
};
class late_listener : public ::testing::TestWithParam<late_listener_case> {};

TEST_P(late_listener, a_listener_added_to_an_object_already_touching_hears_the_next_stays) {
    const late_listener_case& c = GetParam();
    physics_scene s;
    game_object& a = s.w.create("a");
    physics_scene::add_body(a, body_kind::kinematic);
    a.add_component<box_collider2d>().set_trigger(true);
    a.add_component<deaf>();
    for (int i = 0; i < c.logs_before; ++i) s.log(a);
    game_object& b = s.w.create("b");
    b.add_component<box_collider2d>();
    b.set_position(vec2{0.5f, 0});
    s.run(2);
    auto& trigger = *a.get_component<box_collider2d>();
    if (c.collider_off_meanwhile) trigger.set_enabled(false);
    for (int i = 0; i < c.logs_added; ++i) {
        a.add_component<deaf>();
        s.log(a);
    }
    if (c.collider_off_meanwhile) {
        trigger.set_enabled(true);
        s.run(1);  // enters again
    }
    const int before = s.count("a", "stay");
    s.run(2);
    EXPECT_EQ(s.count("a", "stay") - before, 2 * c.stays_per_step_after);
}

INSTANTIATE_TEST_SUITE_P(physics, late_listener,
                         ::testing::Values(late_listener_case{"first", 0, 1, 1},
                                           late_listener_case{"beside_one", 1, 1, 2},
                                           late_listener_case{"two_beside_one", 1, 2, 3},
                                           late_listener_case{"while_switched_off", 1, 1, 2, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(physics_triggers, setting_the_trigger_flag_at_run_time_starts_and_ends_reports) {
    // A solid box resting in a solid one reports nothing; as a trigger it reports at once.
    physics_scene s;
    game_object& a = s.box("a", {0, 0}, body_kind::kinematic, false);
    s.box("b", {0.5f, 0}, body_kind::none, false);
    s.run(2);
    EXPECT_TRUE(s.reports.empty());
    a.get_component<box_collider2d>()->set_trigger(true);
    s.run(2);
    a.get_component<box_collider2d>()->set_trigger(false);
    s.run(2);
    EXPECT_EQ(s.of("b"), (std::vector<std::string>{"enter(a)", "stay(a)", "exit(a)"}));
}

TEST(physics_triggers, a_trigger_resized_or_moved_on_its_object_starts_and_ends_reports) {
    // Static and on a body: both keep their shapes outside the simulation.
    for (body_kind kind : {body_kind::none, body_kind::dynamic}) {
        SCOPED_TRACE(kind == body_kind::none ? "static trigger" : "trigger on a body");
        physics_scene s;
        game_object& t = s.box("t", {0, 0}, kind, true);
        s.box("b", {3, 0}, body_kind::kinematic, false);
        auto& c = *t.get_component<box_collider2d>();
        s.run(1);
        c.set_size({5, 1});  // now reaches b
        s.run(1);
        c.set_size({1, 1});
        c.set_offset({3, 0});  // there by its offset
        s.run(1);
        c.set_offset({0, 0});
        s.run(1);
        EXPECT_EQ(s.of("b"), (std::vector<std::string>{"enter(t)", "stay(t)", "exit(t)"}));
    }
}

// A trigger below a body is fitted again when an object between them turns, or when the body's
// object grows; the body stays put, and the trigger still meets what it covers now.
TEST(physics_triggers, a_trigger_refitted_under_a_body_that_stays_put_meets_what_it_now_covers) {
    physics_scene s;
    game_object& turret = s.w.create("turret");
    physics_scene::add_body(turret, body_kind::kinematic);
    game_object& pivot = s.w.create("pivot", &turret);
    game_object& sight = s.w.create("sight", &pivot);
    sight.set_local_position({2, 0, 0});
    auto& c = sight.add_component<box_collider2d>();
    c.set_size({1, 0.5f});
    c.set_trigger(true);
    s.log(sight);
    s.box("above", {0, 2}, body_kind::none, false, {0.5f, 0.5f});
    s.box("far", {4, 0}, body_kind::none, false, {0.5f, 0.5f});
    s.run(1);
    pivot.set_local_rotation(quat::axis_angle({0, 0, 1}, 90));  // over "above"
    s.run(1);
    pivot.set_local_rotation(quat::identity());
    turret.set_local_scale({2, 2, 1});  // twice as far out and as large: over "far"
    s.run(1);
    EXPECT_EQ(s.of("sight"), (std::vector<std::string>{"enter(above)", "enter(far)", "exit(above)"}));
}

enum class ending { disable_collider, deactivate_object, deactivate_parent, destroy_object, disable_body };

struct ending_case {
    const char* name;
    ending how;
    std::vector<std::string> wall, bullet;  // what each side hears from then on
    bool comes_back;                        // undoing it gives a new enter
};

// A destroy waits for the end of the frame, so that frame's step still reports a stay.
const ending_case ending_cases[] = {
    {"disable_collider", ending::disable_collider, {"exit(bullet)"}, {"exit(wall)"}, true},
    {"deactivate_object", ending::deactivate_object, {"exit(bullet)"}, {}, true},
    {"deactivate_parent", ending::deactivate_parent, {"exit(bullet)"}, {}, true},
    {"destroy_object", ending::destroy_object, {"stay(bullet)", "exit(bullet)"}, {"stay(wall)"}, false},
};

class ending_touch : public ::testing::TestWithParam<ending_case> {};

TEST_P(ending_touch, the_other_side_gets_one_exit) {
    const ending_case& c = GetParam();
    physics_scene s;
    game_object& holder = s.w.create("holder");
    game_object& bullet = s.w.create("bullet", &holder);
    physics_scene::add_body(bullet, body_kind::kinematic);
    bullet.add_component<box_collider2d>().set_trigger(true);
    s.log(bullet);
    s.box("wall", {0.5f, 0}, body_kind::none, false);
    s.run(3);
    ASSERT_EQ(s.of("wall"), (std::vector<std::string>{"enter(bullet)", "stay(bullet)", "stay(bullet)"}));
    s.reports.clear();

    auto undo = [&] {
        if (c.how == ending::disable_collider) bullet.get_component<box_collider2d>()->set_enabled(true);
        if (c.how == ending::deactivate_object) bullet.set_active(true);
        if (c.how == ending::deactivate_parent) holder.set_active(true);
    };
    if (c.how == ending::disable_collider) bullet.get_component<box_collider2d>()->set_enabled(false);
    if (c.how == ending::deactivate_object) bullet.set_active(false);
    if (c.how == ending::deactivate_parent) holder.set_active(false);
    if (c.how == ending::destroy_object) s.w.destroy(bullet);
    EXPECT_EQ(s.count("wall", "exit"), c.how == ending::destroy_object ? 0 : 1) << "at once";
    s.run(2);
    EXPECT_EQ(s.of("wall"), c.wall);
    // A disabled collider on an active object: its object's components hear of the exit too.
    EXPECT_EQ(s.of("bullet"), c.bullet);
    if (!c.comes_back) return;
    s.reports.clear();
    undo();
    s.run(2);
    EXPECT_EQ(s.of("wall"), (std::vector<std::string>{"enter(bullet)", "stay(bullet)"}));
}

INSTANTIATE_TEST_SUITE_P(physics, ending_touch, ::testing::ValuesIn(ending_cases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(physics_triggers, a_collider_switched_off_among_many_pairs_ends_its_own_pairs_only) {
    // The zone, enabled first, touches every crate; the flare, enabled last, touches a few. Each
    // switched off ends just its own pairs, each partner hearing one exit in enabling order,
    // whichever side of the pair it was; switched on again it enters them anew.
    physics_scene s;
    game_object& zone = s.box("zone", {0, 0}, body_kind::none, true, {40, 1});
    for (int i = 0; i < 20; ++i) s.box("crate" + std::to_string(i), {-19.0f + 2.0f * static_cast<float>(i), 0}, body_kind::kinematic, false);
    game_object& flare = s.box("flare", {0, 0}, body_kind::kinematic, true, {6, 1});  // crates 8 to 11
    s.run(2);
    ASSERT_EQ(s.w.physics().touching_pairs(), 25u);
    auto exits_heard = [&](const std::string& from) {
        std::vector<std::string> out;
        for (const testing::report& r : s.reports)
            if (r.what == "exit" && r.other == from) out.push_back(r.self);
        return out;
    };
    struct case_ {
        const char* name;
        game_object* off;
        std::vector<std::string> partners;
        size_t pairs_left;
    };
    std::vector<std::string> all_crates;
    for (int i = 0; i < 20; ++i) all_crates.push_back("crate" + std::to_string(i));
    all_crates.push_back("flare");
    const case_ cases[] = {
        {"the last enabled", &flare, {"zone", "crate8", "crate9", "crate10", "crate11"}, 20},
        {"the first enabled", &zone, all_crates, 4},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        s.reports.clear();
        c.off->get_component<box_collider2d>()->set_enabled(false);
        EXPECT_EQ(exits_heard(c.off->name()), c.partners);
        EXPECT_EQ(s.w.physics().touching_pairs(), c.pairs_left);
        s.run(1);
        EXPECT_EQ(s.count(c.off == &zone ? "flare" : "zone", "stay"), static_cast<int>(c.off == &zone ? 4 : 20));
        EXPECT_EQ(s.count(c.off->name(), "exit"), static_cast<int>(c.partners.size())) << "nothing twice";
        c.off->get_component<box_collider2d>()->set_enabled(true);
        s.run(1);
        EXPECT_EQ(s.count(c.off->name(), "enter"), static_cast<int>(c.partners.size()));
        EXPECT_EQ(s.w.physics().touching_pairs(), 25u);
    }
}

TEST(physics_triggers, a_body_disabled_while_touching_leaves_its_collider_static) {
    // Without its body the kinematic trigger is static, and a static pair does not report.
    physics_scene s;
    game_object& bullet = s.box("bullet", {0, 0}, body_kind::kinematic, true);
    s.box("wall", {0.5f, 0}, body_kind::none, false);
    s.run(2);
    s.reports.clear();
    bullet.get_component<rigidbody2d>()->set_enabled(false);
    s.run(2);
    EXPECT_EQ(s.of("wall"), (std::vector<std::string>{"exit(bullet)"}));
    EXPECT_EQ(bullet.get_component<box_collider2d>()->attached_rigidbody(), nullptr);
    s.reports.clear();
    bullet.get_component<rigidbody2d>()->set_enabled(true);
    s.run(1);
    EXPECT_EQ(s.of("wall"), (std::vector<std::string>{"enter(bullet)"}));
}

/// On an enter, ends the other side in the chosen way.
struct ender : component {
    LF_COMPONENT(ender)
    ending how = ending::deactivate_object;
    void on_trigger_enter(collider2d& other) override {
        if (how == ending::deactivate_object) other.object().set_active(false);
        if (how == ending::disable_collider) other.set_enabled(false);
        if (how == ending::destroy_object) world::current().destroy(other.object());
        if (how == ending::disable_body) object().get_component<rigidbody2d>()->set_enabled(false);
    }
};

TEST(physics_triggers, reports_that_end_touches_while_reports_go_out) {
    // The mine enters two crates in one step and switches each off from its enter report.
    // Each switched-off crate gives the mine its exit at once; the crates, inactive, hear
    // nothing; the second enter still goes out because that pair is still alive.
    physics_scene s;
    game_object& mine = s.box("mine", {0, 0}, body_kind::kinematic, true, {3, 1});
    mine.add_component<ender>();
    s.box("crate1", {-0.8f, 0}, body_kind::none, false);
    s.box("crate2", {0.8f, 0}, body_kind::none, false);
    s.run(3);
    EXPECT_EQ(s.of("mine"), (std::vector<std::string>{"enter(crate1)", "exit(crate1)",
                                                      "enter(crate2)", "exit(crate2)"}));
    EXPECT_TRUE(s.of("crate1").empty());
    EXPECT_TRUE(s.of("crate2").empty());
    EXPECT_EQ(s.w.physics().touching_pairs(), 0u);
}

TEST(physics_triggers, a_side_not_yet_told_of_the_enter_hears_no_exit) {
    // The mine disables the crate's collider in its enter report, before the crate was told:
    // the crate (still active) hears neither the enter nor an exit.
    physics_scene s;
    game_object& mine = s.box("mine", {0, 0}, body_kind::kinematic, true);
    mine.add_component<ender>().how = ending::disable_collider;
    s.box("crate", {0.5f, 0}, body_kind::none, false);
    s.run(2);
    EXPECT_EQ(s.of("mine"), (std::vector<std::string>{"enter(crate)", "exit(crate)"}));
    EXPECT_TRUE(s.of("crate").empty());
}

TEST(physics_triggers, destroying_from_a_report_exits_at_the_end_of_the_frame) {
    physics_scene s;
    game_object& rocket = s.box("rocket", {0, 0}, body_kind::kinematic, true);
    rocket.add_component<ender>().how = ending::destroy_object;
    s.box("bot", {0.5f, 0}, body_kind::dynamic, false);
    s.run(1);
    EXPECT_EQ(s.of("rocket"), (std::vector<std::string>{"enter(bot)", "exit(bot)"}));
    EXPECT_EQ(s.of("bot"), (std::vector<std::string>{"enter(rocket)"}));
    EXPECT_EQ(s.w.find("bot"), nullptr);
}

TEST(physics_triggers, disabling_its_own_body_from_a_report_is_safe) {
    // The kinematic trigger turns static inside its own report; the pair then no longer
    // qualifies and ends at the next step.
    physics_scene s;
    game_object& grenade = s.box("grenade", {0, 0}, body_kind::kinematic, true);
    grenade.add_component<ender>().how = ending::disable_body;
    s.box("floor", {0.5f, 0}, body_kind::none, false);
    s.run(3);
    EXPECT_EQ(s.of("floor"), (std::vector<std::string>{"enter(grenade)", "exit(grenade)"}));
}

}  // namespace
}  // namespace lf

namespace lf::testing {
namespace {

// On-screen controls sit on contactless layers: queries find them, nothing reports against them.
TEST(physics_layers, contactless_layers_make_no_reports_but_stay_in_queries) {
    for (body_kind kind : {body_kind::dynamic, body_kind::kinematic, body_kind::none}) {
        physics_scene s;
        game_object& button = s.box("button", {0, 0}, body_kind::kinematic, true);
        button.set_layer(9);
        s.box("body", {0.5f, 0}, kind, kind == body_kind::none);
        s.w.physics().set_contactless_layers(layer_bit(9));
        s.run(3);
        EXPECT_TRUE(s.reports.empty()) << static_cast<int>(kind);
        EXPECT_EQ(s.w.physics().overlap_point({-0.2f, 0}, layer_bit(9)), button.get_component<collider2d>());
    }
}

TEST(physics_layers, a_touch_ends_with_an_exit_when_its_layer_becomes_contactless_and_resumes_after) {
    physics_scene s;
    s.box("button", {0, 0}, body_kind::kinematic, true).set_layer(10);
    s.box("body", {0.5f, 0}, body_kind::dynamic, false);
    s.run(2);
    s.w.physics().set_contactless_layers(layer_bit(10));
    s.run(2);
    s.w.physics().set_contactless_layers(0);
    s.run(1);
    EXPECT_EQ(s.of("button"), (std::vector<std::string>{"enter(body)", "stay(body)", "exit(body)", "enter(body)"}));
}

TEST(physics_layers, scenes_name_their_contactless_layers_in_settings) {
    const auto file = std::filesystem::temp_directory_path() / ("lf_layers_" + std::to_string(::getpid()) + ".json");
    struct case_t {
        const char* settings;
        uint32_t mask;
    };
    const case_t cases[] = {
        {R"({"contactless_layers": [9, 10]})", layer_bit(9) | layer_bit(10)},
        {R"({})", 0},
        {R"({"contactless_layers": [9, 40]})", 0},
        {R"({"contactless_layers": "9"})", 0},
        {R"({"contactless_layers": [9], "layer_touches": {"10": []}})", layer_bit(9) | layer_bit(10)},
        {R"({"layer_touches": {"ten": []}})", 0},
    };
    for (const auto& c : cases) {
        physics_scene s;
        std::ofstream(file) << R"({"settings": )" << c.settings << R"(, "objects": []})";
        s.w.scenes().load_file(file);
        s.run(1);
        EXPECT_EQ(s.w.physics().contactless_layers(), c.mask) << c.settings;
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// A sight box on its own layer that touches only the bodies' layer: it reports the fighters it
// sees and none of the floor, the stairs or the other sensors around it.
TEST(physics_layers, a_layer_touches_only_the_layers_it_lists_both_ways) {
    physics_scene s;
    s.box("sight", {0, 0}, body_kind::kinematic, true, {6, 1}).set_layer(13);
    s.box("fighter", {1, 0}, body_kind::dynamic, false).set_layer(2);
    s.box("floor", {-1, 0}, body_kind::none, false);
    s.box("sensor", {2, 0}, body_kind::kinematic, true).set_layer(14);
    s.w.physics().set_layer_touches(13, layer_bit(2));
    s.w.physics().set_layer_touches(14, layer_bit(0));  // the sensor does not list 13 either
    s.run(2);
    EXPECT_EQ(s.of("sight"), (std::vector<std::string>{"enter(fighter)", "stay(fighter)"}));
    EXPECT_EQ(s.of("floor"), std::vector<std::string>{});
    EXPECT_EQ(s.of("sensor"), std::vector<std::string>{});
}

// An object moved to another layer while touching: its colliders, resting or moving, follow it.
TEST(physics_layers, a_touch_ends_when_an_object_moves_to_a_layer_not_touched_and_resumes_back) {
    for (body_kind kind : {body_kind::none, body_kind::kinematic}) {
        SCOPED_TRACE(static_cast<int>(kind));
        physics_scene s;
        s.box("sight", {0, 0}, body_kind::kinematic, true, {6, 1}).set_layer(13);
        game_object& fighter = s.box("fighter", {1, 0}, kind, false);
        fighter.set_layer(2);
        s.w.physics().set_layer_touches(13, layer_bit(2));
        s.run(2);
        fighter.set_layer(3);
        s.run(2);
        fighter.set_layer(2);
        s.run(1);
        EXPECT_EQ(s.of("sight"), (std::vector<std::string>{"enter(fighter)", "stay(fighter)", "exit(fighter)", "enter(fighter)"}));
    }
}

}  // namespace
}  // namespace lf::testing

namespace lf {
namespace {

using testing::body_kind;
using testing::physics_scene;
using testing::report;

// Reports come in the order the colliders were enabled, wherever they stand: the sweep meets
// them by place, the reports put them back in order (ids across the sort's digits included).
TEST(trigger_report_order, enters_stays_and_exits_follow_the_order_of_enabling) {
    physics_scene s;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(-45, 45);
    s.box("zone", {0, 0}, body_kind::none, true, {100, 4});
    std::vector<game_object*> boxes;
    for (int i = 0; i < 700; ++i) boxes.push_back(&s.box(std::to_string(i), {x(random), 0}, body_kind::kinematic, false, {0.2f, 0.2f}));
    for (int i = 0; i < 300; ++i) s.w.create("filler").add_component<box_collider2d>().set_enabled(false);
    // Ids past 65535, with low bytes below those of the others: colliders enabled and removed.
    for (uint64_t id = 0; id < 65536 + 2;) {
        game_object& spent = s.w.create("spent");
        id = spent.add_component<box_collider2d>().id();
        s.w.destroy(spent);
        s.w.flush_destroys();
    }
    game_object& late = s.box("late", {x(random), 0}, body_kind::kinematic, false, {0.2f, 0.2f});
    ASSERT_EQ(late.get_component<box_collider2d>()->id(), 65536u + 3);
    auto numbers_of = [&](const std::string& what) {
        std::vector<int> out;
        for (const report& r : s.reports)
            if (r.self == "zone" && r.what == what && r.step == s.step) out.push_back(r.other == "late" ? 1 << 30 : std::stoi(r.other));
        return out;
    };
    s.run();
    std::vector<int> entered = numbers_of("enter");
    ASSERT_EQ(entered.size(), 701u);
    EXPECT_TRUE(std::is_sorted(entered.begin(), entered.end()));
    s.run();
    std::vector<int> stayed = numbers_of("stay");
    EXPECT_EQ(stayed, entered);
    for (size_t i = 0; i < boxes.size(); i += 3) boxes[i]->set_position({x(random), 10});
    late.set_position({0, 10});
    s.run();
    std::vector<int> left = numbers_of("exit");
    EXPECT_EQ(left.size(), 235u);
    EXPECT_TRUE(std::is_sorted(left.begin(), left.end()));
}


// Pairs starting, going on and ending side by side in one step, new ones ahead of old ones and
// behind them: each pair is told once a step, as enter, stay or exit, in the order of enabling.
TEST(trigger_report_order, pairs_starting_and_ending_side_by_side_keep_their_order) {
    physics_scene s;
    std::mt19937 random(11);
    s.box("zone", {0, 0}, body_kind::none, true, {100, 4});
    constexpr int count = 300;
    std::vector<game_object*> boxes;
    for (int i = 0; i < count; ++i)
        boxes.push_back(&s.box(std::to_string(i), {static_cast<float>(i % 90) - 45, 10}, body_kind::kinematic, false, {0.2f, 0.2f}));
    std::vector<bool> inside(count, false);
    auto numbers_of = [&](const std::string& what) {
        std::vector<int> out;
        for (const report& r : s.reports)
            if (r.self == "zone" && r.what == what && r.step == s.step) out.push_back(std::stoi(r.other));
        return out;
    };
    // Runs of boxes moving in, staying and moving out, so that the step's changes come in clumps.
    std::uniform_int_distribution<int> run_length(1, 12), change(0, 2);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<int> entering, staying, leaving;
        for (int i = 0; i < count;) {
            const int kind = change(random);
            for (int end = std::min(count, i + run_length(random)); i < end; ++i) {
                const bool in = kind == 0 ? !inside[static_cast<size_t>(i)] : inside[static_cast<size_t>(i)];
                if (inside[static_cast<size_t>(i)]) (in ? staying : leaving).push_back(i);
                else if (in) entering.push_back(i);
                inside[static_cast<size_t>(i)] = in;
                boxes[static_cast<size_t>(i)]->set_position({static_cast<float>(i % 90) - 45, in ? 0.0f : 10.0f});
            }
        }
        s.run();
        EXPECT_EQ(numbers_of("enter"), entering);
        EXPECT_EQ(numbers_of("stay"), staying);
        EXPECT_EQ(numbers_of("exit"), leaving);
    }
}

}  // namespace
}  // namespace lf
