/*
 * Decides in start whether the object is this machine's own copy, and on a copy owned elsewhere
 * switches off the listed components and objects.
 */
#include "net/network_helper.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/network_identity.h"
#include "platform/text_format.h"

namespace lf::net {

void Network_helper::describe(field_visitor& v) {
    v("componentstodisable", componentstodisable)("objectstodestroy", objectstodestroy)("islocal",
                                                                                        islocal);
}

void Network_helper::start() {
    // An object that no network manager copied belongs to nobody else: it counts as local.
    const network_identity* id = network_identity::of(object());
    if (id && !id->is_local_player) {
        log::debug("i'm not local" + to_text(object().position()));
        islocal = false;
        // Unset entries in either list are skipped; islocal is already false when the first
        // component is disabled.
        for (auto& c : componentstodisable)
            if (c) c->set_enabled(false);
        for (auto& o : objectstodestroy)
            if (o) o->set_active(false);
        return;
    }
    log::debug("i'm local player");
    islocal = true;
}

}  // namespace lf::net
