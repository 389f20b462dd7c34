#include "combat/upgrade_level.h"

#include "platform/profile_store.h"
#include "platform/world.h"
#include "platform/wrapping.h"

namespace lf::combat {

int upgrade_level(std::string_view key) {
    profile_store& profile = world::current().profile();
    if (!profile.exists(key)) profile.write(key, 1);
    return profile.read(key);
}

int upgraded_damage(int damage, int level) {
    // Stored levels are not bounded, so the product wraps like all stored arithmetic.
    const int32_t product = wrapping_mul(wrapping_mul(level, wrapping_sub(level, 1)), damage);
    return wrapping_add(damage, product / 10);
}

}  // namespace lf::combat
