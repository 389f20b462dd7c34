/*
 * Answers a click by deactivating one list, then activating the other; empty references are
 * skipped in both.
 */
#include "platform/show_hide_button.h"

#include "platform/game_object.h"

namespace lf {

void show_hide_button::on_pointer_click(const pointer_event&) {
    for (const object_ref& o : hide)
        if (o) o->set_active(false);
    for (const object_ref& o : show)
        if (o) o->set_active(true);
}

}  // namespace lf
