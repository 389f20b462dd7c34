#include "combat/combat_components.h"

#include "combat/armorhp.h"
#include "combat/gaseffect.h"
#include "combat/hp.h"
#include "platform/component_registry.h"

namespace lf::combat {

void register_components(component_registry& r) {
    r.add<hp>();
    r.add<armorhp>();
    r.add<gaseffect>();
}

}  // namespace lf::combat
