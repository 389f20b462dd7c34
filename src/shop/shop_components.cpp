/*
 * Adds each component class whose shop header is included here to the registry passed in; a new
 * shop component needs both its include and its own add line to be registered with them.
 */
#include "shop/shop_components.h"

#include "platform/component_registry.h"
#include "shop/colorchange.h"
#include "shop/confirmscript.h"
#include "shop/customizator.h"
#include "shop/gunsbehaviour.h"
#include "shop/pageswitcher.h"
#include "shop/shopbutton.h"
#include "shop/shopobjectshider.h"
#include "shop/skinapplier.h"
#include "shop/upgrading.h"

namespace lf::shop {

void register_components(component_registry& r) {
    r.add<shopobjectshider>();
    r.add<colorchange>();
    r.add<shopbutton>();
    r.add<pageswitcher>();
    r.add<customizator>();
    r.add<confirmscript>();
    r.add<upgrading>();
    r.add<skinapplier>();
    r.add<gunsbehaviour>();
}

}  // namespace lf::shop
