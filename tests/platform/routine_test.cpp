// Timed routines: synchronous start, waits in game time, end of frame, ending with the object.
#include <gtest/gtest.h>

#include "platform/world.h"

namespace lf {
namespace {

// Writes down what its routines reach, so a test can tell from the order and size of seen where a
// routine stopped.
struct ticker : component {
    LF_COMPONENT(ticker)
    std::vector<std::string> seen;
    double wait = 0.2;
    int restarts = 0;

    // The tag is taken by value because the coroutine frame then owns it; a reference to the
    // temporary string made from "a" would dangle after the first wait.
    routine count(std::string tag) {
        seen.push_back(tag + ":start");
        co_await seconds(wait);
        seen.push_back(tag + ":after");
    }
    routine frame_end() {
        seen.push_back("before");
        co_await end_of_frame();
        seen.push_back("end");
    }
    // Starts a fresh copy of itself while enabled, as repeating work does.
    routine again() {
        co_await seconds(wait);
        ++restarts;
        // The successor runs at once up to its own wait and then this copy ends, so one routine
        // stays live. This test is what breaks the chain, since disabling the component does not
        // end a routine that is already waiting.
        if (is_active_and_enabled()) start_routine(again());
    }
};

struct frame_watcher : ticker {
    void late_update() override { seen.push_back("late"); }
};

class routines : public ::testing::Test {
protected:
    world w;
    // Needs w to be built already, so it must stay declared after it.
    ticker& t = w.create("t").add_component<ticker>();
};

TEST_F(routines, runs_at_once_up_to_its_first_wait) {
    t.start_routine(t.count("a"));
    EXPECT_EQ(t.seen, (std::vector<std::string>{"a:start"}));
}

TEST_F(routines, waits_in_game_time) {
    struct case_t {
        float scale;
        double dt;
        // The wait is 0.2 s. At scale 0.5 a 0.05 s frame adds 0.025 s, so 7 frames give 0.175 s
        // and 9 give 0.225 s. The frame that lands on 0.2 itself is not checked, as rounding could
        // decide it either way.
        int frames_before;  // frames after which it has not resumed yet
    };
    for (auto c : {case_t{1, 0.05, 3}, case_t{1, 1.0 / 60, 11}, case_t{0.5f, 0.05, 7}}) {
        w.clock().set_scale(c.scale);
        // The cases share one ticker, so entries of the previous case have to go before sizes are
        // compared.
        t.seen.clear();
        t.start_routine(t.count("a"));
        for (int i = 0; i < c.frames_before; ++i) w.frame(c.dt);
        EXPECT_EQ(t.seen.size(), 1u) << "scale " << c.scale << " dt " << c.dt;
        w.frame(c.dt);
        w.frame(c.dt);
        EXPECT_EQ(t.seen.back(), "a:after") << "scale " << c.scale << " dt " << c.dt;
    }
}

TEST_F(routines, pause_scale_makes_game_time_crawl) {
    w.clock().set_scale(0.000001f);
    t.start_routine(t.count("a"));
    // 600 frames of 1/60 s at this scale add up to about 0.00001 s of game time, far short of the
    // 0.2 s wait.
    for (int i = 0; i < 600; ++i) w.frame(1.0 / 60);  // ten real seconds
    EXPECT_EQ(t.seen.size(), 1u);
    w.clock().set_scale(1);
    for (int i = 0; i < 13; ++i) w.frame(1.0 / 60);
    EXPECT_EQ(t.seen.back(), "a:after");
}

TEST_F(routines, end_of_frame_resumes_after_late_update) {
    auto& f = w.create("f").add_component<frame_watcher>();
    f.start_routine(f.frame_end());
    w.frame(0.02);
    EXPECT_EQ(f.seen, (std::vector<std::string>{"before", "late", "end"}));
}

TEST_F(routines, end_when_the_object_is_deactivated_or_destroyed) {
    for (bool destroy : {false, true}) {
        game_object& o = w.create("o");
        auto& r = o.add_component<ticker>();
        r.start_routine(r.count("a"));
        EXPECT_EQ(w.routines().live_count(), 1u);
        if (destroy)
            w.destroy(o);
        else
            o.set_active(false);
        // Half of the 0.2 s wait, so a count of zero cannot come from the routine simply
        // finishing.
        w.frame(0.1);
        EXPECT_EQ(w.routines().live_count(), 0u) << (destroy ? "destroy" : "deactivate");
        if (!destroy) {
            o.set_active(true);  // coming back does not revive it
            // One second of frames, five times the wait; a revived routine would have added its
            // second entry by now.
            for (int i = 0; i < 10; ++i) w.frame(0.1);
            EXPECT_EQ(r.seen.size(), 1u);
            w.destroy(o);
            w.frame(0);
        }
    }
}

TEST_F(routines, deactivating_a_parent_ends_its_childrens_routines) {
    game_object& parent = w.create("parent");
    auto& r = w.create("child", &parent).add_component<ticker>();
    r.start_routine(r.count("a"));
    parent.set_active(false);
    // Checked with no frame in between: the count must drop within set_active itself, and through
    // the parent.
    EXPECT_EQ(w.routines().live_count(), 0u);
}

TEST_F(routines, survive_disabling_the_component) {
    t.start_routine(t.count("a"));
    t.set_enabled(false);
    for (int i = 0; i < 5; ++i) w.frame(0.05);
    EXPECT_EQ(t.seen.back(), "a:after");
}

TEST_F(routines, a_routine_that_restarts_itself) {
    t.wait = 0.1;
    t.start_routine(t.again());
    for (int i = 0; i < 50; ++i) w.frame(0.02);  // one second
    // One second divided by waits of 0.1 s gives 10 restarts; the tolerance allows for waits that
    // end on a frame boundary or one frame later.
    EXPECT_NEAR(t.restarts, 10, 1);
    EXPECT_EQ(w.routines().live_count(), 1u);
    t.set_enabled(false);
    // 0.2 s covers the 0.1 s wait still pending, after which the last copy sees the disabled
    // component and starts nothing.
    for (int i = 0; i < 10; ++i) w.frame(0.02);
    EXPECT_EQ(w.routines().live_count(), 0u) << "the chain stops once the component is disabled";
}

struct self_stopper : component {
    LF_COMPONENT(self_stopper)
    int after = 0;
    routine run() {
        co_await seconds(0.1);
        object().set_active(false);  // ends this very routine at its next wait
        co_await seconds(0.1);
        ++after;
    }
};

TEST_F(routines, a_routine_deactivating_its_own_object) {
    auto& s = w.create("s").add_component<self_stopper>();
    s.start_routine(s.run());
    // One second is well past both 0.1 s waits, so after would be 1 if the second wait had
    // resumed.
    for (int i = 0; i < 20; ++i) w.frame(0.05);
    EXPECT_EQ(s.after, 0);
    EXPECT_EQ(w.routines().live_count(), 0u);
}

TEST_F(routines, an_inactive_object_starts_none) {
    t.object().set_active(false);
    t.start_routine(t.count("a"));
    // Not even the part before the first wait has run, which would have logged "a:start".
    EXPECT_TRUE(t.seen.empty());
    EXPECT_EQ(w.routines().live_count(), 0u);
}

}  // namespace
}  // namespace lf
