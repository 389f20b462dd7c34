/*
 * Sums the clock's frame deltas and rewrites the label from that total on every update.
 */
#include "combat/timer.h"

#include "platform/text_format.h"
#include "platform/world.h"

namespace lf::combat {

void timer::start() {
    ttimer->set_text("0");
    time = 0;
}

void timer::update() {
    time += world::current().clock().delta();
    ttimer->set_text(to_text_2dp(time));
}

}  // namespace lf::combat
