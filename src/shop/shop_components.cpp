#include "shop/shop_components.h"

#include "platform/component_registry.h"
#include "shop/colorchange.h"
#include "shop/shopobjectshider.h"

namespace lf::shop {

void register_components(component_registry& r) {
    r.add<shopobjectshider>();
    r.add<colorchange>();
}

}  // namespace lf::shop
