// Lifecycle order, frame order, per-frame dispatch and creation during a frame.
#include <gtest/gtest.h>

#include <map>

#include "platform/world.h"
#include "probe.h"

namespace lf {
namespace {
using testing::journal;
using testing::probe;
using list = std::vector<std::string>;

// The label is set before the component is added, because on an active object awake runs inside
// add_component and already writes the label to the journal.
probe& add_probe(game_object& o, std::string label) {
    testing::next_label() = std::move(label);
    return o.add_component<probe>();
}

class lifecycle : public ::testing::Test {
protected:
    // The journal is shared between tests, so lines of an earlier one must be dropped.
    void SetUp() override { journal().clear(); }
    world w;
};

TEST_F(lifecycle, creation_then_first_frame_in_order) {
    // awake and on_enable run at once, per component, in the order they were added.
    game_object& o = w.create("o");
    add_probe(o, "a");
    add_probe(o, "b");
    EXPECT_EQ(journal(), (list{"a.awake", "a.on_enable", "b.awake", "b.on_enable"}));
    journal().clear();
    w.frame(0.02);  // exactly one physics step
    // Frames go phase by phase: one phase runs for both components before the next begins.
    EXPECT_EQ(journal(), (list{"a.start", "b.start", "a.fixed_update", "b.fixed_update", "a.update",
                               "b.update", "a.late_update", "b.late_update"}));
}

TEST_F(lifecycle, start_runs_before_the_first_fixed_update) {
    add_probe(w.create("o"), "a");
    // Drops awake and on_enable, so that start can be expected at index 0.
    journal().clear();
    w.frame(0.04);  // two steps
    ASSERT_GE(journal().size(), 3u);
    EXPECT_EQ(journal()[0], "a.start");
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.fixed_update"), 2);
}

TEST_F(lifecycle, inactive_object_wakes_on_activation) {
    game_object& parent = w.create("parent");
    parent.set_active(false);
    game_object& child = w.create("child", &parent);
    add_probe(child, "c");
    // The child is not switched off itself; its inactive parent is enough to hold back awake.
    EXPECT_TRUE(journal().empty());
    w.frame(0.02);
    EXPECT_TRUE(journal().empty());
    parent.set_active(true);
    // Activation runs these at once, without waiting for a frame.
    EXPECT_EQ(journal(), (list{"c.awake", "c.on_enable"}));
}

TEST_F(lifecycle, disabled_component_wakes_but_does_not_enable_or_start) {
    game_object& o = w.create("o");
    // Adding to an inactive object keeps awake back, so the component can be disabled before
    // anything runs. On an active object on_enable would already have run.
    o.set_active(false);
    auto& p = add_probe(o, "p");
    p.set_enabled(false);
    o.set_active(true);
    w.frame(0.02);
    EXPECT_EQ(journal(), (list{"p.awake"}));
    journal().clear();
    p.set_enabled(true);
    w.frame(0.02);
    // Awake is not repeated; start was only postponed and comes before the first fixed_update.
    EXPECT_EQ(journal(), (list{"p.on_enable", "p.start", "p.fixed_update", "p.update", "p.late_update"}));
}

TEST_F(lifecycle, deactivate_and_destroy_callbacks) {
    game_object& parent = w.create("parent");
    game_object& child = w.create("child", &parent);
    add_probe(parent, "p");
    add_probe(child, "c");
    w.frame(0.02);
    journal().clear();
    parent.set_active(false);
    EXPECT_EQ(journal(), (list{"p.on_disable", "c.on_disable"}));
    journal().clear();
    parent.set_active(true);
    // Waking happens once: activating again brings on_enable without a second awake.
    EXPECT_EQ(journal(), (list{"p.on_enable", "c.on_enable"}));
    journal().clear();
    // The child is not named here but goes with its parent.
    w.destroy(parent);
    EXPECT_TRUE(journal().empty()) << "destroy waits for the end of the frame";
    w.frame(0.02);
    // The frame still runs for them, then on_disable and on_destroy at its end.
    list tail(journal().end() - 4, journal().end());
    // Both are disabled before either is destroyed.
    EXPECT_EQ(tail, (list{"p.on_disable", "c.on_disable", "p.on_destroy", "c.on_destroy"}));
}

struct spawner : component {
    LF_COMPONENT(spawner)
    bool done = false;
    // Creates one object from inside the update phase. The flag stops later frames from adding
    // more probes to the journal.
    void update() override {
        if (done) return;
        done = true;
        testing::next_label() = "late";
        world::current().create("late").add_component<probe>();
    }
};

TEST_F(lifecycle, object_made_during_a_frame_starts_next_frame_before_update) {
    w.create("s").add_component<spawner>();
    w.frame(0.02);
    // The new object gets no late_update either, although that phase comes after the update that
    // made it.
    EXPECT_EQ(journal(), (list{"late.awake", "late.on_enable"}));
    journal().clear();
    w.frame(0.02);
    EXPECT_EQ(journal(), (list{"late.start", "late.fixed_update", "late.update", "late.late_update"}));
}

// Destroyed components leave the per-frame lists without disturbing the order of the others,
// whether a few go (their places stay empty for a while) or many (the lists close up), and
// whether or not a dying component ever woke.
TEST_F(lifecycle, after_destroys_the_others_keep_their_update_order) {
    std::map<std::string, game_object*> made;
    auto make = [&](const std::string& label) { made[label] = &w.create(label); add_probe(*made[label], label); };
    for (const char* label : {"a", "b", "c", "d", "e", "f", "g", "h"}) make(label);
    // Its probe never wakes, and it is destroyed in the first step along with a live one.
    game_object& asleep = w.create("asleep");
    asleep.set_active(false);
    add_probe(asleep, "z");
    w.frame(0.02);
    struct step {
        std::vector<std::string> destroyed, made;
        list updated;  // in this order
    };
    const step steps[] = {
        {{"c", "asleep"}, {}, {"a", "b", "d", "e", "f", "g", "h"}},
        {{"a"}, {"i"}, {"b", "d", "e", "f", "g", "h", "i"}},
        {{"e", "f", "g"}, {}, {"b", "d", "h", "i"}},
        {{"b"}, {"j", "k"}, {"d", "h", "i", "j", "k"}},
        {{"i"}, {}, {"d", "h", "j", "k"}},
    };
    for (const step& s : steps) {
        // asleep is not in the map, so looking it up with at() would throw.
        for (const std::string& label : s.destroyed) w.destroy(label == "asleep" ? asleep : *made.at(label));
        for (const std::string& label : s.made) make(label);
        // Zero length adds no game time. The journal is cleared after it, so only the next frame's
        // updates are compared.
        w.frame(0);  // the destroys and the starts
        journal().clear();
        w.frame(0.02);
        list updated;
        // The dot in ".update" matters: "a.fixed_update" and "a.late_update" do not end with it.
        for (const std::string& line : journal())
            if (line.ends_with(".update")) updated.push_back(line.substr(0, line.find('.')));
        EXPECT_EQ(updated, s.updated);
    }
}

TEST_F(lifecycle, physics_steps_follow_game_time) {
    struct case_t {
        double dt;
        float scale;
        int frames;
        int steps;
    };
    // A step is 0.02 of scaled time. Sixty frames of 1/60 make one second and 50 steps; ten of
    // 0.02 at half speed make 0.1 and 5 steps. The stall counts as 1/3 second, and 0.333 / 0.02
    // gives 16 whole steps.
    for (auto c : {case_t{0.02, 1, 50, 50}, case_t{1.0 / 60, 1, 60, 50}, case_t{0.01, 1, 10, 5},
                   case_t{0.02, 0.5f, 10, 5}, case_t{0.02, 0.000001f, 100, 0},
                   // a one-second stall counts as one third of a second
                   case_t{1.0, 1, 1, 16}}) {
        w.clock().set_scale(c.scale);
        game_object& o = w.create("steps");
        add_probe(o, "s");
        journal().clear();
        for (int i = 0; i < c.frames; ++i) w.frame(c.dt);
        auto n = std::count(journal().begin(), journal().end(), "s.fixed_update");
        // One step of tolerance covers rounding and a part step left in the shared clock by the
        // case before.
        EXPECT_NEAR(static_cast<double>(n), c.steps, 1) << "dt " << c.dt << " scale " << c.scale;
        // The probes share the label "s", so the old one has to be gone before the next case
        // counts; destroying takes effect at the end of the empty frame.
        w.destroy(o);
        w.frame(0);
    }
}

TEST_F(lifecycle, time_and_delta) {
    w.clock().set_scale(0.5f);
    w.frame(0.1);
    EXPECT_FLOAT_EQ(w.clock().delta(), 0.05f);
    EXPECT_FLOAT_EQ(w.clock().unscaled_delta(), 0.1f);
    // The clock adds up scaled time, 0.1 * 0.5, not the length passed to frame.
    EXPECT_DOUBLE_EQ(w.clock().now(), 0.05);
}

}  // namespace
}  // namespace lf
