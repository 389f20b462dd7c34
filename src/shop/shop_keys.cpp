#include "shop/shop_keys.h"

#include "core/profile_keys.h"
#include "platform/profile_store.h"
#include "platform/world.h"

namespace lf::shop {
namespace {
constexpr int32_t deagle = 1;
}  // namespace

std::string owned_key(std::string_view thingname, int32_t value) {
    return core::built_key(thingname, value);
}

std::string preview_key(std::string_view thingname) {
    return core::built_key(core::keys::test, thingname);
}

void default_equipped_gun() {
    profile_store& profile = world::current().profile();
    if (!profile.exists(core::keys::gun)) profile.write(core::keys::gun, deagle);
}

}  // namespace lf::shop
