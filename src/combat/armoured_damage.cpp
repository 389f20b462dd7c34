#include "combat/armoured_damage.h"

#include <cmath>

#include "combat/armorhp.h"
#include "combat/hp.h"
#include "core/profile_keys.h"
#include "platform/profile_store.h"
#include "platform/world.h"

namespace lf::combat {
namespace {

/// The part of a hit that reaches health while armour of `grade` holds. Grades above the best
/// one let through what the best one does, so no grade can make its wearer unhurt.
float health_share(int grade) {
    return grade == 2 ? 0.7f : 0.5f;
}

}  // namespace

int armour_grade() {
    return world::current().profile().read(core::keys::armor);
}

void apply_armoured_damage(hp& body, float damage) {
    // The pool is gone when it was laid out on one of the parts it removed on breaking.
    armorhp* armour = body.armorhp.get();
    if (!body.hasarmor || !armour) {
        body.currhp -= damage;
        return;
    }
    const int grade = armour_grade();
    if (grade >= 2 && armour->currhp > 0) {
        // Single-precision product, exact halves to the even neighbour (the default rounding).
        body.currhp -= std::nearbyint(damage * health_share(grade));
        armour->currhp -= damage;
    }
    // Also the hit that has just broken the armour: it costs the full damage on top.
    if (armour->currhp <= 0) body.currhp -= damage;
}

}  // namespace lf::combat
