#include "progression/progression_components.h"

#include "platform/component_registry.h"
#include "progression/displaytext.h"
#include "progression/leaguemanager.h"
#include "progression/levelhelper.h"
#include "progression/moneyhelper.h"

namespace lf::progression {

void register_components(component_registry& r) {
    r.add<levelhelper>();
    r.add<moneyhelper>();
    r.add<displaytext>();
    r.add<leaguemanager>();
}

}  // namespace lf::progression
