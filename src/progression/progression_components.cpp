/*
 * Adds this directory's component types to the caller's registry, with one call per type. A new
 * type needs its own call here to be registered along with the others.
 */
#include "progression/progression_components.h"

#include "platform/component_registry.h"
#include "progression/chestcase.h"
#include "progression/displaytext.h"
#include "progression/leaguemanager.h"
#include "progression/levelhelper.h"
#include "progression/moneyhelper.h"
#include "progression/opencase.h"
#include "progression/quest.h"

namespace lf::progression {

void register_components(component_registry& r) {
    r.add<levelhelper>();
    r.add<moneyhelper>();
    r.add<displaytext>();
    r.add<leaguemanager>();
    r.add<quest>();
    r.add<chestcase>();
    r.add<opencase>();
}

}  // namespace lf::progression
