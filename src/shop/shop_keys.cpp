/*
 * Both keys come from core::built_key; the thing name "gun" gives the preview key "testgun".
 */
#include "shop/shop_keys.h"

#include "core/profile_keys.h"

namespace lf::shop {

std::string owned_key(std::string_view thingname, int32_t value) {
    return core::built_key(thingname, value);
}

std::string preview_key(std::string_view thingname) {
    return core::built_key(core::keys::test, thingname);
}

}  // namespace lf::shop
