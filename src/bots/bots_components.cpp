/*
 * Hands six component types, from bot controllers to spawners, to the caller's registry in one
 * call; another type needs its own add line here.
 */
#include "bots/bots_components.h"

#include "bots/avanpostmanager.h"
#include "bots/bot.h"
#include "bots/botbuy.h"
#include "bots/botdisapperar.h"
#include "bots/bottofone.h"
#include "bots/spawner.h"
#include "platform/component_registry.h"

namespace lf::bots {

void register_components(component_registry& r) {
    r.add<bot>();
    r.add<bottofone>();
    r.add<botdisapperar>();
    r.add<botbuy>();
    r.add<avanpostmanager>();
    r.add<spawner>();
}

}  // namespace lf::bots
