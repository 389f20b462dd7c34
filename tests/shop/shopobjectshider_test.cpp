// The hider: one profile value shows one set of objects and hides the other; in the shop it
// follows the value ten times a second, and a disabled hider leaves the passing look.
#include "shop/shopobjectshider.h"

#include <gtest/gtest.h>

#include <string>

#include "shop_fixture.h"

namespace lf::testing {
namespace {

// The holder stays asleep while a test fills in the hider's fields, because waking it runs the
// first comparison. Both marked objects start active, so one of them has to be switched off
// whichever way the comparison goes.
class hider : public shop_fixture {
protected:
    game_object& holder = asleep("hider");
    game_object& shown_when_true = w.create("mark");
    game_object& shown_when_false = w.create("lock");
    shop::shopobjectshider& h = holder.add_component<shop::shopobjectshider>();

    hider() {
        h.target = "head6";
        // The objects in hide are the ones active when the comparison holds, and those in unhide
        // are active when it fails.
        h.hide = {&shown_when_true};
        h.unhide = {&shown_when_false};
    }
    void expect_holds(bool holds) const {
        EXPECT_EQ(shown_when_true.active_self(), holds);
        EXPECT_EQ(shown_when_false.active_self(), !holds);
    }
};

struct test_case {
    const char* name;
    // False asks for equality, true for a stored value of at least target_int: 3 against 3 holds,
    // 2 against 3 does not.
    bool more;
    int target_int;
    int stored;  ///< -1 leaves the key absent
    bool holds;
};

class hider_test : public hider, public ::testing::WithParamInterface<test_case> {};

TEST_P(hider_test, compares_the_stored_value_when_enabled) {
    const test_case c = GetParam();
    h.more = c.more;
    h.target_int = c.target_int;
    // The key has to be written before the holder wakes, since these cases leave inshop unset and
    // get a single comparison.
    if (c.stored >= 0) set_key("head6", c.stored);
    holder.set_active(true);
    expect_holds(c.holds);
}

INSTANTIATE_TEST_SUITE_P(cases, hider_test,
                         ::testing::Values(test_case{"equal", false, 1, 1, true},
                                           test_case{"unequal", false, 1, 2, false},
                                           test_case{"absent_reads_0", false, 0, -1, true},
                                           test_case{"absent_is_not_1", false, 1, -1, false},
                                           test_case{"more_above", true, 3, 5, true},
                                           test_case{"more_equal", true, 3, 3, true},
                                           test_case{"more_below", true, 3, 2, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(hider, disabled_it_shows_the_passing_look_whatever_the_value) {
    h.more = true;
    h.target_int = 3;
    set_key("head6", 1);
    holder.set_active(true);
    expect_holds(false);
    // The stored 1 is still below 3, so the change of look comes from the disabling alone.
    h.set_enabled(false);
    expect_holds(true);
}

TEST_F(hider, in_the_shop_it_follows_a_changed_value_within_a_tenth_of_a_second) {
    h.target_int = 1;
    h.inshop = true;
    holder.set_active(true);
    frames();
    expect_holds(false);
    set_key("head6", 1);  // a quest unlocks the item while the shop is open
    // No object is woken or enabled again here; the running hider has to notice the new value by
    // itself.
    run_for(0.1);
    expect_holds(true);
}

TEST_F(hider, outside_the_shop_it_tests_only_when_enabled) {
    h.target_int = 1;
    holder.set_active(true);
    set_key("head6", 1);
    run_for(0.5);
    expect_holds(false);
    // Switching the holder off and on enables the hider again, which repeats the comparison and
    // finds the 1 stored earlier.
    holder.set_active(false);
    holder.set_active(true);
    expect_holds(true);
}

TEST_F(hider, skips_destroyed_entries) {
    h.target_int = 0;
    h.hide.push_back(object_ref{&w.create("gone")});
    w.destroy(*h.hide.back());
    // A frame passes so that the object is gone before the hider wakes, while its entry stays in
    // the list. The absent key reads 0 and equals target_int, so the remaining mark must still be
    // shown.
    frames();
    holder.set_active(true);
    expect_holds(true);
}

}  // namespace
}  // namespace lf::testing
