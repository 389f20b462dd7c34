#include "level/scenery_slots.h"

#include "platform/random.h"

namespace lf::level {

int draw_slot_number() {
    // The integer draw leaves out its upper end; slot j must come out as often as slot a.
    return random::range(1, slot_count + 1);
}

}  // namespace lf::level
