/*
 * Hands the combat component classes, from health and projectiles to chests and aiming, to the
 * registry the caller owns.
 */
#include "combat/combat_components.h"

#include "combat/armorhp.h"
#include "combat/bullet.h"
#include "combat/chestscript.h"
#include "combat/gaseffect.h"
#include "combat/granade.h"
#include "combat/granadethrow.h"
#include "combat/gunrot.h"
#include "combat/hp.h"
#include "combat/shooting.h"
#include "combat/timer.h"
#include "platform/component_registry.h"

namespace lf::combat {

// A component class added to combat needs its own line here, since nothing in this function
// discovers classes.
void register_components(component_registry& r) {
    r.add<hp>();
    r.add<armorhp>();
    r.add<gaseffect>();
    r.add<chestscript>();
    r.add<bullet>();
    r.add<granade>();
    r.add<granadethrow>();
    r.add<shooting>();
    r.add<gunrot>();
    r.add<timer>();
}

}  // namespace lf::combat
