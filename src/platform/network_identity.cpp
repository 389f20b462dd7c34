/*
 * Climbs the parent chain, starting at the object itself, and stops at the first identity found.
 */
#include "platform/network_identity.h"

#include "platform/game_object.h"

namespace lf {

const network_identity* network_identity::of(const game_object& o) {
    for (const game_object* at = &o; at; at = at->parent())
        if (auto* id = at->get_component<network_identity>()) return id;
    return nullptr;
}

}  // namespace lf
