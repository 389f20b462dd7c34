// The timed spawner: one copy of its template at its own place, then `delay` seconds of rest,
// for as long as it runs; and its delay as scene files write it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bots/bots_components.h"
#include "bots/spawner.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/template_store.h"
#include "support/game_fixture.h"
#include "support/temporary_assets.h"

namespace lf::testing {
namespace {

// Runs spawners frame by frame in a simulated world and judges them by the tagged objects that
// appear. The tests in the first group share one prototype, set up before each test, and count its
// copies by tag after advancing the clock. The later group starts from JSON instead: it writes a
// template and a scene to temporary files, loads the scene, then checks the delay that arrived or
// the error that was thrown.
constexpr const char* copy_tag = "crate";

class spawning : public game_fixture {
protected:
    template_ref crate;

    spawning() {
        game_object& prototype = w.create("crate");
        w.templates().adopt("crate", prototype);
        // Copies inherit this tag, which is how they are counted. The expected counts leave out
        // the prototype, though it bears the tag too.
        prototype.set_tag(copy_tag);
        // A turned prototype shows that copies come out unturned.
        prototype.set_rotation(quat::euler({0, 0, 30}));
        // Gives the template a child, so that a copy of the root alone would be noticed.
        w.create("lid", &prototype);
        crate = template_ref{"crate", &prototype};
    }

    bots::spawner& make_spawner(std::int64_t delay, game_object* parent = nullptr) {
        auto& s = w.create("spawner", parent).add_component<bots::spawner>();
        s.delay = delay;
        s.spawning = crate;
        return s;
    }

    size_t copies() const { return w.find_all_with_tag(copy_tag).size(); }

    /// Game times at which new copies appeared, over `seconds` of frames.
    std::vector<double> copy_times(double seconds) {
        std::vector<double> times;
        size_t seen = copies();
        // Adding 0.5 rounds to the nearest frame count: a quotient of 774.9999 gives 775 frames,
        // where the bare cast would drop one.
        for (int i = 0; i < static_cast<int>(seconds / step + 0.5); ++i) {
            frames();
            // Records one time per new copy, so two copies in the same frame give two equal
            // entries and spoil the expected count.
            for (size_t n = copies(); seen < n; ++seen) times.push_back(w.clock().now());
        }
        return times;
    }
};

TEST_F(spawning, a_limit_holds_the_live_copies_and_a_destroyed_one_frees_its_place) {
    bots::spawner& s = make_spawner(1);
    s.maxcopies = 2;
    run_for(5.5);
    ASSERT_EQ(copies(), 2u) << "runs at the limit make nothing";
    w.destroy(*w.find_with_tag(copy_tag));
    // Longer than the delay of 1, so a run falls within it wherever the wait stood when the copy
    // was destroyed.
    run_for(1.1);
    EXPECT_EQ(copies(), 2u) << "the next run fills the freed place";
    make_spawner(1);  // no limit, as before
    // The new spawner copies at about 0, 1, 2 and 3 seconds; with the 2 held at the limit that
    // makes 6.
    run_for(3.5);
    EXPECT_EQ(copies(), 6u);
}

TEST_F(spawning, copies_follow_each_other_delay_seconds_apart) {
    struct timing_case {
        std::int64_t delay;
        double run;
        std::vector<double> expected;
    };
    const timing_case cases[] = {
        {5, 15.5, {0, 5, 10, 15}},
        {1, 3.5, {0, 1, 2, 3}},
        {3, 10, {0, 3, 6, 9}},
    };
    for (const timing_case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay));
        bots::spawner& s = make_spawner(c.delay);
        const double started = w.clock().now();
        std::vector<double> times = copy_times(c.run);
        ASSERT_EQ(times.size(), c.expected.size()) << "one run at a time";
        // The wait ends within a frame of its time, and the next run starts in the frame after.
        const double slack = 2 * step + 1e-6;
        EXPECT_NEAR(times[0] - started, 0, step + 1e-6) << "the first copy comes in the first frame";
        for (size_t i = 1; i < times.size(); ++i) {
            EXPECT_GE(times[i] - times[i - 1], static_cast<double>(c.delay));
            EXPECT_LE(times[i] - times[i - 1], static_cast<double>(c.delay) + slack);
            // Lateness adds up over the waits: the fourth copy (i = 3) may be three slacks plus
            // one step off.
            EXPECT_NEAR(times[i] - started, c.expected[i], static_cast<double>(i) * slack + step);
        }
        w.destroy(s.object());
        for (game_object* o : w.find_all_with_tag(copy_tag)) w.destroy(*o);
        // Lets the removals take effect before the next case. Copies still counted then would
        // raise the starting `seen`, and as many new ones would go unrecorded.
        frames();
    }
}

