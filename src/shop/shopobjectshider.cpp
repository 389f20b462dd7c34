/*
 * Compares one profile value with target_int and switches two sets of objects in opposite
 * directions. Enabling tests once, and in the shop forinshop() keeps testing.
 */
#include "shop/shopobjectshider.h"

#include "platform/profile_store.h"
#include "platform/world.h"
#include "shop/shown.h"

namespace lf::shop {
namespace {
constexpr double retest_period = 0.1;
}  // namespace

void shopobjectshider::describe(field_visitor& v) {
    v("target", target)("target_int", target_int)("hide", hide)("unhide", unhide);
    v("inshop", inshop)("more", more);
}

void shopobjectshider::on_enable() {
    test();
    if (inshop) start_routine(forinshop());
}

void shopobjectshider::on_disable() {
    show(true);
}

void shopobjectshider::test() {
    const int32_t value = world::current().profile().read(target);
    // A value of 3 against a target_int of 2 passes with `more` and fails without it.
    show(more ? value >= target_int : value == target_int);
}

routine shopobjectshider::forinshop() {
    do {
        // The enabled check follows the wait, so no test overrides the look on_disable() leaves.
        test();
        co_await seconds(retest_period);
    } while (is_active_and_enabled());
}

void shopobjectshider::show(bool holds) {
    set_shown(hide, holds);
    set_shown(unhide, !holds);
}

}  // namespace lf::shop
