#include "combat/armorhp.h"

#include "combat/armoured_damage.h"
#include "platform/game_object.h"
#include "platform/text_format.h"
#include "platform/world.h"

namespace lf::combat {
namespace {

constexpr double break_check_period = 0.2;

}  // namespace

void armorhp::describe(field_visitor& v) {
    v("maxhp", maxhp)("currhp", currhp)("hpslider", hpslider)("hptext", hptext)("enter", enter);
    v("todestr", todestr);
}

void armorhp::awake() {
    const int grade = armour_grade();
    if (grade >= 2) {
        const auto g = static_cast<float>(grade);
        maxhp *= g + g * 0.5f;
    } else {
        // Nothing is worn: the parts go at the first check, before any bar could read 0 / 0.
        maxhp = 0;
        currhp = 0;
    }
    // The first check sees the laid-out points: a whole armour laid out empty goes at once.
    start_routine(breakcheck());
    currhp = maxhp;
}

void armorhp::update() {
    hpslider->set_value(currhp / maxhp);
    hptext->set_text(to_text(currhp) + enter + to_text(maxhp));
}

routine armorhp::breakcheck() {
    do {
        if (currhp <= 0) {
            for (const object_ref& part : todestr)
                if (part) world::current().destroy(*part);
            // Disabled, the bar and text stay as they were and the check ends.
            set_enabled(false);
            co_return;
        }
        co_await seconds(break_check_period);
    } while (is_active_and_enabled());
}

}  // namespace lf::combat