TEST_F(spawning, a_copy_stands_at_the_spawner_unturned_and_at_the_root) {
    game_object& holder = w.create("holder");
    holder.set_position({4, -2, 0});
    holder.set_rotation(quat::euler({0, 0, 90}));
    holder.set_local_scale({2, 2, 1});
    bots::spawner& s = make_spawner(10, &holder);
    // The holder's scale makes this offset (2, 1) before its turn and shift apply, so a copy
    // placed by local position would miss.
    s.object().set_local_position({1, 0.5f, 0});
    frames();

    std::vector<game_object*> made = w.find_all_with_tag(copy_tag);
    ASSERT_EQ(made.size(), 1u);
    const vec3 at = made[0]->position(), expected = s.object().position();
    EXPECT_NEAR(at.x, expected.x, 1e-5f);
    EXPECT_NEAR(at.y, expected.y, 1e-5f);
    EXPECT_NEAR(at.z, expected.z, 1e-5f);
    EXPECT_EQ(made[0]->rotation(), quat::identity());
    EXPECT_EQ(made[0]->parent(), nullptr);
    EXPECT_EQ(made[0]->children().size(), 1u) << "the whole template is copied";
}

TEST_F(spawning, a_disabled_spawner_makes_no_more_copies_but_its_wait_still_ends) {
    bots::spawner& s = make_spawner(2);
    frames();
    ASSERT_EQ(copies(), 1u);
    ASSERT_TRUE(s.isspawning);
    s.set_enabled(false);
    // Outlasts the wait of 2 seconds, so the flag must clear while the spawner is disabled.
    run_for(3);
    EXPECT_EQ(copies(), 1u);
    EXPECT_FALSE(s.isspawning);

    s.set_enabled(true);
    frames();
    EXPECT_EQ(copies(), 2u) << "enabled again, it copies at once";
}

/// Scene files write the delay as a whole number, within 64 bits.
class spawner_files : public ::testing::Test {
protected:
    temporary_assets assets{"lf_spawner", {"templates", "scenes"}};  // first: outlives the world
    world w;

    spawner_files() {
        bots::register_components(w.registry());
        assets.write("templates/crate.json", R"({"objects": [{"name": "crate", "tag": "crate"}]})");
    }

    // `delay` is pasted into the JSON as it stands, so the caller chooses its type: 3 is a number,
    // "3" with its quotes a string.
    void load_spawner(const std::string& delay) {
        w.scenes().load_file(assets.write("scenes/spawn.json", R"({"objects": [{"name": "spawner",
            "components": [{"type": "spawner", "delay": )" + delay + R"(, "spawning": "crate"}]}]})"));
    }
};

TEST_F(spawner_files, the_delay_loads_as_a_whole_number_of_seconds) {
    struct delay_case {
        const char* written;
        std::int64_t loaded;
    };
    // The value counts, not the spelling, so 3.0 passes. 5000000000 does not fit 32 bits, and the
    // last case is the lowest 64-bit value.
    const delay_case cases[] = {
        {"3", 3},
        {"3.0", 3},
        {"5000000000", 5000000000},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const delay_case& c : cases) {
        SCOPED_TRACE(c.written);
        load_spawner(c.written);
        game_object* o = w.find("spawner");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->get_component<bots::spawner>()->delay, c.loaded);
    }
}

TEST_F(spawner_files, a_delay_that_is_no_whole_number_fails_the_load_naming_the_field) {
    // A fraction, a string, one more than the highest 64-bit value, and a number far beyond it.
    for (const char* written : {"2.5", "\"3\"", "9223372036854775808", "1e19"}) {
        SCOPED_TRACE(written);
        try {
            load_spawner(written);
            // Records the failure without leaving the loop, so the remaining inputs are still
            // tried.
            ADD_FAILURE() << "loaded";
        } catch (const scene_error& e) {
            EXPECT_NE(std::string(e.what()).find("delay"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace lf::testing
