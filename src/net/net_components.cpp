/*
 * Adds the network test's component types to the registry it is handed, one call per type.
 */
#include "net/net_components.h"

#include "net/multiplayerbutton.h"
#include "net/netwalker.h"
#include "net/network_helper.h"
#include "platform/component_registry.h"

namespace lf::net {

void register_components(component_registry& r) {
    r.add<multiplayerbutton>();
    r.add<Network_helper>();
    r.add<netwalker>();
}

}  // namespace lf::net
