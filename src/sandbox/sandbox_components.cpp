/*
 * Registers the sandbox's button and light component types together, in the registry passed in.
 */
#include "sandbox/sandbox_components.h"

#include "platform/component_registry.h"
#include "sandbox/sandbox_button.h"
#include "sandbox/touch_light.h"

namespace lf::sandbox {

void register_components(component_registry& r) {
    r.add<sandbox_button>();
    r.add<touch_light>();
}

}  // namespace lf::sandbox
