// The battle clock: game seconds since the battle began, always with two decimals, following
// the time scale.
#include "combat/timer.h"

#include <gtest/gtest.h>

#include "platform/text_label.h"
#include "support/game_fixture.h"

namespace lf::testing {
namespace {

class battle_clock : public game_fixture {
protected:
    // The object is inactive while the clock is added, so the label and the laid-out time are in
    // place before activation starts the clock. Setting them later would leave the clock to begin
    // without its label.
    combat::timer& make_clock(float laid_out_time = 0) {
        game_object& o = w.create("timer");
        o.set_active(false);
        combat::timer& t = o.add_component<combat::timer>();
        t.ttimer = &w.create("ttimer", &o).add_component<text_label>();
        t.time = laid_out_time;
        o.set_active(true);
        return t;
    }
};

TEST_F(battle_clock, shows_the_game_seconds_since_the_battle_began_with_two_decimals) {
    struct clock_case {
        const char* what;
        float laid_out_time;
        float time_scale;
        double real_seconds;
        const char* shown;
    };
    // The shown time is real seconds times the scale: 1 s at 0.5 shows 0.50, and 2 s at 0.000001
    // still rounds to 0.00. The laid-out 12 must be gone, or its row would show 12.50.
    const clock_case cases[] = {
        {"half a second", 0, 1, 0.5, "0.50"},
        {"whole seconds keep their decimals", 0, 1, 3, "3.00"},
        {"a time laid out in the scene starts again from 0", 12, 1, 0.5, "0.50"},
        {"slowed time counts slower", 0, 0.5f, 1, "0.50"},
        {"paused time crawls", 0, 0.000001f, 2, "0.00"},
    };
    for (const clock_case& c : cases) {
        SCOPED_TRACE(c.what);
        w.clock().set_scale(c.time_scale);
        combat::timer& t = make_clock(c.laid_out_time);
        run_for(c.real_seconds);
        EXPECT_EQ(t.ttimer->text(), c.shown);
        EXPECT_NEAR(t.time, c.real_seconds * c.time_scale, 1e-4);
        // The extra frame lets the destruction take effect before the next clock is made.
        w.destroy(t.object());
        frames();
    }
}

}  // namespace
}  // namespace lf::testing
