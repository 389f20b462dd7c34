/*
 * Hands the adshow type to the registry that the caller passes in.
 */
#include "ads/ads_components.h"

#include "ads/adshow.h"
#include "platform/component_registry.h"

namespace lf::ads {

void register_components(component_registry& r) {
    r.add<adshow>();
}

}  // namespace lf::ads
