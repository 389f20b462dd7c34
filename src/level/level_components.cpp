/*
 * Adds the two scenery component types to the registry that the caller hands in.
 */
#include "level/level_components.h"

#include "level/mapgenerator.h"
#include "level/mapspawner.h"
#include "platform/component_registry.h"

namespace lf::level {

void register_components(component_registry& r) {
    r.add<mapgenerator>();
    r.add<mapspawner>();
}

}  // namespace lf::level
