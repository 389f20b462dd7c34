/*
 * Reads the profile value afresh on each update and rewrites the label, so a change needs no
 * notification.
 */
#include "progression/displaytext.h"

#include "platform/profile_store.h"
#include "platform/text_format.h"
#include "platform/world.h"

namespace lf::progression {

void displaytext::update() {
    std::string value = to_text(world::current().profile().read(parametrname));
    text->set_text(dontneedx ? value : "X" + value);
}

}  // namespace lf::progression
